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

struct FramePool;

struct SymbolList {
    Symbol* first;       // symbols in creation order
    Symbol* last;        // for appending
    SymbolList* newer;   // list pushed after this one
    SymbolList* older;   // list below; null for the global list
    // A frame: a call's list made in advance for one subroutine, with its
    // own symbols (frame_slots) at the front; null for any other list.
    FramePool* pool;
};

// The lists of the calls of one subroutine whose prologue the fast loop
// knows. Each frame holds, right behind its list record, one symbol for
// numparams, each scalar parameter and each LOCAL scalar that opens the
// body, in the order the prologue would create them, so that a call
// allocates nothing and the body's commands find them by position. Frames
// of finished calls are kept for the next ones; after a deep recursion,
// when no call is active any more, only a few of them.
struct FramePool {
    static constexpr int MAX_SLOTS = 32;
    static constexpr int KEPT = 64;  // spare frames kept when no call is active
    int count;                // symbols per frame
    int locals_from;          // position of the first LOCAL
    int last_offset;          // frame_offset of the last symbol
    bool strings;             // whether any of them is a string
    struct Slot {
        const char* name;     // a Command's own name: lives for the run
        unsigned hash;        // symbol_name_hash of it
        int type;             // SYM_NUMBER or SYM_STRING
    } slot[MAX_SLOTS];
    SymbolList* spare;        // frames not in use, through older
    int active;               // frames in use
    int made;                 // frames in use or spare
};

inline Symbol* frame_slots(SymbolList* frame) { return reinterpret_cast<Symbol*>(frame + 1); }

// Where the frame's symbol at position i lies, from the list record on, and
// the symbol that lies there.
inline int frame_offset(int i) { return static_cast<int>(sizeof(SymbolList) + sizeof(Symbol) * i); }
inline Symbol* frame_symbol_at(SymbolList* frame, int offset) {
    return reinterpret_cast<Symbol*>(reinterpret_cast<char*>(frame) + offset);
}

extern SymbolList* symroot;  // global list
extern SymbolList* symhead;  // innermost list

// The symbol of the frame that cmd names, when the innermost list is a
// frame of its subroutine (it is the only one of its name and type there,
// so a lookup would find it as well); null otherwise.
inline Symbol* frame_symbol(const Command* cmd) {
    SymbolList* f = symhead;
    return cmd->frame_owner && f->pool == cmd->frame_owner ? frame_symbol_at(f, cmd->frame_offset) : nullptr;
}

SymbolList* new_frame(FramePool* pool);

// A frame of pool, pushed as the innermost list, its numbers 0 and its
// strings unassigned.
inline SymbolList* push_frame(FramePool* pool) {
    ++pool->active;
    SymbolList* f = pool->spare;
    if (f)
        pool->spare = f->older;
    else
        f = new_frame(pool);
    f->older = symhead;
    symhead->newer = f;
    symhead = f;
    return f;
}

// Releases what the symbols of frame f own and drops the symbols the call
// added to it (arrays, statics, LOCALs further down the body), reporting
// them at infolevel debug as popsymlist does.
void release_frame(SymbolList* f, bool debug);

// The same for a frame that got nothing added, below the debug level: its
// strings are released.
void release_texts(SymbolList* f);

// Frees the spare frames of pool beyond the KEPT ones.
void trim_frames(FramePool* pool);

// Drops the innermost list, a frame, and keeps it for the next call.
// Parameters are bound anew by every call; locals start at 0 and "".
inline void pop_frame(bool debug) {
    SymbolList* f = symhead;
    FramePool* pool = f->pool;
    if (debug || f->last != frame_symbol_at(f, pool->last_offset))
        release_frame(f, debug);
    else if (pool->strings)
        release_texts(f);
    else
        for (int i = pool->locals_from; i < pool->count; ++i) frame_slots(f)[i].value = 0.0;
    symhead = f->older;
    symhead->newer = nullptr;
    f->older = pool->spare;
    pool->spare = f;
    if (--pool->active == 0 && pool->made > FramePool::KEPT) trim_frames(pool);
}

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
// execution after a CLEARREFS and cached in cached_ref; a command naming a
// symbol of a frame (frame_owner) finds it by position and caches nothing.
double* number_cell(Command* cmd);
char** string_cell(Command* cmd);
// The hash symbols keep of their names.
unsigned symbol_name_hash(const char* name);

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
