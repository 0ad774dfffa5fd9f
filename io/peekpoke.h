// PEEK, PEEK$ and POKE: interpreter settings, measures, program arguments
// and the environment by name, and single bytes or texts on a stream.
#pragma once

struct Command;
struct StackEntry;

// Size of the full-screen terminal, set by the terminal once the screen is
// active: LINES for a non-zero argument, else COLS. Null before: PEEK then
// gives 0 for "screenheight" and "screenwidth".
extern int (*screen_dimension)(int lines);
// Desktop and GUI measures ("desktopwidth", "desktopheight", "menuheight",
// "tabheight"), set by the GUI layer; stores the measure and returns true.
extern bool (*gui_measure)(const char* name, double* result);
// Whether PEEK(name) is one of those measures; name in lower case.
bool peek_is_gui_measure(const char* name);

// Handlers of POKE (kind 's' or 'd' in int_arg2) and POKEFILE ('S' or 'D').
void poke(Command* cmd);
void pokefile(Command* cmd);

// The functions; name is lower-cased in place. peek2 and peek3 return a
// fresh copy that the caller owns.
double peek(char* name);
// The moment the program starts running, for PEEK("millisrunning") and
// PEEK("secondsrunning"); the first call counts.
void peek_mark_start();
double peekfile(int number);
char* peek2(char* name, Command* cmd);
char* peek3(char* name, const char* argument);

// The built-in function codes of this module: 16 PEEK(s$), 17 PEEK$(s$),
// 18 PEEK(#x), 19 TELL(#x), 75 PEEK$(s$, t$). args holds the arguments in
// the order written, popped and still readable. Pushes exactly one result;
// returns false for any other code.
bool io_function(int code, StackEntry* const* args);
