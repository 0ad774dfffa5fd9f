// DATA, READ and RESTORE. The DATA records of the whole program, libraries
// included, form one chain in compilation order; each library keeps its own
// reading position in it and reads only its own items.
#pragma once

struct Command;

// Last record of the DATA chain (through next_linked); null while the
// program has no DATA.
extern Command* lastdata;

// Appends a DATA record, just created by add_command with its payload (a
// heap cell with the double, or an owned copy of the text) and its kind
// ('d' or 's') in int_arg2, to the DATA chain.
void link_data(Command* cmd);

// Handler of READDATA: pushes the next item of the executing command's
// library; int_arg2 is the kind the READ target needs.
void readdata(Command* cmd);
// Handler of RESTORE and QRESTORE. RESTORE resolves its target once (the
// first DATA record of the library, or the first one after a label) and
// becomes QRESTORE, which only sets the reading position again.
void restore(Command* cmd);
