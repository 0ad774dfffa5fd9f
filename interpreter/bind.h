// Bound programs: a copy of the interpreter with a program appended.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct Command;

extern int is_bound;          // this interpreter file carries an embedded program
extern FILE* bound_program;   // positioned at the start of the embedded text
extern long bound_length;     // bytes of the embedded text

// 1 if the interpreter file carries an embedded program (bound_program is then set).
int isbound();
// The same check on an open file, which it takes over.
int bound_in(int fd);
// Writes a bound program to target; 1 on success, 0 after an error (reported).
int mybind(const char* target);

// One source file carried in a bound program's text.
struct EmbeddedFile {
    std::string name;  // the library's short name; "main" for the main program
    std::string text;  // the file's content as it was bound
};

// Splits an embedded text into the libraries it carries, in the order they
// were bound, and the main program, last. False when the text is not laid
// out that way (files then holds the whole text as the main program).
bool split_embedded(const std::string& text, std::vector<EmbeddedFile>& files);

// The files of this bound program, read from bound_program at the first call.
const std::vector<EmbeddedFile>& embedded_files();
// The carried file of that short name; null when the program carries none.
const EmbeddedFile* embedded_file(const char* name);

// Handler of BIND.
void bind(Command* cmd);
