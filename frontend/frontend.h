// The front end: scanner, parser and the library records. It turns program
// text into the command list.
#pragma once
#include <cstdio>
#include <string>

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
extern bool library_path_default; // library_path is the configured default, not -librarypath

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

// ---- inside the front end (scanner, parser and library bookkeeping)

// Maximum nesting of files being read: the main program and four libraries.
inline constexpr int MAX_INCLUDE_LEVELS = 5;
// Entries of the import chain, the main program included.
inline constexpr int MAX_LIBRARIES = 100;

extern int tileol;               // 1 while a LINE INPUT statement is compiled

// Escape processing of a string literal, in place.
void replace(char* text);

// Called by the scanner with the text after IMPORT (blanks and the name):
// 1 when the library was opened (or nothing is to be done), 0 after a
// reported failure.
int import_lib(const char* text);
// The scanner reached the end of its current input: 1 when a library ended
// and its importing file is current again, 0 when the main level ended.
int end_of_library();
// Makes the record of the current nesting level the compilation context.
void switchlib();
// Opens the library file for name, searching the current directory and then
// library_path; the path that was opened goes to path_out. Null after a
// reported failure.
FILE* open_library(const char* name, std::string& path_out);
// A new record, or null when one with this path exists (in a bound program
// the existing record instead).
LibraryFile* new_file(const char* path, const char* name);

// Scanner hooks used by the input installation.
void scanner_start();                    // initial state, fresh end-of-input
const char* scanner_token_text(int* length);  // text of the token read last
void scanner_use_file(FILE* file);       // new buffer on file (16384 bytes), made current
void scanner_use_text(const char* text); // copy of text as the current buffer
void scanner_push_file(FILE* file);      // buffer for a library, made current
void scanner_pop_file();                 // drops the library buffer, back to the one below

// The parser's pending labels on the value stack; generated names "***%d".
void pushlabel();   // GOTO to a new name, pushed as a label still to place
void poplabel();    // LABEL for the name popped
void pushgoto();    // LABEL with a new name, pushed as a jump still to emit
void popgoto();     // GOTO to the name popped
void storelabel();  // a new name pushed without emitting anything
void matchgoto();   // GOTO to the name on top, which stays

// Open-block bookkeeping of one kind.
void open_block(int& count, int& line);
void close_block(int& count);
// tEOPROG arrived where a block end was expected: reports the missing ends
// of that kind (when any are counted).
void report_unclosed(int count, int line, const char* message);

// What a separator between statements does; false when the parse is to be
// abandoned because an error was reported.
bool at_separator(int value);

void yyerror(const char* message);
int yylex();
