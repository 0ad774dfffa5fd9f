// Variables and arrays in symbol lists: one global list and one list per
// active subroutine call.
#pragma once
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
};

struct SymbolList {
    Symbol* first;       // symbols in creation order
    Symbol* last;        // for appending
    SymbolList* newer;   // list pushed after this one
    SymbolList* older;   // list below; null for the global list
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
