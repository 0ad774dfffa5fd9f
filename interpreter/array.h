// Arrays of up to 10 dimensions, indices 0..upper bound.
#pragma once
#include "interpreter/command.h"

struct Array {
    int bounds[10];   // extents; slot 0 belongs to the last index as written
    int dims;         // 0..10 (0: dummy for an unsupplied array parameter)
    void* elements;   // doubles or owned strings (never null)
    char elem_type;   // 'd' numeric, 's' string
};

Array* create_array(char elem_type, int dims);
// Releases element storage and record.
void free_array(Array* a);
int ind_to_off(const int* indices, const Array* a);
void off_to_ind(int offset, const Array* a, int* indices);
// Entries between the top (or the one below it) and the nearest marker,
// negated if any is not a number; -1 if there is no marker.
int count_args(int skip_top);

void create_dim(const char* name, char letter);
void create_doarray(const char* name, int mode);

void dim(Command* cmd);
void doarray(Command* cmd);
void query_array(Command* cmd);
