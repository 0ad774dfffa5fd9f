// The core's side of the GUI: the process structure (the interpreter runs on
// its own thread; the main thread waits and becomes the GUI thread when the
// program first needs it), loading the GUI module, and the end of the
// process. No Qt here: a program without GUI statements never loads it.
#pragma once
#include "gui/ji.h"

struct Command;

// Windows opened by WINDOW OPEN and not yet closed by WINDOW CLOSE; kept by
// the bridge routines, read by end_it and the window check of the bridge.
extern int winopened;

// Process entry: runs body(argc, argv) on the thread "JovInterpreter" and
// serves the GUI requests of that thread on the calling (main) thread.
// Returns the exit status when the GUI ended the program; a program that
// never started the GUI ends in a plain exit on its own thread.
int gui_process_main(int argc, char** argv, int (*body)(int argc, char** argv));

// The module's table, loading the module at the first call (on the calling
// thread; Qt's application is only started when a wrapper needs it). Never
// null: a module that cannot be loaded is reported and ends the run.
const JiTable* ji_gui();
bool gui_module_loaded();

// Records the command's line and file for the module's error messages; every
// bridge routine calls it right before its wrapper.
void gui_set_line(const Command* cmd);

// The last step of end_it: lets the GUI close its windows and ends the
// process with code. Without a started GUI this is a plain exit.
[[noreturn]] void ji_exit(int code);

// PEEK("desktopwidth"), ("desktopheight"), ("menuheight"), ("tabheight"):
// the implementation of the gui_measure hook of io/peekpoke.h.
bool gui_peek_measure(const char* name, double* result);

// Tests: load this module file instead of searching for it.
void gui_set_module_path(const char* path);
