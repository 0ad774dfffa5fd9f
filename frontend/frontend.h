// The front end: scanner, parser and the library records. It turns program
// text into the command list.
#pragma once
#include <cstdio>

struct Command;

struct LibraryFile {
    char* path;            // path as opened; for the main program the main file name
    int path_length;
    char* name;            // short name: "main", or the library file's name up to its first "."
    int name_length;
    int saved_line;        // line counter to restore when compiling of this file resumes
    Command* first_data;   // first DATA command compiled in this file
    Command* data_pointer; // next DATA command READ takes
    LibraryFile* next;     // next record in creation order
};

extern LibraryFile* currlib;     // file being compiled
extern LibraryFile* libfile_first;   // first record (the main program)
extern int inlib;                // the file being compiled is a library
extern char library_path[];      // directory searched second for libraries (200 chars)

// Parser state shared with the rest of the system.
extern int yylineno;             // current source line (advanced by separators)
extern int fi_pending;           // open single-line IFs whose end the scanner still supplies
extern int function_type;        // 0 outside a subroutine, 1 numeric, 2 string
extern char* current_function;   // qualified name of the subroutine read last
extern int exported;             // the subroutine being defined carries EXPORT
extern int labelcount;           // counter of generated label names
extern int scanner_lines;        // lines read by the scanner (for the closing note)

// Open-block bookkeeping, one count and one line per kind.
extern int missing_endif, missing_endif_line;
extern int missing_next, missing_next_line;
extern int missing_wend, missing_wend_line;
extern int missing_until, missing_until_line;
extern int missing_loop, missing_loop_line;
extern int missing_endsub, missing_endsub_line;

// Starts the scanner on the main program: text when given (-execute), else file.
void open_main(FILE* file, const char* text, const char* main_name);
// Makes text the scanner's input (COMPILE at run time).
void open_string(const char* text);

// Runs the parser over the installed input: 0 parsed, 1 abandoned, 2 stack overflow.
int parse_program();
