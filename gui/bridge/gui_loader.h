// The core's side of the GUI: the process structure (the interpreter runs on
// its own thread when the program may use the GUI; the main thread waits and
// becomes the GUI thread when the program first needs it), loading the GUI
// module, and the end of the process. No Qt here: a program without GUI
// statements never loads it.
#pragma once
#include "gui/bridge/ji.h"

struct Command;

// Windows opened by WINDOW OPEN and not yet closed by WINDOW CLOSE; kept by
// the bridge routines, read by end_it and the window check of the bridge.
extern int winopened;

// Process entry of programs that always need the thread (the GUI tests):
// runs body(argc, argv) on the thread "JovInterpreter" and serves the GUI
// requests of that thread on the calling (main) thread. Returns the exit
// status when the GUI ended the program; a program that never started the
// GUI ends in a plain exit on its own thread.
int gui_process_main(int argc, char** argv, int (*body)(int argc, char** argv));

// Runs the compiled program: run ends the process. A program that cannot
// reach the GUI runs on the calling thread, and no other thread is ever
// started (a thread costs a program that prints one line a tenth of its
// time). Otherwise run goes to the thread "JovInterpreter" and the calling
// (main) thread serves the GUI as gui_process_main does; argv is what Qt
// gets. Called on the interpreter thread, run is simply called.
[[noreturn]] void gui_run_program(int argc, char** argv, bool may_use_gui, void (*run)());

// Whether the commands from first up to end may reach the GUI: a GUI
// statement or function, a PEEK whose name is a GUI measure or is computed,
// or a COMPILE, whose text may hold any of them.
bool program_may_use_gui(const Command* first, const Command* end);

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
