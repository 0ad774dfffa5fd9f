// Process-wide interpreter state shared by start-up, diagnostics and the loop.
#pragma once

// Where the interpreter is: 0 starting, 1 initialized, 2 compiling, 3 running, 4 finished.
extern int program_state;
// Why the loop stops: 0 still running, 1 error, 2 EXIT, 3 END.
extern int endreason;
// Process exit status.
extern int exitcode;

// Command-line switches read by other modules.
extern int check_compat;      // -check
extern int interactive;       // program typed on standard input
extern int print_docu;        // -docu: only print documentation lines
extern int hold_docu;         // -docu_: pause every 24 lines
extern int enterkeyflag;      // -enter
extern char* main_file_name;  // program source as shown in messages
extern char* progname;        // last path component of the program file
// The interpreter's own file, found at the first call (a tool may set
// interpreter_path before that).
extern char* interpreter_path;
const char* interpreter_file();

// The application object handed through to functions and GUI handlers; null
// while no GUI exists.
extern void* application;

// Program arguments (the words after the file name), read through PEEK$.
extern int program_argc;
extern char** program_argv;

// Executes the compiled list from cmdroot (see run.cpp).
void run_it(void* app);

// Final waits and process exit; never returns.
[[noreturn]] void end_it();
