// The value stack: operands and results, return addresses, argument-list
// markers, switch state, and the parser's pending labels.
#pragma once
#include <cstdint>
#include "interpreter/command.h"

enum StackKind : uint32_t {
    STACK_GOTO = 0,              // parser: label already placed, jump still to emit
    STACK_STRING = 1,            // owned string in text
    STACK_STRARRAYREF = 2,       // name of a string array
    STACK_NUMBER = 3,            // number in value
    STACK_NUMARRAYREF = 4,       // name of a numeric array
    STACK_LABEL = 5,             // parser: generated label still to place
    STACK_RETADD = 6,            // GOSUB return address (calling Command)
    STACK_RETADDCALL = 7,        // subroutine return address (calling Command)
    STACK_FREE = 8,              // argument-list marker; kind of fresh slots
    STACK_ROOT = 9,              // bottom entry
    STACK_ANY = 10,              // request only
    STACK_STRING_OR_NUMBER = 11, // request only
    STACK_ARRAYREF = 12,         // request only
    STACK_SWITCH_MARK = 13,      // start of a SWITCH statement
    STACK_SWITCH_STRING = 14,    // switch value after a case body ran
    STACK_SWITCH_NUMBER = 15,
};

struct StackEntry {
    uint32_t kind;        // StackKind
    StackEntry* above;    // neighbour toward the free slots; null for the highest slot
    StackEntry* below;    // neighbour toward the root
    union {
        char* text;       // string value, array or label name (owned)
        Command* command; // calling record of a return address
    };
    double value;         // numeric value
};

extern StackEntry* stackroot;  // the root slot
extern StackEntry* stackhead;  // free slot just above the top entry

// Creates the root slot and pushes the root entry (part of initialize).
void init_stack();

// The slot to fill; the caller sets kind and text or value.
StackEntry* push();
// The entry just popped, still readable until the next push.
StackEntry* pop(int requested);

// Inline fast paths of push and pop for the hot handlers. They fall back to
// the full routines whenever a slot has to be allocated, a stale text
// released, the stack is empty or the kind does not match exactly.
inline StackEntry* quick_push() {
    StackEntry* s = stackhead;
    if (s->above == nullptr || s->text != nullptr) return push();
    stackhead = s->above;
    return s;
}

inline StackEntry* quick_pop(int requested) {
    StackEntry* s = stackhead;
    if (s != stackroot) {
        StackEntry* e = s->below;
        if (e->kind == static_cast<uint32_t>(requested)) {
            stackhead = e;
            return e;
        }
    }
    return pop(requested);
}

inline void quick_push_number(double value) {
    StackEntry* s = quick_push();
    s->kind = STACK_NUMBER;
    s->value = value;
}

// Description of a kind for messages; buffer of at least 64 bytes.
void stackdesc(int kind, char* buffer);

// Exchanges the contents of two slots; their places in the stack stay.
inline void swap_entries(StackEntry* a, StackEntry* b) {
    uint32_t kind = a->kind;
    char* text = a->text;
    double value = a->value;
    a->kind = b->kind;
    a->text = b->text;
    a->value = b->value;
    b->kind = kind;
    b->text = text;
    b->value = value;
}

// Convenience pushes.
void push_number(double value);
void push_string(char* owned);          // takes ownership
void push_string_copy(const char* text);

// Creators used by the parser.
void create_pushdbl(double number);
void create_pushstr(const char* text);
void create_dblbin(char op);    // + - * / ^
void create_dblrelop(char op);  // = ! < > { }
void create_strrelop(char op);
void create_boole(char op);     // & | !

// Handlers.
void pushdbl(Command* cmd);
void pushstr(Command* cmd);
void pushfree();
void swap();
void duplicate();
void negate();
void dblbin(Command* cmd);
void boole(Command* cmd);
void dblrelop(Command* cmd);
void strrelop(Command* cmd);
void concat();
