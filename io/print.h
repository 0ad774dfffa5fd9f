// PRINT: item formatting and the writing of text to the selected stream.
#pragma once

struct Command;

// Set by every output of PRINT, cleared whenever INPUT reads a new line from
// the terminal; decides whether INPUT prompts again.
extern int prompted;
// The full-screen terminal is initialised (set by the terminal's CLEAR SCREEN).
extern int curinized;

// Handler of PRINT (kind in int_arg2: 'd' 's' 'u' 'U' 'n' 't').
void print(Command* cmd);
// What PRINT does with a number or a text item that was pushed right before
// it: the fast loop prints literals and variables without pushing them.
void print_number(double x);
void print_text(const char* text);
// Writes one piece of text to the selected stream, flushed at once.
void onestring(const char* text);
// Handler of COLOUR: outside the full-screen terminal only the closing
// COLOUR (0) of every PRINT is accepted, as a no-op.
void colour(Command* cmd);

// The standard number format of PRINT: "%ld" for integers strictly inside
// the 32-bit range, else "%g". buffer holds at least NUMBER_TEXT_SIZE bytes.
inline constexpr int NUMBER_TEXT_SIZE = 32;
void format_number(double x, char* buffer);
