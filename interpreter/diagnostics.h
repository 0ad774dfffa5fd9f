// Every message about the program goes through error(): it filters by
// infolevel, adds level and location once, counts, and stops the run (ERROR)
// or the process (FATAL).
#pragma once
#include "interpreter/command.h"

enum Level : int { FATAL = 0, ERROR = 1, INFO = 2, DUMP = 3, WARNING = 4, NOTE = 5, DEBUG = 6 };

extern int infolevel;   // messages above this level are not written
extern int errorlevel;  // most severe level reported so far, shown or not
extern int debug_count, note_count, warning_count, error_count;
extern int bison_trace; // infolevel "bison": also trace the parser

// Zeroes the counters and sets errorlevel to DEBUG (part of initialize).
void init_diagnostics();

// Reports with the current location.
void error(int level, const char* message);
// A negative line suppresses the location; any other value takes it from the state.
void error_with_line(int level, const char* message, int line);
// printf-style front end of error(); the text may be of any length.
[[gnu::format(printf, 2, 3)]] void errorf(int level, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void errorf_with_line(int level, int line, const char* format, ...);

// Debug trace of one command ("creating", "executing", "skipping").
void std_diag(const char* action, CommandType type, const char* name);
// Chain of active subroutine calls; after an error only the "sub" lines.
void dump_sub(int only_calls);
// Every symbol list.
void dump_sym();
// Reports message plus the innermost unclosed control structure, if any block is open.
void report_missing(int level, const char* message);
// Text of an operating-system error code.
const char* my_strerror(int code);

// Handler of ERROR: reports the popped string, located at the innermost call.
void do_error(Command* cmd);

// Terminal hooks: a report switches the full-screen terminal to shell mode
// and back. Set by the terminal module once the screen is active.
extern void (*screen_to_shell)();
extern void (*screen_to_program)();
