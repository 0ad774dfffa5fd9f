// Bound programs: a copy of the interpreter with a program appended.
#pragma once
#include <cstdio>

struct Command;

extern int is_bound;          // this interpreter file carries an embedded program
extern FILE* bound_program;   // positioned at the start of the embedded text

// 1 if the interpreter file carries an embedded program (bound_program is then set).
int isbound();
// Writes a bound program to target; 1 on success, 0 after an error (reported).
int mybind(const char* target);

// Handler of BIND.
void bind(Command* cmd);
