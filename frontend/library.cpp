// Input installation and libraries: the main program, run-time texts and
// imported library files as scanner input, one LibraryFile record per
// compiled file, and the switches of compilation context between them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "frontend/frontend.h"
#include "interpreter/bind.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/state.h"

LibraryFile* currlib = nullptr;
LibraryFile* libfile_first = nullptr;
int inlib = 0;
char library_path[200] = "";
bool library_path_default = true;

// Longest library name taken from an IMPORT.
static constexpr size_t MAX_LIBRARY_NAME = 200;

static LibraryFile* libfile_last = nullptr;
// The record of each open nesting level; level 0 is the main program. The
// level is -1 once the main program's input has ended.
static LibraryFile* libfile_stack[MAX_INCLUDE_LEVELS];
static int include_stack_ptr = -1;
// Every record in import order, the main program first.
static std::vector<LibraryFile*> libfile_chain;
// Set by "IMPORT __END_OF_IMPORT": later IMPORTs do nothing.
static bool end_of_import = false;

// The short name of a library: the last path component up to its first "."
// (a leading "." belongs to the name).
static std::string short_name(const char* path) {
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') start = p + 1;
    const char* dot = *start ? strchr(start + 1, '.') : nullptr;
    return dot ? std::string(start, dot) : std::string(start);
}

static LibraryFile* find_file(const char* path) {
    for (LibraryFile* f = libfile_first; f; f = f->next)
        if (strcmp(f->path, path) == 0) return f;
    return nullptr;
}

LibraryFile* new_file(const char* path, const char* name) {
    if (find_file(path)) return nullptr;
    auto* f = static_cast<LibraryFile*>(my_calloc(1, sizeof(LibraryFile)));
    f->path = my_strdup(path);
    f->path_length = static_cast<int>(strlen(path));
    f->name = my_strdup(name ? name : short_name(path).c_str());
    f->name_length = static_cast<int>(strlen(f->name));
    f->saved_line = 1;
    if (libfile_last) libfile_last->next = f;
    else libfile_first = f;
    libfile_last = f;
    return f;
}

// A source file a bound program carries, opened for reading like a file.
static FILE* open_embedded(const EmbeddedFile& f) {
    return fmemopen(const_cast<char*>(f.text.data()), f.text.size(), "r");
}

void open_main(FILE* file, const char* text, const char* main_name) {
    scanner_start();
    // A bound program's main program is the last of the files it carries.
    const EmbeddedFile* bound_main = is_bound && !text ? embedded_file("main") : nullptr;
    FILE* embedded = bound_main ? open_embedded(*bound_main) : nullptr;
    if (text) scanner_use_text(text);
    else scanner_use_file(embedded ? embedded : file);
    include_stack_ptr = 0;
    const char* path = main_name ? main_name : "";
    LibraryFile* main = new_file(path, "main");
    if (!main) main = find_file(path);
    libfile_stack[0] = main;
    libfile_chain.assign(1, main);
    currlib = main;
    inlib = 0;
    end_of_import = false;
}

void open_string(const char* text) {
    scanner_start();
    scanner_use_text(text);
}

// Opens a source file for reading; a directory is not one (errno EISDIR).
static FILE* open_source(const char* path) {
    FILE* f = fopen(path, "r");
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

FILE* open_library(const char* name, std::string& path_out) {
    static const char quotes[] = " \"'`";
    while (*name && strchr(quotes, *name)) ++name;
    size_t length = strcspn(name, quotes);
    if (length > MAX_LIBRARY_NAME) length = MAX_LIBRARY_NAME;
    std::string lib(name, length);

    if (lib.find('.') != std::string::npos) {
        errorf(ERROR, M_LIBNAME_HAS_DOT, lib.c_str());
        return nullptr;
    }
    if (lib == "main") {
        error(ERROR, M_LIBNAME_MAIN);
        return nullptr;
    }
    // A bound program carries its libraries: no file is opened, and the
    // name stands for the path.
    if (is_bound) {
        path_out = lib;
        if (const EmbeddedFile* f = embedded_file(lib.c_str()))
            if (FILE* file = open_embedded(*f)) return file;
        errorf(ERROR, M_COULDNT_OPEN_LIBRARY, lib.c_str());
        return nullptr;
    }

    path_out = lib + ".jov";
    if (FILE* f = open_source(path_out.c_str())) return f;

    // An installation moved as a whole keeps its libraries beside it
    // (bin/jov and lib/jov/): that directory comes before the configured one.
    if (library_path_default) {
        std::string self = interpreter_file();
        size_t slash = self.rfind('/');
        if (slash != std::string::npos) {
            std::string beside = self.substr(0, slash) + "/../lib/jov/" + lib + ".jov";
            if (FILE* f = open_source(beside.c_str())) {
                path_out = beside;
                return f;
            }
        }
    }
    path_out = library_path;
    if (!path_out.empty() && path_out.back() != '/' && path_out.back() != '\\') path_out += '/';
    path_out += lib + ".jov";
    if (FILE* f = open_source(path_out.c_str())) return f;

    errorf(ERROR, M_COULDNT_OPEN_LIBRARY, path_out.c_str());
    return nullptr;
}

int import_lib(const char* text) {
    while (*text && strchr(" \t\v\f\r\n", *text)) ++text;
    // A text compiled at run time has no file of its own to return to.
    if (include_stack_ptr < 0) {
        errorf(ERROR, M_IMPORT_AT_RUNTIME, text);
        return 0;
    }
    // The parser switches back to this level after every IMPORT, also one
    // that does nothing: it must find the current line there.
    libfile_stack[include_stack_ptr]->saved_line = yylineno;
    // "IMPORT __END_OF_IMPORT" ends all importing: it and every later IMPORT
    // do nothing.
    if (strcmp(text, "__END_OF_IMPORT") == 0) end_of_import = true;
    if (end_of_import) return 1;
    if (include_stack_ptr + 1 >= MAX_INCLUDE_LEVELS) {
        errorf(ERROR, M_NESTED_TOO_DEEP, text);
        return 0;
    }

    std::string path;
    FILE* file = open_library(text, path);
    if (!file) return 0;
    LibraryFile* record = nullptr;
    if (libfile_chain.size() + 1 > MAX_LIBRARIES - 1) {
        errorf(ERROR, M_TOO_MANY_LIBRARIES, MAX_LIBRARIES);
    } else if (!(record = new_file(path.c_str(), nullptr))) {
        errorf(ERROR, M_ALREADY_IMPORTED, path.c_str());
    }
    if (!record) {
        fclose(file);
        return 0;
    }

    ++include_stack_ptr;
    libfile_stack[include_stack_ptr] = record;
    libfile_chain.push_back(record);
    scanner_push_file(file);
    if (infolevel >= NOTE && !is_bound) errorf(NOTE, M_IMPORTING_FROM, path.c_str());
    return 1;
}

int end_of_library() {
    if (include_stack_ptr < 0) return 0;
    --include_stack_ptr;
    if (include_stack_ptr < 0) return 0;
    scanner_pop_file();
    return 1;
}

void switchlib() {
    if (include_stack_ptr < 0) return;
    LibraryFile* next = libfile_stack[include_stack_ptr];
    if (infolevel >= DEBUG)
        errorf(DEBUG, M_SWITCHING_LIBRARY, currlib ? currlib->name : "", next->name);
    currlib = next;
    yylineno = next->saved_line;
    inlib = include_stack_ptr > 0;
}
