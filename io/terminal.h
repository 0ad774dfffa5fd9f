// The full-screen terminal: CLEAR SCREEN sets up the screen library, after
// which PRINT and INPUT work on a grid of cells with eight colours, AT moves
// the cursor, INKEY$ reads single keys and GETSCREEN$/PUTSCREEN save and
// restore rectangles of cells. Coordinates are column x and row y from 0 at
// the top left. The screen stays active until the run ends.
#pragma once

struct StackEntry;

// Program colour numbers 0..7: black white red blue green yellow cyan magenta.
// name2yc lower-cases the name in place and gives its number, -1 if unknown.
int name2yc(char* name);
// Program number to the screen library's colour number and back; -1 outside 0..7.
int yc2oc(int yc);
int oc2yc(int oc);
// Three-letter name of a program number ("Bla", "Whi" ...), "***" outside 0..7.
// The result is a constant text: any number of results may be used at once.
const char* yc2short(int yc);

// Handlers. CLEARSCR sets the screen up the first time, then clears it;
// MOVE pops y and x; PUTCHAR pops y, x and the cell text.
void clearscreen();
void mymove();
void putchars();

// COLOUR with the screen active (print.cpp handles it before): kind 0 back
// to the standard colours, 1 reverse, 2 pops a foreground name, 3 pops the
// background name and then the foreground name.
void screen_colour(int kind);
// PRINT on the screen: text at the cursor with the current attributes, and
// the line end, which scrolls when the cursor is on the last line.
void screen_write(const char* text);
void screen_newline();

// INKEY$(seconds): the name of the next key, "" when the time limit passed
// (seconds <= 0: no limit). A new string.
char* inkey(double seconds);
// GETSCREEN$(x1, y1 TO x2, y2): "w,h:" and one "c:Fgc:Bgc," cell per screen
// cell, column by column, without the final comma. A new string, or null
// after an ERROR.
char* getchars(double x1, double y1, double x2, double y2);

// The built-in function codes of the terminal: FN_INKEY and FN_GETSCREEN.
// args holds the popped arguments in the order written. Pushes one result,
// or reports an ERROR and pushes nothing; returns false, touching nothing,
// for any other code.
bool terminal_function(int code, StackEntry* const* args);

// End of the run: with the screen active, prints the closing prompt and
// waits for a key (unless the run ended by EXIT), then gives the terminal
// back to the shell. Nothing happens without the screen.
void terminal_end(bool ended_by_exit);
// Gives the terminal back at once, without a prompt; safe to call at any
// time and more than once, also from a signal handler that ends the process.
void terminal_restore();
// What "the default action" of a signal means while the screen is active:
// the terminal is given back before the process dies. Without the screen
// this is SIG_DFL.
void terminal_default_signal(int sig);
