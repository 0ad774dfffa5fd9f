#!/usr/bin/env bash
# Installs the benchmark's peers and tools from Debian's packages, if any is
# missing: hyperfine times the runs, the others are the interpreters jov is
# compared with (python3 is Debian's, /usr/bin/python3).
set -euo pipefail
exec "$(dirname "$0")/../.ci/install-deps.sh" hyperfine bwbasic brandy lua5.4 python3 gcc time
