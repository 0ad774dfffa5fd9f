// The value stack and the operators that work on it.
#include "interpreter/stack.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builtins/maths.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"

StackEntry* stackroot = nullptr;
StackEntry* stackhead = nullptr;

// Slots come in blocks and are never freed: entries keep their address while
// referenced, and steady-state execution allocates nothing.
static constexpr int SLOTS_PER_BLOCK = 256;

static StackEntry* new_slots(StackEntry* below) {
    auto* block = static_cast<StackEntry*>(my_calloc(SLOTS_PER_BLOCK, sizeof(StackEntry)));
    for (int i = 0; i < SLOTS_PER_BLOCK; ++i) {
        block[i].kind = STACK_FREE;
        block[i].below = i ? &block[i - 1] : below;
        block[i].above = i + 1 < SLOTS_PER_BLOCK ? &block[i + 1] : nullptr;
    }
    return block;
}

void init_stack() {
    stackroot = stackhead = new_slots(nullptr);
    StackEntry* root = push();
    root->kind = STACK_ROOT;
}

// Kinds whose text is an owned string.
static inline bool owns_text(uint32_t kind) {
    return kind == STACK_STRING || kind == STACK_STRARRAYREF || kind == STACK_NUMARRAYREF ||
           kind == STACK_LABEL || kind == STACK_GOTO;
}

static inline void release_text(StackEntry* s) {
    if (s->text != nullptr && owns_text(s->kind)) free(s->text);
    s->text = nullptr;
}

StackEntry* push() {
    StackEntry* s = stackhead;
    if (s->above == nullptr) s->above = new_slots(s);
    // A popped entry keeps its text until here, so handlers can read their
    // arguments after popping them.
    release_text(s);
    stackhead = s->above;
    return s;
}

StackEntry* pop(int requested) {
    if (stackhead == stackroot) {
        errorf(FATAL, M_POPPED_TOO_MUCH);
        return stackhead;  // not reached
    }
    stackhead = stackhead->below;
    StackEntry* e = stackhead;
    uint32_t kind = e->kind;
    auto req = static_cast<uint32_t>(requested);
    if (kind == req || req == STACK_ANY) return e;
    if (req == STACK_STRING_OR_NUMBER && (kind == STACK_STRING || kind == STACK_NUMBER)) return e;
    if (req == STACK_ARRAYREF && (kind == STACK_STRARRAYREF || kind == STACK_NUMARRAYREF)) return e;

    char wanted[64], found[64];
    stackdesc(requested, wanted);
    stackdesc(static_cast<int>(kind), found);
    if (req != STACK_NUMBER && req != STACK_STRING && req != STACK_STRING_OR_NUMBER) {
        errorf(FATAL, M_EXPECTED_FOUND, wanted, found);
        return e;  // not reached
    }
    // A substitute takes the wrong entry's place and is popped like it, so
    // the handler goes on with a consistent stack until the loop stops after
    // it. (Pushed on top instead, the next pop of the same handler would
    // return the substitute a second time.)
    release_text(e);
    if (req == STACK_NUMBER) {
        e->kind = STACK_NUMBER;
        e->value = 0.0;
    } else {
        e->kind = STACK_STRING;
        e->text = my_strdup("");
    }
    errorf(ERROR, M_EXPECTED_FOUND, wanted, found);
    return e;
}

void stackdesc(int kind, char* buffer) {
    static const char* const names[] = {
        "a goto", "a string", "a reference to a string array", "a number",
        "a reference to a numeric array", "a label", "a return address for gosub",
        "a return address for a subroutine", "nothing", "the root of the stack", "anything",
        "a string or a number", "reference to a string or an array", nullptr,
        "string for switch", "number for switch",
    };
    constexpr int count = sizeof(names) / sizeof(names[0]);
    if (kind >= 0 && kind < count && names[kind])
        snprintf(buffer, 64, "%s", names[kind]);
    else
        snprintf(buffer, 64, "type %d", kind);
}

void push_number(double value) { quick_push_number(value); }

void push_string(char* owned) {
    StackEntry* s = quick_push();
    s->kind = STACK_STRING;
    s->text = owned;
}

void push_string_copy(const char* text) { push_string(my_strdup(text ? text : "")); }

// ---- creators

void create_pushdbl(double number) {
    Command* cmd = add_command(CommandType::PUSHDBL, nullptr);
    auto* cell = static_cast<double*>(my_malloc(sizeof(double)));
    *cell = number;
    cmd->payload = cell;
}

void create_pushstr(const char* text) {
    Command* cmd = add_command(CommandType::PUSHSTR, nullptr);
    cmd->payload = my_strdup(text ? text : "");
}

void create_dblbin(char op) {
    using C = CommandType;
    C type;
    switch (op) {
        case '+': type = C::DBLADD; break;
        case '-': type = C::DBLMIN; break;
        case '*': type = C::DBLMUL; break;
        case '/': type = C::DBLDIV; break;
        case '^': type = C::DBLPOW; break;
        default: return;
    }
    add_command(type, nullptr);
}

// The relational operator characters, in the order of the command kinds
// EQ NE LT LE GT GE and STREQ .. STRGE.
static int relop_index(char op) {
    switch (op) {
        case '=': return 0;
        case '!': return 1;
        case '<': return 2;
        case '{': return 3;
        case '>': return 4;
        case '}': return 5;
        default: return -1;
    }
}

void create_dblrelop(char op) {
    using C = CommandType;
    static const C types[] = {C::EQ, C::NE, C::LT, C::LE, C::GT, C::GE};
    int i = relop_index(op);
    if (i >= 0) add_command(types[i], nullptr);
}

void create_strrelop(char op) {
    using C = CommandType;
    static const C types[] = {C::STREQ, C::STRNE, C::STRLT, C::STRLE, C::STRGT, C::STRGE};
    int i = relop_index(op);
    if (i >= 0) add_command(types[i], nullptr);
}

void create_boole(char op) {
    using C = CommandType;
    switch (op) {
        case '&': add_command(C::AND, nullptr); break;
        case '|': add_command(C::OR, nullptr); break;
        case '!': add_command(C::NOT, nullptr); break;
        default: break;
    }
}

// ---- handlers

void pushdbl(Command* cmd) { quick_push_number(*static_cast<const double*>(cmd->payload)); }

void pushstr(Command* cmd) { push_string_copy(static_cast<const char*>(cmd->payload)); }

void pushfree() {
    StackEntry* s = quick_push();
    s->kind = STACK_FREE;
}

// The entry on top, or null when even the root has been popped.
static inline StackEntry* top_entry() { return stackhead == stackroot ? nullptr : stackhead->below; }

void swap() {
    StackEntry* a = top_entry();
    StackEntry* b = a ? a->below : nullptr;
    if (a == nullptr || a == stackroot || b == nullptr || b == stackroot) {
        errorf(ERROR, M_NOTHING_TO_SWAP);
        return;
    }
    swap_entries(a, b);
}

void duplicate() {
    StackEntry* t = top_entry();
    quick_push_number(t ? t->value : 0.0);
}

void negate() {
    StackEntry* t = top_entry();
    if (t) t->value = -t->value;
}

void dblbin(Command* cmd) {
    using C = CommandType;
    double b = quick_pop(STACK_NUMBER)->value;
    double a = quick_pop(STACK_NUMBER)->value;
    double r;
    switch (cmd->type) {
        case C::DBLADD: r = a + b; break;
        case C::DBLMIN: r = a - b; break;
        case C::DBLMUL: r = a * b; break;
        case C::DBLDIV:
            if (std::fabs(b) < DBL_MIN) {
                r = DBL_MAX;
                errorf(NOTE, M_DIVISION_BY_ZERO, r);
            } else {
                r = a / b;
            }
            break;
        case C::DBLPOW:
            // Integral exponents are tested mathematically, so that huge
            // whole exponents of a negative base stay valid.
            if ((a == 0.0 && b <= 0.0) || (a < 0.0 && b != std::trunc(b))) {
                errorf(ERROR, M_NOT_REAL);
                r = 0.0;
            } else {
                r = maths::pow(a, b);
            }
            break;
        default: r = 0.0; break;
    }
    quick_push_number(r);
}

// Truth of a number as AND, OR and NOT see it: its integer part is non-zero.
// Tested without an integer conversion, so that no value is out of range.
static inline bool truth(double x) { return !(x > -1.0 && x < 1.0); }

void boole(Command* cmd) {
    using C = CommandType;
    double r;
    if (cmd->type == C::NOT) {
        r = truth(quick_pop(STACK_NUMBER)->value) ? 0.0 : 1.0;
    } else {
        bool b = truth(quick_pop(STACK_NUMBER)->value);
        bool a = truth(quick_pop(STACK_NUMBER)->value);
        r = (cmd->type == C::AND ? (a && b) : (a || b)) ? 1.0 : 0.0;
    }
    quick_push_number(r);
}

void dblrelop(Command* cmd) {
    using C = CommandType;
    double b = quick_pop(STACK_NUMBER)->value;
    double a = quick_pop(STACK_NUMBER)->value;
    bool r;
    switch (cmd->type) {
        case C::LT: r = a < b; break;
        case C::GT: r = a > b; break;
        case C::LE: r = a <= b; break;
        case C::GE: r = a >= b; break;
        case C::EQ: r = a == b; break;
        case C::NE: r = a != b; break;
        default: r = false; break;
    }
    quick_push_number(r ? 1.0 : 0.0);
}

static inline const char* text_of(const StackEntry* e) { return e->text ? e->text : ""; }

void strrelop(Command* cmd) {
    using C = CommandType;
    const char* b = text_of(quick_pop(STACK_STRING));
    const char* a = text_of(quick_pop(STACK_STRING));
    int c = strcmp(a, b);  // compares unsigned bytes
    bool r;
    switch (cmd->type) {
        case C::STREQ: r = c == 0; break;
        case C::STRNE: r = c != 0; break;
        case C::STRLT: r = c < 0; break;
        case C::STRLE: r = c <= 0; break;
        case C::STRGT: r = c > 0; break;
        case C::STRGE: r = c >= 0; break;
        default: r = false; break;
    }
    // The push below releases the left operand; the result is already known.
    quick_push_number(r ? 1.0 : 0.0);
}

void concat() {
    StackEntry* right = quick_pop(STACK_STRING);
    StackEntry* left = quick_pop(STACK_STRING);
    const char* r = text_of(right);
    size_t rlen = strlen(r);
    // The left operand's buffer is taken over and extended: one allocation
    // at most, and none of the left bytes are copied twice.
    char* l = left->text;
    left->text = nullptr;
    size_t llen = l ? strlen(l) : 0;
    char* s = static_cast<char*>(my_realloc(l, llen + rlen + 1));
    memcpy(s + llen, r, rlen + 1);
    push_string(s);
}
