// Labels, jumps and subroutines; conditions, loops, switch, break and continue.
#pragma once
#include "interpreter/command.h"

struct StackEntry;

extern Command* labelroot;   // first record of the label chain
extern Command* labelhead;   // last record of the label chain

// ---- labels, jumps, subroutines (jump.cpp)
void create_label(const char* name, CommandType type);
void create_sublink(const char* name);
void create_goto(const char* name);
void create_gosub(const char* name);
void create_call(const char* name);
void create_endfunction();
void create_retval(int supplied, int expected);
// flags: 1 USER_FUNCTION, 2 cSUBLINK (returns the record after it), 4 LABEL,
// 8 for RESTORE: the full name first, then only the part before "@", so that
// a subroutine finds its own data labels and those of the main program (8
// alone means 4 | 8).
Command* search_label(const char* name, int flags);

// GOTO, GOSUB and CALL resolve on first execution and become QGOTO, QGOSUB
// and QCALL; a CALL made by FUNCTION_OR_ARRAY arrives with its target set.
void jump(Command* cmd);
// ret is the return entry just pushed on top of a call's arguments.
void reshufflestack(StackEntry* ret);
void myreturn(Command* cmd);
void retval(Command* cmd);
void skipper();
void findnop();
void function_or_array(Command* cmd);

// ---- conditions, loops, switch (loop.cpp)
extern int in_loop;          // open loops and switches while compiling
void create_break_mark(int minor, int major);
void create_clean_switch_mark(int keep, int mode);
void push_switch_id();
void pop_switch_id();
int get_switch_id();

void decide();
void logical_shortcut(Command* cmd);
void skiponce(Command* cmd);
void resetskiponce(Command* cmd);
void startfor();
void forincrement();
void forcheck();
void switch_compare();
void next_case();
void push_switch_mark();
// int_arg entries on top stay; below them everything goes down to the switch
// mark (int_arg2 0, mark included) or down to the return address the
// following return pops (int_arg2 1: a gosub's before RETURN, else a
// subroutine's).
void clean_switch_mark(Command* cmd);
void mybreak(Command* cmd);
// A CONTINUE that leaves enclosing switches stays CONTINUE (cached_target
// set, int_arg = switches to drop from the stack); any other becomes QGOTO.
void mycontinue(Command* cmd);
