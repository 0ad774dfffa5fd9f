// The input side of INPUT and LINE INPUT: the line buffer of the terminal,
// the character primitives and the prompt rule.
#pragma once

struct Command;

// Set by every output of PRINT (onestring), cleared whenever a new line is
// read from the terminal: CHKPROMPT prompts only when nothing was printed
// since the last line was read.
extern int prompted;
// Control characters in the input are kept (POKE "read_controls").
extern int read_controls;

// Size of the terminal's line buffer and of one input item; a longer line
// arrives in pieces, each ending like a line of its own.
inline constexpr int INPUT_BUFFER_SIZE = 10000;

// Line editor of the full-screen terminal, set by the terminal once the
// screen is active: reads one line of at most size - 2 characters into
// buffer, echoing it, appends "\n" and keeps the screen scrolled; returns the
// number of characters stored.
extern int (*screen_readline)(char* buffer, int size);

// Empty line buffer and read_controls 0 (part of initialize).
void init_input();

// Handler of READ (one INPUT target): int_arg 1 line mode (LINE INPUT), 0
// word mode; int_arg2 'd' pushes a number, 's' a string.
void myread(Command* cmd);
// Handler of CHKPROMPT: "?" before a further target that needs a new line.
void chkprompt();

// Primitives on the selected input stream. readline fills the line buffer
// from standard input; onechar gives the next character, 0 at the end of a
// line or of the input; backchar puts one character back.
void readline();
int onechar();
void backchar(int c);

// The terminal as stream 1234 of EOF() and PEEK(#): both see what INPUT
// left in the line buffer before standard input itself.
int terminal_eof();   // 1 when neither the buffer nor standard input has a byte
int terminal_byte();  // next byte 0..255, -1 at the end of the input
