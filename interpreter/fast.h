// The fast execution loop: the records of the command list, executed with
// the same effects as run_it's own loop, but with the hot state in locals,
// the frequent handlers inlined and common runs of records fused into one
// operation. It is only used below infolevel debug, so that the debug trace
// shows every record as it is.
#pragma once

// Executes records from current on. Returns true when run_it has to test
// its loop condition again (end of the list, END, an error, or infolevel
// raised to debug); false when the record at current is one for run_it's
// own switch, which executes it and then calls this again.
bool run_fast(void* app);
