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

// Stream table with only slot 0 (standard input) open (part of initialize).
void init_streams();

// 0 if the number is valid, else 1 (code 0: report; else set the error code).
int badstream(int number, int code);
void myswitch(int number);
int checkstream();

// Handlers.
void push_switch(Command* cmd);
void pop_switch();
