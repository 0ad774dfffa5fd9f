// What the fuzz build changes in the interpreter, and nothing else sees: the
// end of a run returns to the harness instead of ending the process, a run
// has a step limit, statements that reach outside the process are refused,
// and allocations have a ceiling. Compiled in only with JOV_FUZZ.
#pragma once
#include <cstddef>

struct Command;

// Thrown by end_it, and by the GUI module's error report: the harness
// catches it and goes on with the next input. Visible, so that the module's
// throw and the core's catch agree on the type.
struct __attribute__((visibility("default"))) FuzzEnd {
    int status;
};

// Called by end_it instead of the final waits and the process exit.
[[noreturn]] void fuzz_end_it();

// Called by the execution loop before each command: true stops the run
// there (the step limit is used up, or the command reaches outside).
bool fuzz_refuse(Command* cmd);

// Steps a run may take before it is stopped; set by the harness per input.
extern long fuzz_steps_left;

// Set by the GUI target: GUI statements and functions run (the module is
// loaded), except those that wait for a user or reach outside the process.
// Off, every GUI statement is refused.
extern bool fuzz_gui;

// Steps a GUI statement or function costs on top of its own (the GUI
// target, fuzz_hooks.cpp): each waits for the GUI thread and many create a
// widget; a window costs much more; every FUZZ_GUI_BYTES_PER_STEP bytes of
// its texts one more (Qt lays out and colours a text line by line).
inline constexpr long FUZZ_GUI_STEP_COST = 50;
inline constexpr long FUZZ_GUI_WINDOW_COST = 2000;
inline constexpr size_t FUZZ_GUI_BYTES_PER_STEP = 1;

// Larger requests are treated as failed allocations (the FATAL "Can't
// malloc"), so that a doubling string ends the input, not the fuzzer.
inline constexpr size_t FUZZ_ALLOCATION_LIMIT = size_t{64} << 20;

// Every allocation also costs steps, one per FUZZ_BYTES_PER_STEP bytes: a
// loop that copies a long string each time around ends as soon as one that
// does little, instead of running into the harness's time limit.
inline constexpr size_t FUZZ_BYTES_PER_STEP = 1024;

// Longest text a run-time COMPILE may compile.
inline constexpr size_t FUZZ_COMPILE_LIMIT = 65536;

// The allocation routines call this with every size they are asked for.
inline void fuzz_charge(size_t size) { fuzz_steps_left -= static_cast<long>(size / FUZZ_BYTES_PER_STEP); }
