// Variables and arrays in symbol lists: one global list and one list per
// active subroutine call.
#pragma once
#include <cstddef>

#include "interpreter/command.h"

enum SymType : int { SYM_STRING = 0, SYM_NUMBER = 1, SYM_FREE = 2, SYM_ARRAY = 3 };

struct Symbol {
    int type;        // SymType
    Symbol* link;    // if set, lookups yield this symbol instead (statics, array parameters)
    Symbol* next;    // next symbol of the same list
    char* name;      // qualified name
    void* data;      // string value (null until assigned) or Array record
    double value;    // numeric value
    bool borrowed;   // name belongs to a Command record (lives for the run): never freed here
    unsigned hash;   // of name: lookups compare it before the name itself
    // A string's length and the size of its allocation, while known: set by
    // the fast loop, forgotten by every handler that stores or lends the value.
    // A lent value (PUSHSTRPTR) may be changed in place later: its length is
    // not kept until the next assignment.
    bool length_known;
    bool lent;
    size_t length;
    size_t capacity;
};

// The symbol whose value cell (string_cell) this is.
inline Symbol* symbol_of_cell(char** cell) {
    return reinterpret_cast<Symbol*>(reinterpret_cast<char*>(cell) - offsetof(Symbol, data));
}

struct SymbolList {
    Symbol* first;       // symbols in creation order
    Symbol* last;        // for appending
    SymbolList* newer;   // list pushed after this one
    SymbolList* older;   // list below; null for the global list
    // A list made by a subroutine prologue of the fast loop: that prologue
    // (null otherwise) and the parameter symbols in declaration order.
    const void* frame_owner;
    Symbol* frame[16];
};

extern SymbolList* symroot;  // global list
extern SymbolList* symhead;  // innermost list

// Creates the global list (part of initialize).
void init_symbols();

// Lookup modes: 0 innermost then global; 1 caller's then global; 2 innermost,
// create there; 3 innermost then global, create global; 4 innermost only.
Symbol* get_sym(const char* name, int type, int mode);
void pushsymlist();
void popsymlist();
// Records come from a pool and are recycled by popsymlist: never free() one.
Symbol* create_symbol(int type, const char* name);
void freesym(Symbol* s);
void link_symbols(Symbol* s, Symbol* target);

// Qualified name in a reused buffer (copy it): library prefix, and with
// add_sub the "@" and the subroutine being compiled.
const char* dotify(const char* name, int add_sub);
// Display form of a name for messages, in a reused buffer.
const char* strip(const char* name);

// The value cell a variable command works on, resolved at its first
// execution after a CLEARREFS and cached in cached_ref.
double* number_cell(Command* cmd);
char** string_cell(Command* cmd);
// The hash symbols keep of their names.
unsigned symbol_name_hash(const char* name);
// A new symbol at the end of the innermost list, named by a Command's own
// name (which lives for the whole run) with its symbol_name_hash; no search
// for an existing one.
Symbol* create_local(const char* name, unsigned hash, int type);

// Creators used by the parser.
void create_makelocal(const char* name, int type);
void create_makestatic(const char* name, int type);
void create_arraylink(const char* name, int kind);
void create_pusharrayref(const char* name, int kind);
void create_require(int kind);
void create_numparam();

// Handlers.
void pushdblsym(Command* cmd);
void popdblsym(Command* cmd);
void pushstrsym(Command* cmd);
void popstrsym(Command* cmd);
void pushstrptr(Command* cmd);
void makelocal(Command* cmd);
void makestatic(Command* cmd);
void numparam(Command* cmd);
void require(Command* cmd);
void arraylink(Command* cmd);
void pusharrayref(Command* cmd);
void clearrefs(Command* cmd);
