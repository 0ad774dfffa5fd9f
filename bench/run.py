#!/usr/bin/env python3
"""Runs jov's benchmarks side by side with the peer interpreters.

Every program exists once per interpreter in bench/programs (NAME.jov,
NAME.lua, NAME.py, NAME.bbc, NAME.bas, NAME.c), with {N} standing for its
size (and {L} for a chunk length). For each benchmark and interpreter the
runner writes the program with its size into a scratch folder, runs it once
to check its checksum against the C program of the same size and to read its
peak memory, then times it with hyperfine (a warm-up and at least five runs).
It prints the medians and their ratios to lua5.4.

A peer too slow to run a benchmark at full size several times runs a smaller
size; its time is then scaled by the work ratio and marked as an estimate.
A peer that cannot express a program as written runs the nearest equivalent,
which is marked as well. The figures are reported, never asserted.

    bench/run.py [--jov PATH] [--only fib,sieve] [--peers jov,lua5.4]
"""
import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")

# Interpreter: source extension, how to run a program, where its checksum is.
PEERS = {
    "jov": {"ext": "jov"},
    "lua5.4": {"ext": "lua", "cmd": ["lua5.4"]},
    "python3": {"ext": "py", "cmd": ["/usr/bin/python3"]},
    "brandy": {"ext": "bbc", "cmd": ["brandy", "-size", "64M", "-quit"], "result_file": True},
    "bwbasic": {"ext": "bas", "cmd": ["bwbasic"]},
    "C -O2": {"ext": "c"},
}
INTERLEAVED_ROUNDS = 15  # of 20 runs each

PEER_ORDER = ["jov", "lua5.4", "python3", "brandy", "bwbasic", "C -O2"]


def fib_calls(n):
    a, b = 0, 1  # fib(0), fib(1)
    for _ in range(n + 1):
        a, b = b, a + b
    return 2 * a - 1  # calls made by fib(n): 2 fib(n + 1) - 1


def sieve_work(n):
    marks = 0
    flags = bytearray(int(n ** 0.5) + 2)
    for p in range(2, len(flags)):
        if not flags[p]:
            for q in range(p * p, len(flags), p):
                flags[q] = 1
            if p * p <= n:
                marks += (n - p * p) // p + 1
    return n + marks


# Work done at size n, for scaling a reduced run; checksum is that run's.
def work(bench, n, checksum):
    if bench == "fib":
        return fib_calls(n)
    if bench == "mandel":
        return checksum[0] + n * n
    if bench == "collatz":
        return checksum[0] + n
    if bench == "sieve":
        return sieve_work(n)
    return n  # strings, print: linear


# name: full size, chunk length, per-peer reduced sizes and notes.
BENCHMARKS = [
    {"name": "fib", "what": "recursive subroutine calls, fib(n)", "n": 34,
     "reduced": {"brandy": 28, "bwbasic": 19},
     "notes": {"bwbasic": "no recursion with locals: GOSUB with an explicit stack"}},
    {"name": "mandel", "what": "nested FOR loops, floating point (n x n grid)", "n": 480,
     "reduced": {"brandy": 200, "bwbasic": 24}},
    {"name": "strings", "what": "concatenation, MID$, INSTR, CHR$, ASC (n characters)", "n": 99840,
     "chunk": {"brandy": 49920, "bwbasic": 4992},
     "reduced": {"bwbasic": 9984},
     "notes": {"brandy": "strings of at most 65535 bytes: built in chunks",
               "bwbasic": "strings of about 5000 bytes at most: built in chunks"}},
    {"name": "sieve", "what": "numeric array, sieve of Eratosthenes (n elements)", "n": 5000000,
     "reduced": {"bwbasic": 50000}},
    {"name": "collatz", "what": "WHILE with IF/ELSE and MOD, Collatz steps", "n": 150000,
     "reduced": {"brandy": 50000, "bwbasic": 1000}},
    {"name": "print", "what": "PRINT of short lines to a file (n lines)", "n": 1000000,
     "reduced": {"bwbasic": 50000}},
    {"name": "words", "what": "TOKEN, linear search with string =, + joins, INSTR (n words)", "n": 50000},
    {"name": "reverse", "what": "recursive string subroutines, reversal by halves (n texts)", "n": 20000},
    {"name": "matrix", "what": "2-D arrays, matrix multiply (n x n)", "n": 200},
    {"name": "startup", "what": "start-up: a program that prints one line", "n": 1, "interleaved": True},
]


class Runner:
    def __init__(self, jov, scratch, quiet):
        self.jov = jov
        self.scratch = scratch
        self.quiet = quiet
        self.expected = {}  # (bench, n) -> (checksum, out.txt digest)
        self.env = dict(os.environ, SDL_VIDEODRIVER="dummy")

    def log(self, text):
        if not self.quiet:
            print(text, file=sys.stderr, flush=True)

    def folder(self, bench, peer, n):
        path = os.path.join(self.scratch, f"{bench}-{PEERS[peer]['ext']}-{n}")
        os.makedirs(path, exist_ok=True)
        return path

    def prepare(self, bench, peer, n, chunk):
        """Writes the program and returns (folder, command)."""
        ext = PEERS[peer]["ext"]
        with open(os.path.join(PROGRAMS, f"{bench}.{ext}")) as f:
            text = f.read()
        text = text.replace("{N}", str(n)).replace("{L}", str(chunk or n))
        folder = self.folder(bench, peer, n)
        source = os.path.join(folder, f"{bench}.{ext}")
        with open(source, "w") as f:
            f.write(text)
        if ext == "c":
            binary = os.path.join(folder, bench)
            subprocess.run(["gcc", "-O2", "-o", binary, source], check=True)
            return folder, [binary]
        if peer == "jov":
            return folder, [self.jov, source]
        return folder, PEERS[peer]["cmd"] + [source]

    def run_once(self, peer, folder, command):
        """Runs a command; returns (checksum tokens, out.txt digest, peak KB)."""
        result_file = os.path.join(folder, "result.txt")
        if os.path.exists(result_file):
            os.remove(result_file)
        timed = ["/usr/bin/time", "-f", "%M", "-o", os.path.join(folder, "peak")] + command
        done = subprocess.run(timed, cwd=folder, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1200)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): "
                               f"{done.stderr.decode(errors='replace')[-500:]}")
        output = done.stdout.decode(errors="replace")
        if PEERS[peer].get("result_file"):
            with open(result_file) as f:
                output = f.read()
        lines = [line for line in output.splitlines() if line.strip()]
        checksum = tuple(numeric(t) for t in lines[-1].split()) if lines else ()
        digest = None
        out_txt = os.path.join(folder, "out.txt")
        if os.path.exists(out_txt):
            with open(out_txt, "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()
            os.remove(out_txt)
        with open(os.path.join(folder, "peak")) as f:
            peak = int(f.read().split()[-1])
        return checksum, digest, peak

    def expect(self, bench, n):
        if (bench, n) not in self.expected:
            folder, command = self.prepare(bench, "C -O2", n, None)
            checksum, digest, _ = self.run_once("C -O2", folder, command)
            self.expected[(bench, n)] = (checksum, digest)
        return self.expected[(bench, n)]

    def hyperfine(self, folder, command, runs):
        export = os.path.join(folder, "hyperfine.json")
        done = subprocess.run(["hyperfine", "-N", "--style", "none", *runs, "--export-json", export,
                               " ".join(command)],
                              cwd=folder, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0:
            raise RuntimeError(f"hyperfine failed on {' '.join(command)}: {done.stderr.decode(errors='replace')}")
        with open(export) as f:
            return json.load(f)["results"][0]

    def check(self, bench, peer):
        """Runs the peer's program once; returns its result without a time, and its command."""
        n = bench["reduced"].get(peer, bench["n"]) if "reduced" in bench else bench["n"]
        chunk = bench.get("chunk", {}).get(peer)
        self.log(f"  {bench['name']:8} {peer:8} n={n}")
        folder, command = self.prepare(bench["name"], peer, n, chunk)
        checksum, digest, peak = self.run_once(peer, folder, command)
        want, want_digest = self.expect(bench["name"], n)
        ok = checksum == want and digest == want_digest
        if not ok:
            self.log(f"    checksum {checksum} (file {digest}), expected {want} (file {want_digest})")
        result = {"median": None, "ok": ok, "estimate": n != bench["n"], "peak": peak,
                  "n": n, "equivalent": peer in bench.get("notes", {})}
        return result, folder, command

    def measure(self, bench, peer):
        result, folder, command = self.check(bench, peer)
        median = self.hyperfine(folder, command, ["--warmup", "1", "--min-runs", "5", "--max-runs", "10"])["median"]
        if result["estimate"]:
            want, _ = self.expect(bench["name"], result["n"])
            full, _ = self.expect(bench["name"], bench["n"])
            median *= work(bench["name"], bench["n"], full) / work(bench["name"], result["n"], want)
        result["median"] = median
        return result

    def measure_interleaved(self, bench, peers):
        """Programs of a millisecond: the machine's speed drifts more than the
        peers differ, so every peer runs a few times in turn, round after
        round, and each gets the median of all its runs."""
        checked = {peer: self.check(bench, peer) for peer in peers}
        times = {peer: [] for peer in peers}
        for _ in range(INTERLEAVED_ROUNDS):
            for peer, (_, folder, command) in checked.items():
                times[peer] += self.hyperfine(folder, command, ["--warmup", "2", "--runs", "20"])["times"]
        for peer, (result, _, _) in checked.items():
            result["median"] = statistics.median(times[peer])
        return {(bench["name"], peer): result for peer, (result, _, _) in checked.items()}


def numeric(token):
    try:
        return float(token)
    except ValueError:
        return token


def cell(result):
    if result is None:
        return "-"
    median = result["median"]
    text = f"{median:.5f}" if median < 0.01 else f"{median:.4f}" if median < 0.1 else f"{median:.3f}"
    if result["estimate"]:
        text = "~" + text
    if result["equivalent"]:
        text += "*"
    if not result["ok"]:
        text += "!"
    return text


def table(rows, header, width=12):
    lines = ["".join(h.rjust(width) if i else h.ljust(14) for i, h in enumerate(header))]
    for row in rows:
        lines.append("".join(c.rjust(width) if i else c.ljust(14) for i, c in enumerate(row)))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jov", default=os.path.join(HERE, "..", "build", "jov"))
    parser.add_argument("--only", help="comma-separated benchmark names")
    parser.add_argument("--peers", help="comma-separated interpreters")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--json", help="also write the results to this file")
    args = parser.parse_args()

    jov = os.path.abspath(args.jov)
    benches = [b for b in BENCHMARKS if not args.only or b["name"] in args.only.split(",")]
    peers = [p for p in PEER_ORDER if not args.peers or p in args.peers.split(",") or p == "C -O2"]
    for tool in ["hyperfine", "gcc", "/usr/bin/time"] + [PEERS[p]["cmd"][0] for p in peers if "cmd" in PEERS[p]]:
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run bench/install-peers.sh")

    results = {}
    with tempfile.TemporaryDirectory(prefix="jov-bench-") as scratch:
        runner = Runner(jov, scratch, args.quiet)
        for bench in benches:
            runner.log(bench["name"] + ": " + bench["what"])
            if bench.get("interleaved"):
                results.update(runner.measure_interleaved(bench, peers))
                continue
            for peer in peers:
                # A peer without this program (the BASIC peers of the newer
                # workloads) is left out of the row.
                if os.path.exists(os.path.join(PROGRAMS, f"{bench['name']}.{PEERS[peer]['ext']}")):
                    results[(bench["name"], peer)] = runner.measure(bench, peer)

    header = ["benchmark"] + peers
    medians, ratios = [], []
    for bench in benches:
        name = bench["name"]
        medians.append([name] + [cell(results.get((name, p))) for p in peers])
        lua = results.get((name, "lua5.4"))
        ratios.append([name] + [f"{results[(name, p)]['median'] / lua['median']:.2f}"
                                if lua and (name, p) in results else "-" for p in peers])
    print("Median seconds (~ estimate scaled from a smaller size, * nearest equivalent, ! checksum differs)")
    print(table(medians, header))
    print()
    print("Ratio to lua5.4 (smaller is faster)")
    print(table(ratios, header))
    compute = [b["name"] for b in benches if b["name"] != "startup"]
    if "lua5.4" in peers and compute:
        print()
        for p in peers:
            have = [b for b in compute if (b, p) in results]
            rs = [results[(b, p)]["median"] / results[(b, "lua5.4")]["median"] for b in have]
            if rs:
                print(f"geometric mean of {p}/lua5.4 over {', '.join(have)}: {statistics.geometric_mean(rs):.2f}")
    if ("sieve", "jov") in results:
        bench = next(b for b in BENCHMARKS if b["name"] == "sieve")
        raw = (bench["n"] + 1) * 8 / 1024
        peak = results[("sieve", "jov")]["peak"]
        print(f"peak memory of jov's sieve: {peak / 1024:.1f} MB for a {raw / 1024:.1f} MB array "
              f"({peak / (raw + 5 * 1024):.2f} of raw size plus 5 MB)")
    if ("startup", "jov") in results and ("startup", "C -O2") in results:
        print(f"start-up of jov against C: "
              f"{results[('startup', 'jov')]['median'] / results[('startup', 'C -O2')]['median']:.2f}x")
    if "brandy" in peers:
        print("brandy's PRINT draws in a window of its own (SDL, here its dummy driver): "
              "its programs write their checksum to a file instead")
    notes = {(b["name"], p): text for b in benches for p, text in b.get("notes", {}).items() if p in peers}
    for (name, p), text in notes.items():
        print(f"* {name}, {p}: {text}")
    for (name, p), r in results.items():
        if r["estimate"]:
            print(f"~ {name}, {p}: ran at n={r['n']} instead of {next(b['n'] for b in benches if b['name'] == name)}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({f"{b}/{p}": r for (b, p), r in results.items()}, f, indent=1)
    if not all(r["ok"] for r in results.values()):
        print("some checksums differ: see '!' above", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
