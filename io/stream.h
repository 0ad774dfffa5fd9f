// Numbered streams and the selection of the stream PRINT and INPUT work on.
#pragma once
#include <cstdio>

struct Command;

inline constexpr int TERMINAL_STREAM = 1234;
inline constexpr int FIRST_STREAM = 1;
inline constexpr int LAST_STREAM = 124;
inline constexpr int STREAM_SLOTS = 128;
inline constexpr int ERRORSTRING_SIZE = 10000;

extern FILE* streams[STREAM_SLOTS];
extern int stream_modes[STREAM_SLOTS];  // 0 closed, 1 read, 2 write, 3 both
extern int currstr;                     // selected stream; >0 input, <=0 output
extern FILE* cinstr;                    // handle of the selected input stream
extern FILE* coutstr;                   // handle of the selected output stream

// What the last failing OPEN or SEEK left behind (read by PEEK("error") and
// PEEK$("error")); errorstring holds ERRORSTRING_SIZE bytes.
extern int errorcode;
extern char errorstring[];

// Every PRINT item reaches its file or the terminal at once, as far as
// anyone can tell: output to a terminal or a pipe is written item by item;
// output to a regular file stays in the stream's buffer only until something
// could look at the file: any statement other than plain computation and
// PRINT (OPEN, CLOSE, SEEK, INPUT, WAIT, ...), a system or I/O function
// (SYSTEM(), TELL, PEEK ...), output to an unbuffered stream, a message on
// standard error, and the end of the run. flush_output writes it out.
extern bool stream_buffered[STREAM_SLOTS];  // the slot's file is a regular file
extern bool stdout_buffered;                // standard output is a regular file
extern bool coutstr_buffered;               // the selected output stream is one of those
extern bool output_pending;                 // a buffered stream may hold output
void flush_output();
// Whether handle, just opened for writing, is a regular file; if so it gets
// a large buffer.
bool buffer_if_regular(FILE* handle);

// Stream table with only slot 0 (standard input) open (part of initialize).
void init_streams();

// 0 if the number is valid, else 1 (code 0: report; else set the error code).
int badstream(int number, int code);
void myswitch(int number);
int checkstream();

// Handlers.
void push_switch(Command* cmd);
void pop_switch();
