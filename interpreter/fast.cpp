// The fast execution loop. Every record gets a fast operation the first time
// it runs here: its own (the plain operation, the handler inlined where it is
// short) or a fused one that executes the record and a fixed run of its
// successors at once, such as "push x, push 1, add, pop into x". A fused
// operation first checks what its records would check (kinds on the stack,
// resolved caches); when anything is unusual it falls back to the plain
// operation of its first record, and every record after it still has its
// own operation. Jumps land on marker records and continue at the record
// after them, and a call returns behind the calling record, so execution
// may enter any record: what a record's operation does is always what the
// records from there on would have done one by one.
//
// The state that the handlers share (current, stackhead) lives in locals
// and is written back before every handler that is called out of line.
#include "interpreter/fast.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "builtins/function.h"
#include "builtins/strings.h"
#include "interpreter/array.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "io/print.h"
#include "io/stream.h"
#ifdef JOV_FUZZ
#include "tests/fuzz/fuzz_hooks.h"
#endif

using C = CommandType;

// The fast operations. Plain ones first (one per handled command kind),
// then the fused ones; SLOW hands the record to run_it's switch.
#define FAST_OPERATIONS(X)                                                                        \
    X(RELINK) X(SLOW) X(END_LIST) X(NOP) X(END)                                                   \
    X(PUSHDBL) X(PUSHDBLSYM) X(POPDBLSYM) X(PUSHSTR) X(PUSHSTRSYM) X(POPSTRSYM) X(POP)             \
    X(PUSHFREE) X(ADD) X(SUB) X(MUL) X(DIV) X(DBLBIN) X(CMP) X(NEGATE) X(BOOLE) X(STRRELOP)        \
    X(DECIDE) X(QGOTO) X(QGOSUB) X(QCALL) X(JUMP) X(RETURN) X(RET_FROM_FUN)                        \
    X(ANDSHORT) X(ORSHORT) X(SKIPONCE) X(RESETSKIPONCE) X(STARTFOR) X(FORINCREMENT) X(FORCHECK)   \
    X(CLEARREFS) X(PUSHSYMLIST) X(POPSYMLIST) X(RETVAL) X(FUNCTION) X(DOARRAY)                    \
    X(FUNCTION_OR_ARRAY) X(CONCAT) X(PRINT) X(ONESTRING) X(PUSHSTREAM) X(POPSTREAM) X(COLOUR)     \
    X(VV_ADD) X(VV_SUB) X(VV_MUL) X(VK_ADD) X(VK_SUB) X(VK_MUL) X(VK_DIV) X(KV_ADD) X(KV_SUB)      \
    X(KV_MUL) X(V_ADD) X(V_SUB) X(V_MUL) X(K_ADD) X(K_SUB) X(K_MUL) X(K_DIV)                       \
    X(V_STORE) X(K_STORE) X(VK_ADD_STORE) X(VK_SUB_STORE) X(VK_ARITH_STORE) X(VV_ADD_STORE)       \
    X(V_ARITH_STORE) X(ARITH_STORE)                                                               \
    X(VV_CMP) X(VK_CMP) X(V_CMP) X(K_CMP) X(CMP_BR) X(VV_CMP_BR) X(VK_CMP_BR) X(V_CMP_BR)         \
    X(K_CMP_BR) X(VK_FN2) X(FOR_STEP) X(SKIPONCE_GOTO) X(ARRAY_LOAD1) X(ARRAY_STORE1) X(ENTER)    \
    X(LEAVE) X(STRSYM_DEFERRED) X(STR_CONSUME) X(STR_APPEND) X(PRINT_LITERAL) X(PRINT_NUMBER)   \
    X(PRINT_VARIABLE) X(FOR_NEXT) X(ARRAY_LOADN) X(STR_CMP) X(STR_CMP_BR)

enum FastOp : uint16_t {
#define X(name) F_##name,
    FAST_OPERATIONS(X)
#undef X
};

// ---- deriving the operations

static bool is_marker(C t) {
    switch (t) {
        case C::LABEL: case C::cSUBLINK: case C::NOP: case C::BREAK_HERE: case C::CONTINUE_HERE:
        case C::CONTINUE_CORRECTION: case C::BREAK_MARK: case C::USER_FUNCTION: case C::END_FUNCTION:
        case C::DOCU: case C::DATA:
            return true;
        default:
            return false;
    }
}

static Command* skip_markers(Command* c) {
    while (c && c != cmdhead && is_marker(c->type)) c = c->next;
    return c;
}

static bool is_arith(C t) { return t == C::DBLADD || t == C::DBLMIN || t == C::DBLMUL; }
static bool is_relop(C t) { return t >= C::LT && t <= C::NE; }
static bool is_goto(const Command* c) { return c && (c->type == C::GOTO || c->type == C::QGOTO); }
static bool has_type(const Command* c, C t) { return c && c->type == t; }
static bool same_name(const Command* a, const Command* b) {
    return a->name && b->name && strcmp(a->name, b->name) == 0;
}

// A literal divisor that DBLDIV divides by without its division-by-zero note.
static bool plain_divisor(const Command* push_literal) {
    return std::fabs(*static_cast<const double*>(push_literal->payload)) >= DBL_MIN;
}

static uint16_t plain_op(const Command* c) {
    if (c == cmdhead) return F_END_LIST;
    switch (c->type) {
        case C::END: return F_END;
        case C::PUSHDBL: return F_PUSHDBL;
        case C::PUSHDBLSYM: return F_PUSHDBLSYM;
        case C::POPDBLSYM: return F_POPDBLSYM;
        case C::PUSHSTR: return F_PUSHSTR;
        case C::PUSHSTRSYM: return F_PUSHSTRSYM;
        case C::POPSTRSYM: return F_POPSTRSYM;
        case C::POP: return F_POP;
        case C::PUSHFREE: return F_PUSHFREE;
        case C::DBLADD: return F_ADD;
        case C::DBLMIN: return F_SUB;
        case C::DBLMUL: return F_MUL;
        case C::DBLDIV: return F_DIV;
        case C::DBLPOW: return F_DBLBIN;
        case C::LT: case C::GT: case C::LE: case C::GE: case C::EQ: case C::NE: return F_CMP;
        case C::NEGATE: return F_NEGATE;
        case C::AND: case C::OR: case C::NOT: return F_BOOLE;
        case C::STREQ: case C::STRNE: case C::STRLT: case C::STRLE: case C::STRGT: case C::STRGE:
            return F_STRRELOP;
        case C::DECIDE: return F_DECIDE;
        case C::QGOTO: return F_QGOTO;
        case C::QGOSUB: return F_QGOSUB;
        case C::QCALL: return F_QCALL;
        case C::GOTO: case C::GOSUB: case C::CALL: return F_JUMP;
        case C::RETURN: return F_RETURN;
        case C::RET_FROM_FUN: return F_RET_FROM_FUN;
        case C::ANDSHORT: return F_ANDSHORT;
        case C::ORSHORT: return F_ORSHORT;
        case C::SKIPONCE: return F_SKIPONCE;
        case C::RESETSKIPONCE: return F_RESETSKIPONCE;
        case C::STARTFOR: return F_STARTFOR;
        case C::FORINCREMENT: return F_FORINCREMENT;
        case C::FORCHECK: return F_FORCHECK;
        case C::CLEARREFS: return F_CLEARREFS;
        case C::PUSHSYMLIST: return F_PUSHSYMLIST;
        case C::POPSYMLIST: return F_POPSYMLIST;
        case C::RETVAL: return F_RETVAL;
        case C::FUNCTION: return F_FUNCTION;
        case C::DOARRAY: return F_DOARRAY;
        case C::FUNCTION_OR_ARRAY: case C::STRINGFUNCTION_OR_ARRAY: return F_FUNCTION_OR_ARRAY;
        case C::CONCAT: return F_CONCAT;
        case C::PRINT: return F_PRINT;
        case C::ONESTRING: return F_ONESTRING;
        case C::cPUSHSTREAM: return F_PUSHSTREAM;
        case C::cPOPSTREAM: return F_POPSTREAM;
        case C::COLOUR: return F_COLOUR;
        default: return is_marker(c->type) ? F_NOP : F_SLOW;
    }
}

// The records a CLEARREFS clears, collected once. Records whose cache no
// handler reads are left out, and since a record may be rewritten into
// another kind and a chain may grow, any rewrite or growth makes the
// collection stale.
struct RefChain {
    uint64_t rewrites;   // fast_rewrites when collected
    uint64_t clean_at;   // with no records to clear, rewrites + 1 (else 0)
    int count;
    Command* members[1];
};

static bool cache_unused(C t) {
    switch (t) {
        case C::MAKELOCAL: case C::MAKESTATIC: case C::NUMPARAM: case C::CALL: case C::QCALL:
        case C::ARRAYLINK: case C::PUSHARRAYREF: case C::CLEARREFS:
            return true;
        default:
            return false;
    }
}

// A variable record that names a symbol of a frame finds its cell there
// each time (number_cell and string_cell do not cache it either): no
// CLEARREFS has to reach it, which on a call of a small subroutine is all
// of the work.
static bool is_variable(C t) {
    return t == C::PUSHDBLSYM || t == C::POPDBLSYM || t == C::PUSHSTRSYM || t == C::POPSTRSYM || t == C::PUSHSTRPTR;
}
static bool never_cached(const Command* r) { return r->frame_owner && is_variable(r->type); }

static RefChain* collect_chain(Command* cmd) {
    int n = 0;
    for (Command* r = cmd->next_named; r && r != cmd; r = r->next_named) ++n;
    auto* chain = static_cast<RefChain*>(my_malloc(sizeof(RefChain) + sizeof(Command*) * (n ? n : 1)));
    chain->count = 0;
    chain->rewrites = fast_rewrites;
    for (Command* r = cmd->next_named; r && r != cmd; r = r->next_named)
        if (!cache_unused(r->type) && !never_cached(r)) chain->members[chain->count++] = r;
    chain->clean_at = chain->count ? 0 : fast_rewrites + 1;
    return chain;
}

static RefChain* recollect_chain(Command* cmd) {
    free(cmd->op_data);
    auto* chain = collect_chain(cmd);
    cmd->op_data = chain;
    return chain;
}

static void clear_members(Command* cmd) {
    auto* chain = static_cast<RefChain*>(cmd->op_data);
    if (chain->rewrites != fast_rewrites) chain = recollect_chain(cmd);
    for (int i = 0; i < chain->count; ++i) chain->members[i]->cached_ref = nullptr;
}

// What CLEARREFS does; on the calls of a subroutine whose variables are all
// in its frame there is nothing left to clear, which one comparison tells.
// The chain is collected when the record's operation is derived.
static inline void clear_chain(Command* cmd) {
    if (static_cast<RefChain*>(cmd->op_data)->clean_at != fast_rewrites + 1) clear_members(cmd);
}

// A subroutine's prologue as the parser emits it: PUSHSYMLIST, CLEARREFS,
// NUMPARAM, per scalar parameter REQUIRE, MAKELOCAL, POPDBLSYM or POPSTRSYM,
// then REQUIRE (nothing left) and POP; and the LOCAL scalars that follow it
// straight away. Entering it pushes a frame that holds numparams, the
// parameters and those locals.
struct Prologue {
    Command* clear;
    Command* resume;     // the body's first record after the locals
    int count;           // parameters
    uint32_t kind[16];   // STACK_NUMBER or STACK_STRING, by parameter
    FramePool pool;      // numparams, the parameters, the locals
};

// Adds a symbol for the named record to the frame; false when the frame
// has one of that name and type already (the error of MAKELOCAL) or is full.
static bool add_slot(FramePool& pool, const Command* named, int type) {
    if (pool.count == FramePool::MAX_SLOTS) return false;
    for (int i = 0; i < pool.count; ++i)
        if (pool.slot[i].type == type && strcmp(pool.slot[i].name, named->name) == 0) return false;
    pool.slot[pool.count++] = {named->name, symbol_name_hash(named->name), type};
    if (type == SYM_STRING) pool.strings = true;
    return true;
}

static Prologue* match_prologue(Command* c) {
    Command* clear = c->next;
    Command* numparam = clear ? clear->next : nullptr;
    if (!has_type(clear, C::CLEARREFS) || !has_type(numparam, C::NUMPARAM) || !numparam->name) return nullptr;
    Prologue p{};
    p.clear = clear;
    add_slot(p.pool, numparam, SYM_NUMBER);
    Command* r = numparam->next;
    while (has_type(r, C::REQUIRE) && r->int_arg != STACK_FREE) {
        Command* make = r->next;
        Command* bind = make ? make->next : nullptr;
        if (p.count == 16 || !has_type(make, C::MAKELOCAL) || !bind || !same_name(make, bind)) return nullptr;
        bool number = r->int_arg == STACK_NUMBER && make->int_arg == SYM_NUMBER && bind->type == C::POPDBLSYM;
        bool string = r->int_arg == STACK_STRING && make->int_arg == SYM_STRING && bind->type == C::POPSTRSYM;
        if (!number && !string) return nullptr;
        if (!add_slot(p.pool, make, make->int_arg)) return nullptr;
        p.kind[p.count++] = static_cast<uint32_t>(r->int_arg);
        r = bind->next;
    }
    if (!has_type(r, C::REQUIRE) || r->int_arg != STACK_FREE || !has_type(r->next, C::POP)) return nullptr;
    // LOCALs that open the body, with no label before them: nothing in the
    // body runs before they exist, so they can be part of the frame.
    p.pool.locals_from = p.pool.count;
    r = r->next->next;
    for (; has_type(r, C::MAKELOCAL) && r->name && (r->int_arg == SYM_NUMBER || r->int_arg == SYM_STRING); r = r->next)
        if (!add_slot(p.pool, r, r->int_arg)) break;
    p.resume = skip_markers(r);
    p.pool.last_offset = frame_offset(p.pool.count - 1);
    auto* prologue = static_cast<Prologue*>(my_malloc(sizeof(Prologue)));
    *prologue = p;
    // The body's variable commands that name a symbol of the frame find it there.
    for (Command* m = clear->next_named; m && m != clear; m = m->next_named) {
        if (!m->name || !is_variable(m->type)) continue;
        bool numeric = m->type == C::PUSHDBLSYM || m->type == C::POPDBLSYM;
        for (int i = 0; i < p.pool.count; ++i) {
            const FramePool::Slot& slot = p.pool.slot[i];
            if ((slot.type == SYM_NUMBER) == numeric && strcmp(slot.name, m->name) == 0) {
                m->frame_owner = &prologue->pool;
                m->frame_offset = frame_offset(i);
                m->cached_ref = nullptr;  // from a run before the frame existed
            }
        }
    }
    return prologue;
}

// ---- string variables read without a copy
//
// PUSHSTRSYM copies the variable's value, which costs its length. When the
// copy is only read by a string function or a CONCAT a few records later,
// and the records in between only push and combine values of their own
// (nothing there can change a variable or look further down the stack),
// the PUSHSTRSYM pushes a tagged placeholder instead and the consumer reads
// the variable itself. CONCAT followed by POPSTRSYM of the same variable
// appends in place, in a buffer that grows geometrically.

// Function codes whose string argument is read from the variable in place.
static bool reads_in_place(int code) {
    switch (code) {
        case FN_LEN: case FN_ASC: case FN_MID: case FN_MID2: case FN_LEFT: case FN_RIGHT:
        case FN_INSTR: case FN_INSTR3:
            return true;
        default:
            return false;
    }
}

// Entries a record pops and pushes, for the records allowed between a
// PUSHSTRSYM and its consumer; false for any other record.
static bool stack_effect(const Command* r, int* pops, int* pushes) {
    *pushes = 1;
    switch (r->type) {
        case C::PUSHDBL: case C::PUSHDBLSYM: case C::PUSHSTR: case C::PUSHSTRSYM:
            *pops = 0;
            return true;
        case C::DBLADD: case C::DBLMIN: case C::DBLMUL: case C::DBLDIV: case C::DBLPOW:
        case C::LT: case C::GT: case C::LE: case C::GE: case C::EQ: case C::NE:
        case C::AND: case C::OR: case C::CONCAT:
            *pops = 2;
            return true;
        case C::NOT:
            *pops = 1;
            return true;
        case C::FUNCTION:
            *pops = function_arguments(r->int_arg);
            return true;
        default:
            return false;
    }
}

// The record that consumes what the PUSHSTRSYM a pushes, if it is one that
// can read the variable in place.
static Command* string_consumer(Command* a) {
    int depth = 0;  // entries above a's
    Command* r = a->next;
    for (int n = 0; r && n < 24; ++n, r = r->next) {
        int pops, pushes;
        if (!stack_effect(r, &pops, &pushes)) return nullptr;
        if (pops == depth + 1) {
            bool consumer = (r->type == C::FUNCTION && reads_in_place(r->int_arg)) || r->type == C::CONCAT;
            return consumer ? r : nullptr;
        }
        if (pops > depth) return nullptr;
        depth += pushes - pops;
    }
    return nullptr;
}

// The bits that tell a placeholder from a string: a NaN no arithmetic makes.
static constexpr uint64_t PLACEHOLDER_BITS = 0x7ff8a11ce5eedull;

static inline bool is_placeholder(const StackEntry* e) {
    uint64_t bits;
    memcpy(&bits, &e->value, sizeof bits);
    return e->kind == STACK_STRING && e->text == nullptr && bits == PLACEHOLDER_BITS;
}

// Length of the variable's value, measured once while nothing changes it.
static inline size_t known_length(char** cell) {
    Symbol* sym = symbol_of_cell(cell);
    if (!sym->length_known) {
        sym->length = *cell ? strlen(*cell) : 0;
        sym->capacity = sym->length + 1;
        sym->length_known = *cell != nullptr && !sym->lent;
    }
    return sym->length;
}

// fromto of the string functions: bytes first..last (0-based) of s, as far
// as they lie inside its len bytes.
static char* from_to(const char* s, int64_t len, int64_t first, int64_t last) {
    if (last < first || last < 0 || first > len - 1) return my_strdup("");
    if (first < 0) first = 0;
    if (last > len - 1) last = len - 1;
    auto n = static_cast<size_t>(last - first + 1);
    auto* r = static_cast<char*>(my_malloc(n + 1));
    memcpy(r, s + first, n);
    r[n] = '\0';
    return r;
}

// The one-dimensional numeric array a resolved DOARRAY with one index
// works on, or null when the access must take the plain path.
static inline Array* numeric_vector(const Command* access) {
    auto* sym = static_cast<Symbol*>(access->cached_ref);
    auto* a = sym ? static_cast<Array*>(sym->data) : nullptr;
    if (!a || access->int_arg != 1 || a->dims != 1 || a->elem_type != 'd') return nullptr;
    return a;
}

// What a consumer takes as its i-th argument (i >= 1; the 0th is the string).
static uint32_t argument_kind(const Command* consumer, int i) {
    if (consumer->type == C::CONCAT) return STACK_STRING;
    bool search = consumer->int_arg == FN_INSTR || consumer->int_arg == FN_INSTR3;
    return search && i == 1 ? STACK_STRING : STACK_NUMBER;
}

// Appends text (tlen bytes) to the string variable of cell.
static void append_in_place(char** cell, const char* text, size_t tlen) {
    size_t len = known_length(cell);
    Symbol* sym = symbol_of_cell(cell);
    size_t need = len + tlen + 1;
    if (*cell == nullptr || sym->capacity < need) {
        size_t capacity = sym->length_known && sym->capacity * 2 > need ? sym->capacity * 2 : need + need / 2 + 16;
        *cell = static_cast<char*>(my_realloc(*cell, capacity));
        if (len == 0) (*cell)[0] = '\0';
        sym->capacity = capacity;
    }
    memcpy(*cell + len, text, tlen + 1);
    sym->length = len + tlen;
    sym->length_known = !sym->lent;
}

// The fused operation for c, or its plain one.
// The records of one FOR pass that the closing GOTO of the loop runs at
// once: the three bound pushes at the loop's top (start, end, step, each a
// literal or a variable, evaluated anew every pass), the SKIPONCE in front
// of the jump to the increment, and the increment itself.
struct ForPass {
    Command* start;
    Command* end;
    Command* step;
    Command* skip;       // its flag is armed only when the loop is entered from above
    Command* variable;   // PUSHDBLSYM v of "v + step", then FORINCREMENT, POPDBLSYM v
    Command* store;
    Command* load;       // PUSHDBLSYM v, then FORCHECK, DECIDE
    Command* exit;       // the GOTO out of the loop
};

static bool is_value_push(const Command* c) { return has_type(c, C::PUSHDBL) || has_type(c, C::PUSHDBLSYM); }

// The closing GOTO g of a FOR loop as the parser lays the loop out (the
// pass's records at g's target, the increment behind STARTFOR): the pass,
// or null when g is anything else.
static ForPass* for_pass(const Command* g) {
    Command* start = skip_markers(g->cached_target);
    Command* end = start ? start->next : nullptr;
    Command* step = end ? end->next : nullptr;
    Command* skip = step ? step->next : nullptr;
    if (!is_value_push(start) || !is_value_push(end) || !is_value_push(step) || !has_type(skip, C::SKIPONCE))
        return nullptr;
    Command* jump = skip->next;
    if (!is_goto(jump) || !has_type(jump->next, C::STARTFOR) || !has_type(jump->next->next, C::POPDBLSYM))
        return nullptr;
    Command* label = jump->next->next->next;
    if (!has_type(label, C::LABEL)) return nullptr;
    bool lands = jump->type == C::QGOTO ? jump->cached_target == label
                                        : jump->payload && label->payload &&
                                              strcmp(static_cast<const char*>(jump->payload),
                                                     static_cast<const char*>(label->payload)) == 0;
    Command* v = label->next;
    if (!lands || !has_type(v, C::PUSHDBLSYM) || !has_type(v->next, C::FORINCREMENT)) return nullptr;
    Command* store = v->next->next;
    Command* load = store ? store->next : nullptr;
    if (!has_type(store, C::POPDBLSYM) || !has_type(load, C::PUSHDBLSYM) || !has_type(load->next, C::FORCHECK))
        return nullptr;
    Command* decide = load->next->next;
    if (!has_type(decide, C::DECIDE) || !is_goto(decide->next)) return nullptr;
    auto* pass = static_cast<ForPass*>(my_malloc(sizeof(ForPass)));
    *pass = ForPass{start, end, step, skip, v, store, load, decide->next};
    return pass;
}

// A DOARRAY of a numeric array read with 2 to 10 indices, each a literal or
// a variable pushed right after the PUSHFREE: the number of indices, or 0.
static int literal_or_variable_indices(const Command* pushfree) {
    int n = 0;
    const Command* r = pushfree->next;
    for (; n <= 10 && is_value_push(r); r = r->next) ++n;
    if (n < 2 || n > 10 || !has_type(r, C::DOARRAY) || r->int_arg2 != 0) return 0;
    return n;
}

// One side of a string comparison that is read where it is stored: a
// literal, a string variable, or an element of a one-dimensional string
// array indexed by a variable.
struct StrOperand {
    char kind;          // 'l' literal (PUSHSTR), 'v' variable (PUSHSTRSYM), 'e' element
    Command* rec;       // the PUSHSTR or PUSHSTRSYM; for an element the index's PUSHDBLSYM
    Command* access;    // the element's DOARRAY
};

struct StrCompare {
    StrOperand a, b;
    Command* relop;     // STREQ ... STRGE
};

static bool is_strrelop(const Command* c) {
    return c && c->type >= C::STREQ && c->type <= C::STRGE;
}

// The operand that starts at r; next is the record after it.
static bool str_operand(Command* r, StrOperand* o, Command** next) {
    if (has_type(r, C::PUSHSTR) || has_type(r, C::PUSHSTRSYM)) {
        *o = StrOperand{r->type == C::PUSHSTR ? 'l' : 'v', r, nullptr};
        *next = r->next;
        return true;
    }
    if (has_type(r, C::PUSHFREE) && has_type(r->next, C::PUSHDBLSYM) && has_type(r->next->next, C::DOARRAY) &&
        r->next->next->int_arg2 == 2) {
        *o = StrOperand{'e', r->next, r->next->next};
        *next = r->next->next->next;
        return true;
    }
    return false;
}

// "a$ = b$" and its siblings of literals, variables and elements, or null.
static StrCompare* str_compare(Command* c) {
    StrOperand a, b;
    Command* after_a;
    Command* after_b;
    if (!str_operand(c, &a, &after_a) || !str_operand(after_a, &b, &after_b) || !is_strrelop(after_b)) return nullptr;
    auto* compare = static_cast<StrCompare*>(my_malloc(sizeof(StrCompare)));
    *compare = StrCompare{a, b, after_b};
    return compare;
}

// A comparison of two strings read in place, with the branch of
// "DECIDE, GOTO" after it when there is one; 0 when c starts none.
static uint16_t str_compare_op(Command* c) {
    StrCompare* compare = str_compare(c);
    if (!compare) return 0;
    c->op_data = compare;
    Command* decide = compare->relop->next;
    if (has_type(decide, C::DECIDE) && is_goto(decide->next)) {
        c->resume = decide->next;
        return F_STR_CMP_BR;
    }
    c->resume = compare->relop;
    return F_STR_CMP;
}

static uint16_t fused_op(Command* c) {
    Command* b = c->next;
    Command* d = b ? b->next : nullptr;   // the third record
    Command* e = d ? d->next : nullptr;   // the fourth
    C bt = b ? b->type : C::FIRST_COMMAND;
    C dt = d ? d->type : C::FIRST_COMMAND;
    auto branch = [&](Command* decide) { return has_type(decide, C::DECIDE) && is_goto(decide->next); };
    switch (c->type) {
        case C::PUSHDBLSYM:
            if (bt == C::PUSHDBLSYM && d) {
                if (dt == C::DBLADD && has_type(e, C::POPDBLSYM)) { c->resume = e; return F_VV_ADD_STORE; }
                c->resume = d;
                if (dt == C::DBLADD) return F_VV_ADD;
                if (dt == C::DBLMIN) return F_VV_SUB;
                if (dt == C::DBLMUL) return F_VV_MUL;
                c->op_arg = static_cast<int>(dt);
                if (is_relop(dt) && branch(e)) { c->resume = e->next; return F_VV_CMP_BR; }
                if (is_relop(dt)) return F_VV_CMP;
            }
            if (bt == C::PUSHDBL && d) {
                c->k = *static_cast<const double*>(b->payload);
                c->op_arg = static_cast<int>(dt);
                c->resume = d;
                bool divide = dt == C::DBLDIV && plain_divisor(b);
                if ((is_arith(dt) || divide) && has_type(e, C::POPDBLSYM)) {
                    c->resume = e;
                    return dt == C::DBLADD ? F_VK_ADD_STORE : dt == C::DBLMIN ? F_VK_SUB_STORE : F_VK_ARITH_STORE;
                }
                if (dt == C::DBLADD) return F_VK_ADD;
                if (dt == C::DBLMIN) return F_VK_SUB;
                if (dt == C::DBLMUL) return F_VK_MUL;
                if (divide) return F_VK_DIV;
                if (is_relop(dt) && branch(e)) { c->resume = e->next; return F_VK_CMP_BR; }
                if (is_relop(dt)) return F_VK_CMP;
                if (dt == C::FUNCTION && (d->int_arg == FN_MOD || d->int_arg == FN_MIN || d->int_arg == FN_MAX)) {
                    c->op_arg = d->int_arg;
                    return F_VK_FN2;
                }
            }
            if (bt == C::POPDBLSYM) { c->resume = b; return F_V_STORE; }
            if (bt == C::PRINT && b->int_arg2 == 'd') { c->resume = b; return F_PRINT_VARIABLE; }
            if (b && (is_arith(bt) || is_relop(bt))) {
                c->op_arg = static_cast<int>(bt);
                c->resume = b;
                if (is_arith(bt) && has_type(d, C::POPDBLSYM)) { c->resume = d; return F_V_ARITH_STORE; }
                if (bt == C::DBLADD) return F_V_ADD;
                if (bt == C::DBLMIN) return F_V_SUB;
                if (bt == C::DBLMUL) return F_V_MUL;
                if (branch(d)) { c->resume = d->next; return F_V_CMP_BR; }
                return F_V_CMP;
            }
            if (bt == C::FORINCREMENT && has_type(d, C::POPDBLSYM) && has_type(e, C::PUSHDBLSYM) &&
                has_type(e->next, C::FORCHECK) && branch(e->next->next)) {
                c->resume = e->next->next->next;
                return F_FOR_STEP;
            }
            break;
        case C::PUSHDBL:
            c->k = *static_cast<const double*>(c->payload);
            if (bt == C::PUSHDBLSYM && d && is_arith(dt)) {
                c->resume = d;
                return dt == C::DBLADD ? F_KV_ADD : dt == C::DBLMIN ? F_KV_SUB : F_KV_MUL;
            }
            if (bt == C::POPDBLSYM) { c->resume = b; return F_K_STORE; }
            if (bt == C::PRINT && b->int_arg2 == 'd') { c->resume = b; return F_PRINT_NUMBER; }
            if (b && (is_arith(bt) || (bt == C::DBLDIV && plain_divisor(c)) || is_relop(bt))) {
                c->op_arg = static_cast<int>(bt);
                c->resume = b;
                if (bt == C::DBLADD) return F_K_ADD;
                if (bt == C::DBLMIN) return F_K_SUB;
                if (bt == C::DBLMUL) return F_K_MUL;
                if (bt == C::DBLDIV) return F_K_DIV;
                if (branch(d)) { c->resume = d->next; return F_K_CMP_BR; }
                return F_K_CMP;
            }
            break;
        case C::DBLADD: case C::DBLMIN: case C::DBLMUL:
            if (bt == C::POPDBLSYM) {
                c->op_arg = static_cast<int>(c->type);
                c->resume = b;
                return F_ARITH_STORE;
            }
            break;
        case C::LT: case C::GT: case C::LE: case C::GE: case C::EQ: case C::NE:
            if (branch(b)) {
                c->op_arg = static_cast<int>(c->type);
                c->resume = d;
                return F_CMP_BR;
            }
            break;
        case C::SKIPONCE:
            if (is_goto(b)) { c->resume = b; return F_SKIPONCE_GOTO; }
            break;
        case C::QGOTO:
            if (ForPass* pass = for_pass(c)) {
                c->op_data = pass;
                return F_FOR_NEXT;
            }
            break;
        case C::PUSHFREE:
            if (uint16_t op = str_compare_op(c)) return op;
            if (int n = literal_or_variable_indices(c)) {
                c->op_arg = n;
                Command* access = c;
                for (int i = 0; i <= n; ++i) access = access->next;
                c->resume = access;
                return F_ARRAY_LOADN;
            }
            if (bt == C::PUSHDBLSYM && has_type(d, C::DOARRAY) && d->int_arg2 == 0) {
                c->resume = d;
                return F_ARRAY_LOAD1;
            }
            if (bt == C::PUSHDBLSYM && d && (dt == C::PUSHDBL || dt == C::PUSHDBLSYM) && has_type(e, C::DOARRAY) &&
                e->int_arg2 == 1) {
                c->resume = e;
                return F_ARRAY_STORE1;
            }
            break;
        case C::PUSHSTR:
            if (bt == C::PRINT && b->int_arg2 == 's') { c->resume = b; return F_PRINT_LITERAL; }
            if (uint16_t op = str_compare_op(c)) return op;
            break;
        case C::PUSHSTRSYM:
            if (uint16_t op = str_compare_op(c)) return op;
            if (Command* consumer = string_consumer(c)) {
                c->resume = consumer;
                if (consumer->deferred_from != c) {
                    consumer->deferred_from = c;
                    consumer->op = 0;
                }
                return F_STRSYM_DEFERRED;
            }
            break;
        case C::FUNCTION:
        case C::CONCAT:
            if (c->deferred_from && c->deferred_from->resume == c) {
                c->resume = c->next;
                if (c->type == C::CONCAT && has_type(c->next, C::POPSTRSYM) && same_name(c->next, c->deferred_from))
                    return F_STR_APPEND;
                return F_STR_CONSUME;
            }
            break;
        case C::PUSHSYMLIST:
            // Matched once: the records of a prologue never change, and the
            // body's commands keep pointing at it.
            if (!c->op_data) c->op_data = match_prologue(c);
            if (c->op_data) return F_ENTER;
            break;
        case C::CLEARREFS:
            if (!c->op_data) c->op_data = collect_chain(c);
            if (bt == C::POPSYMLIST && has_type(d, C::RETVAL) && has_type(e, C::RET_FROM_FUN)) {
                c->resume = d;
                return F_LEAVE;
            }
            break;
        default:
            break;
    }
    return c->plain;
}

static void derive(Command* c) {
    c->fnext = c->next ? skip_markers(c->next) : nullptr;
    c->plain = plain_op(c);
    // The chain of a CLEARREFS is owned by the record and kept; so is the
    // prologue match of a PUSHSYMLIST. Any other data is derived anew.
    if (c->type != C::CLEARREFS && c->type != C::PUSHSYMLIST && c->op_data) {
        free(c->op_data);
        c->op_data = nullptr;
    }
    c->op = c->plain == F_END_LIST || c->plain == F_SLOW ? c->plain : fused_op(c);
}

// Records filled since the last run: every jump target needs its fnext
// before anything jumps to it.
static Command* derived_root = nullptr;
static Command* derived_head = nullptr;

static void derive_new_records() {
    Command* from = derived_root == cmdroot && derived_head ? derived_head : cmdroot;
    for (Command* c = from; c; c = c->next) {
        derive(c);
        if (c == cmdhead) break;
    }
    derived_root = cmdroot;
    derived_head = cmdhead;
}

// ---- helpers of the operations

// The cell of a numeric variable record that is not cached: in the frame,
// or looked up.
static inline double* uncached_cell(Command* c) {
    if (Symbol* s = frame_symbol(c)) return &s->value;
    return number_cell(c);
}

// Out of line for most operations, which mostly find their cell cached:
// the hot loop stays small.
[[gnu::noinline]] static double* resolve_number(Command* c) { return uncached_cell(c); }

static inline double* cell_of(Command* c) {
    auto* cell = static_cast<double*>(c->cached_ref);
    return cell ? cell : resolve_number(c);
}

// cell_of with the frame looked at inline, for the few operations a small
// subroutine's body mostly runs on its parameters.
static inline double* frame_cell_of(Command* c) {
    auto* cell = static_cast<double*>(c->cached_ref);
    return cell ? cell : uncached_cell(c);
}

// The same for a string variable record.
static inline char** text_cell_of(Command* c) {
    auto** cell = static_cast<char**>(c->cached_ref);
    if (cell) return cell;
    if (Symbol* s = frame_symbol(c)) return reinterpret_cast<char**>(&s->data);
    return string_cell(c);
}

// Whether the supplied arguments of a call, the first at first and each
// further one above it, fit the parameters of p; if not, the prologue runs
// record by record and reports what is wrong.
static inline bool arguments_fit(const Prologue* p, const StackEntry* first, int supplied) {
    if (supplied > p->count) return false;
    for (int i = 0; i < supplied; ++i, first = first->above)
        if (first->kind != p->kind[i]) return false;
    return true;
}

// Pushes the frame of a call of p and binds its arguments, the first at
// first and each further one above it (upward) or below it; a missing one
// gets the default of its kind, as REQUIRE gives it.
static inline void enter_frame(Prologue* p, StackEntry* first, int supplied, bool upward) {
    clear_chain(p->clear);
    Symbol* slots = frame_slots(push_frame(&p->pool));
    slots[0].value = supplied;  // numparams
    StackEntry* arg = first;
    for (int i = 0; i < p->count; ++i) {
        Symbol& s = slots[i + 1];
        bool number = p->kind[i] == STACK_NUMBER;
        if (i < supplied) {
            if (number) {
                s.value = arg->value;
            } else {
                s.data = arg->text ? arg->text : my_strdup("");
                arg->text = nullptr;
            }
            arg = upward ? arg->above : arg->below;
        } else if (number) {
            s.value = 0.0;
        } else {
            s.data = my_strdup("");
        }
    }
}

// The text of a string operand where it is stored; false when it must be
// read the plain way (an array not resolved yet, an index out of range).
static inline bool operand_text(const StrOperand& o, const char** out) {
    switch (o.kind) {
        case 'l': {
            const char* t = static_cast<const char*>(o.rec->payload);
            *out = t ? t : "";
            return true;
        }
        case 'v': {
            char** cell = string_cell(o.rec);
            *out = *cell ? *cell : "";
            return true;
        }
        default: {
            auto* sym = static_cast<Symbol*>(o.access->cached_ref);
            auto* a = sym ? static_cast<Array*>(sym->data) : nullptr;
            if (!a || o.access->int_arg != 1 || a->dims != 1 || a->elem_type != 's') return false;
            double i = *cell_of(o.rec);
            if (!(i > -1.0 && i < a->bounds[0])) return false;
            const char* t = static_cast<char**>(a->elements)[static_cast<long>(i)];
            *out = t ? t : "";
            return true;
        }
    }
}

static inline bool compare(int type, double a, double b) {
    switch (static_cast<C>(type)) {
        case C::LT: return a < b;
        case C::GT: return a > b;
        case C::LE: return a <= b;
        case C::GE: return a >= b;
        case C::EQ: return a == b;
        default: return a != b;  // NE
    }
}

static inline double arith(int type, double a, double b) {
    switch (static_cast<C>(type)) {
        case C::DBLADD: return a + b;
        case C::DBLMIN: return a - b;
        case C::DBLMUL: return a * b;
        default: return a / b;  // DBLDIV, by a divisor checked when fusing
    }
}

static inline double function2(int code, double a, double b) {
    if (code == FN_MOD) return num_mod(a, b);
    if (code == FN_MIN) return num_min(a, b);
    return num_max(a, b);
}

// What push() does with the stale text of a slot it hands out again.
static inline void release_text(StackEntry* s) {
    switch (s->kind) {
        case STACK_STRING: case STACK_STRARRAYREF: case STACK_NUMARRAYREF: case STACK_LABEL: case STACK_GOTO:
            free(s->text);
            break;
        default:
            break;
    }
    s->text = nullptr;
}

// ---- the loop

bool run_fast(void* app) {
    static void* const operations[] = {
#define X(name) &&op_##name,
        FAST_OPERATIONS(X)
#undef X
    };
    if (derived_root != cmdroot || derived_head != cmdhead) derive_new_records();

    Command* pc = current;
    StackEntry* sp = stackhead;

// Stack operations on the local sp (the free slot above the top entry).
#define PUSH_SLOT(s)                                                       \
    do {                                                                   \
        s = sp;                                                            \
        if (s->above == nullptr) {                                         \
            stackhead = sp;                                                \
            s = push();                                                    \
            sp = stackhead;                                                \
        } else {                                                           \
            if (s->text != nullptr) release_text(s);                       \
            sp = s->above;                                                 \
        }                                                                  \
    } while (0)
#define PUSH_NUMBER(x)                                                     \
    do {                                                                   \
        double value_ = (x);                                               \
        StackEntry* slot_;                                                 \
        PUSH_SLOT(slot_);                                                  \
        slot_->kind = STACK_NUMBER;                                        \
        slot_->value = value_;                                             \
    } while (0)
#define IS_NUMBER(e) ((e) != nullptr && (e)->kind == STACK_NUMBER)
#ifdef JOV_FUZZ
// The fuzz build's step limit and refusals hold here as well.
#define DISPATCH()                   \
    do {                             \
        if (fuzz_refuse(pc)) {       \
            current = pc;            \
            stackhead = sp;          \
            return true;             \
        }                            \
        goto* operations[pc->op];    \
    } while (0)
#else
#define DISPATCH() goto* operations[pc->op]
#endif
#define NEXT()            \
    do {                  \
        pc = pc->fnext;   \
        DISPATCH();       \
    } while (0)
// Continues behind a jump target; current follows, so that an interrupt
// reports a line near the one running.
#define JUMP_TO(target)          \
    do {                         \
        pc = (target)->fnext;    \
        current = pc;            \
        DISPATCH();              \
    } while (0)
#define PLAIN() goto* operations[pc->plain]
// A handler of the record at pc, out of line.
#define CALL_OUT(call)     \
    do {                   \
        current = pc;      \
        stackhead = sp;    \
        call;              \
        pc = current;      \
        sp = stackhead;    \
    } while (0)
#define AFTER_OUT()                                                 \
    do {                                                            \
        if (endreason != 0 || infolevel >= DEBUG) goto leave_after; \
        NEXT();                                                     \
    } while (0)
#define OUT(call)       \
    do {                \
        CALL_OUT(call); \
        AFTER_OUT();    \
    } while (0)
// The GOTO of "condition, DECIDE, GOTO": taken when the condition is 0.
#define BRANCH(taken, jump)                                                    \
    do {                                                                       \
        Command* j_ = (jump);                                                  \
        if (!(taken)) {                                                        \
            pc = j_->fnext;                                                    \
            DISPATCH();                                                        \
        }                                                                      \
        if (j_->type == C::QGOTO) JUMP_TO(j_->cached_target);                  \
        pc = j_;                                                               \
        DISPATCH();                                                            \
    } while (0)

    DISPATCH();

op_RELINK:
    derive(pc);
    DISPATCH();

op_SLOW:
    current = pc;
    stackhead = sp;
    return false;

op_END_LIST:
    if (pc == cmdhead) {
        current = pc;
        stackhead = sp;
        return true;
    }
    goto op_SLOW;

op_NOP:
    NEXT();

op_END:
    endreason = 3;
    goto leave_after;

leave_after:
    current = pc->next;
    stackhead = sp;
    return true;

// ---- values

op_PUSHDBL:
    PUSH_NUMBER(*static_cast<const double*>(pc->payload));
    NEXT();

op_PUSHDBLSYM:
    PUSH_NUMBER(*frame_cell_of(pc));
    NEXT();

op_POPDBLSYM: {
    StackEntry* t = sp->below;
    if (!IS_NUMBER(t)) OUT(popdblsym(pc));
    *frame_cell_of(pc) = t->value;
    sp = t;
    NEXT();
}

op_PUSHSTR:
    OUT(pushstr(pc));
op_PUSHSTRSYM:
    OUT(pushstrsym(pc));
op_POPSTRSYM:
    OUT(popstrsym(pc));

op_POP: {
    StackEntry* t = sp->below;
    if (t == nullptr) OUT(pop(STACK_ANY));
    sp = t;
    NEXT();
}

op_PUSHFREE: {
    StackEntry* s;
    PUSH_SLOT(s);
    s->kind = STACK_FREE;
    NEXT();
}

// Two numbers on top become one; anything else goes to the handler slow.
#define BINARY_OR(slow, expression)                               \
    do {                                                          \
        StackEntry* b_ = sp->below;                               \
        StackEntry* a_ = b_ ? b_->below : nullptr;                \
        if (!IS_NUMBER(b_) || !IS_NUMBER(a_)) OUT(slow);          \
        double a = a_->value, b = b_->value;                      \
        a_->value = (expression);                                 \
        sp = b_;                                                  \
        NEXT();                                                   \
    } while (0)
#define BINARY(expression) BINARY_OR(dblbin(pc), expression)

op_ADD:
    BINARY(a + b);
op_SUB:
    BINARY(a - b);
op_MUL:
    BINARY(a * b);
op_DIV: {
    StackEntry* b_ = sp->below;
    if (!IS_NUMBER(b_) || std::fabs(b_->value) < DBL_MIN) OUT(dblbin(pc));
    StackEntry* a_ = b_->below;
    if (!IS_NUMBER(a_)) OUT(dblbin(pc));
    a_->value = a_->value / b_->value;
    sp = b_;
    NEXT();
}
op_DBLBIN:
    OUT(dblbin(pc));

op_CMP:
    BINARY_OR(dblrelop(pc), compare(static_cast<int>(pc->type), a, b) ? 1.0 : 0.0);

op_NEGATE:
    OUT(negate());
op_BOOLE:
    OUT(boole(pc));
op_STRRELOP:
    OUT(strrelop(pc));

// ---- flow

op_DECIDE: {
    StackEntry* t = sp->below;
    if (!IS_NUMBER(t)) OUT(decide());
    sp = t;
    if (t->value != 0) pc = pc->next;
    NEXT();
}

op_QGOTO:
    JUMP_TO(pc->cached_target);

op_QGOSUB: {
    StackEntry* s;
    PUSH_SLOT(s);
    s->kind = STACK_RETADD;
    s->command = pc;
    JUMP_TO(pc->cached_target);
}

op_QCALL: {
    Command* entry = pc->cached_target->fnext;
    if (entry->op == F_ENTER) {
        // The call and the prologue at once, without the reshuffle: the
        // arguments lie above the marker, the last on top, and the
        // marker's slot takes the return address.
        auto* p = static_cast<Prologue*>(entry->op_data);
        StackEntry* marker = sp->below;
        int supplied = 0;
        // Mostly every parameter has its argument.
        for (int i = p->count - 1; i >= 0 && marker->kind == p->kind[i]; --i, marker = marker->below) ++supplied;
        if (marker->kind != STACK_FREE) {
            supplied = 0;
            for (marker = sp->below; marker->kind != STACK_FREE && marker->kind != STACK_ROOT && supplied <= p->count;
                 marker = marker->below)
                ++supplied;
        }
        if (marker->kind == STACK_FREE && arguments_fit(p, marker->above, supplied)) {
            enter_frame(p, marker->above, supplied, true);
            marker->kind = STACK_RETADDCALL;
            marker->command = pc;
            sp = marker->above;
            current = entry;
            pc = p->resume;
            DISPATCH();
        }
    }
    StackEntry* s;
    PUSH_SLOT(s);
    s->kind = STACK_RETADDCALL;
    s->command = pc;
    stackhead = sp;
    reshufflestack(s);
    sp = stackhead;
    JUMP_TO(pc->cached_target);
}

op_JUMP:
    OUT(jump(pc));

op_RETURN: {
    StackEntry* t = sp->below;
    if (t == nullptr || t->kind != STACK_RETADD) OUT(myreturn(pc));
    sp = t;
    JUMP_TO(t->command);
}

op_RET_FROM_FUN: {
    StackEntry* t = sp->below;
    if (t == nullptr || t->kind != STACK_RETADDCALL) OUT(myreturn(pc));
    sp = t;
    JUMP_TO(t->command);
}

op_ANDSHORT:
op_ORSHORT: {
    StackEntry* t = sp->below;
    if (!IS_NUMBER(t)) OUT(logical_shortcut(pc));
    double left = t->value;
    bool decided = pc->type == C::ANDSHORT ? left == 0 : left != 0;
    if (!decided) {
        pc = pc->next;  // over the GOTO: the right operand is evaluated
        NEXT();
    }
    PUSH_NUMBER(left);
    NEXT();
}

op_SKIPONCE:
    if (pc->int_arg2) {
        pc->int_arg2 = 0;
        pc = pc->next;
    }
    NEXT();

op_SKIPONCE_GOTO: {
    Command* jump = pc->resume;
    if (pc->int_arg2) {
        pc->int_arg2 = 0;
        pc = jump->fnext;
        DISPATCH();
    }
    if (jump->type == C::QGOTO) JUMP_TO(jump->cached_target);
    pc = jump;
    DISPATCH();
}

op_RESETSKIPONCE:
    OUT(resetskiponce(pc));
op_STARTFOR:
    OUT(startfor());
op_FORINCREMENT:
    OUT(forincrement());
op_FORCHECK:
    OUT(forcheck());

op_FOR_STEP: {
    // PUSHDBLSYM v, FORINCREMENT, POPDBLSYM v, PUSHDBLSYM v, FORCHECK,
    // DECIDE, GOTO out of the loop; the stack holds step, end, start.
    StackEntry* step = sp->below;
    StackEntry* end = step ? step->below : nullptr;
    StackEntry* start = end ? end->below : nullptr;
    if (!IS_NUMBER(step) || !IS_NUMBER(end) || !IS_NUMBER(start)) PLAIN();
    Command* store = pc->next->next;
    Command* load = store->next;
    double v = *cell_of(pc) + step->value;
    *cell_of(store) = v;
    v = *cell_of(load);
    double s = start->value, e = end->value, st = step->value;
    bool inside = (s <= v && v <= e && st >= 0) || (e <= v && v <= s && st <= 0);
    sp = start;
    BRANCH(!inside, pc->resume);
}

// ---- fused arithmetic: V a variable, K a literal, on the stack otherwise

op_VV_ADD:
    PUSH_NUMBER(*cell_of(pc) + *cell_of(pc->next));
    pc = pc->resume;
    NEXT();
op_VV_SUB:
    PUSH_NUMBER(*cell_of(pc) - *cell_of(pc->next));
    pc = pc->resume;
    NEXT();
op_VV_MUL:
    PUSH_NUMBER(*cell_of(pc) * *cell_of(pc->next));
    pc = pc->resume;
    NEXT();
op_VK_ADD:
    PUSH_NUMBER(*frame_cell_of(pc) + pc->k);
    pc = pc->resume;
    NEXT();
op_VK_SUB:
    PUSH_NUMBER(*frame_cell_of(pc) - pc->k);
    pc = pc->resume;
    NEXT();
op_VK_MUL:
    PUSH_NUMBER(*cell_of(pc) * pc->k);
    pc = pc->resume;
    NEXT();
op_VK_DIV:
    PUSH_NUMBER(*cell_of(pc) / pc->k);
    pc = pc->resume;
    NEXT();
op_KV_ADD:
    PUSH_NUMBER(pc->k + *cell_of(pc->next));
    pc = pc->resume;
    NEXT();
op_KV_SUB:
    PUSH_NUMBER(pc->k - *cell_of(pc->next));
    pc = pc->resume;
    NEXT();
op_KV_MUL:
    PUSH_NUMBER(pc->k * *cell_of(pc->next));
    pc = pc->resume;
    NEXT();

#define TOP_WITH(expression)                         \
    do {                                             \
        StackEntry* t_ = sp->below;                  \
        if (!IS_NUMBER(t_)) PLAIN();                 \
        double a = t_->value;                        \
        t_->value = (expression);                    \
        pc = pc->resume;                             \
        NEXT();                                      \
    } while (0)

op_V_ADD:
    TOP_WITH(a + *cell_of(pc));
op_V_SUB:
    TOP_WITH(a - *cell_of(pc));
op_V_MUL:
    TOP_WITH(a * *cell_of(pc));
op_K_ADD:
    TOP_WITH(a + pc->k);
op_K_SUB:
    TOP_WITH(a - pc->k);
op_K_MUL:
    TOP_WITH(a * pc->k);
op_K_DIV:
    TOP_WITH(a / pc->k);

op_V_STORE: {
    double v = *cell_of(pc);
    *cell_of(pc->resume) = v;
    pc = pc->resume;
    NEXT();
}
op_K_STORE:
    *cell_of(pc->resume) = pc->k;
    pc = pc->resume;
    NEXT();
op_VK_ADD_STORE: {
    double v = *cell_of(pc) + pc->k;
    *cell_of(pc->resume) = v;
    pc = pc->resume;
    NEXT();
}
op_VK_SUB_STORE: {
    double v = *cell_of(pc) - pc->k;
    *cell_of(pc->resume) = v;
    pc = pc->resume;
    NEXT();
}
op_VK_ARITH_STORE: {
    double v = arith(pc->op_arg, *cell_of(pc), pc->k);
    *cell_of(pc->resume) = v;
    pc = pc->resume;
    NEXT();
}
op_VV_ADD_STORE: {
    double a = *cell_of(pc);
    double v = a + *cell_of(pc->next);
    *cell_of(pc->resume) = v;
    pc = pc->resume;
    NEXT();
}
op_V_ARITH_STORE: {
    StackEntry* t = sp->below;
    if (!IS_NUMBER(t)) PLAIN();
    double v = arith(pc->op_arg, t->value, *cell_of(pc));
    *cell_of(pc->resume) = v;
    sp = t;
    pc = pc->resume;
    NEXT();
}
op_ARITH_STORE: {
    StackEntry* b_ = sp->below;
    StackEntry* a_ = b_ ? b_->below : nullptr;
    if (!IS_NUMBER(b_) || !IS_NUMBER(a_)) PLAIN();
    *cell_of(pc->resume) = arith(pc->op_arg, a_->value, b_->value);
    sp = a_;
    pc = pc->resume;
    NEXT();
}

// ---- fused comparisons, pushing their verdict or branching on it

op_VV_CMP:
    PUSH_NUMBER(compare(pc->op_arg, *cell_of(pc), *cell_of(pc->next)) ? 1.0 : 0.0);
    pc = pc->resume;
    NEXT();
op_VK_CMP:
    PUSH_NUMBER(compare(pc->op_arg, *cell_of(pc), pc->k) ? 1.0 : 0.0);
    pc = pc->resume;
    NEXT();
op_V_CMP:
    TOP_WITH(compare(pc->op_arg, a, *cell_of(pc)) ? 1.0 : 0.0);
op_K_CMP:
    TOP_WITH(compare(pc->op_arg, a, pc->k) ? 1.0 : 0.0);

op_VV_CMP_BR: {
    double a = *cell_of(pc);
    BRANCH(!compare(pc->op_arg, a, *cell_of(pc->next)), pc->resume);
}
op_VK_CMP_BR:
    BRANCH(!compare(pc->op_arg, *frame_cell_of(pc), pc->k), pc->resume);
op_V_CMP_BR: {
    StackEntry* t = sp->below;
    if (!IS_NUMBER(t)) PLAIN();
    sp = t;
    BRANCH(!compare(pc->op_arg, t->value, *cell_of(pc)), pc->resume);
}
op_K_CMP_BR: {
    StackEntry* t = sp->below;
    if (!IS_NUMBER(t)) PLAIN();
    sp = t;
    BRANCH(!compare(pc->op_arg, t->value, pc->k), pc->resume);
}
op_CMP_BR: {
    StackEntry* b_ = sp->below;
    StackEntry* a_ = b_ ? b_->below : nullptr;
    if (!IS_NUMBER(b_) || !IS_NUMBER(a_)) PLAIN();
    sp = a_;
    BRANCH(!compare(pc->op_arg, a_->value, b_->value), pc->resume);
}

op_VK_FN2:
    PUSH_NUMBER(function2(pc->op_arg, *cell_of(pc), pc->k));
    pc = pc->resume;
    NEXT();

// ---- arrays: PUSHFREE, PUSHDBLSYM i[, value], DOARRAY of one index

op_ARRAY_LOAD1: {
    Command* access = pc->resume;
    Array* a = numeric_vector(access);
    if (!a) PLAIN();
    double i = *cell_of(pc->next);
    if (!(i > -1.0 && i < a->bounds[0])) PLAIN();
    PUSH_NUMBER(static_cast<double*>(a->elements)[static_cast<long>(i)]);
    pc = access;
    NEXT();
}

op_ARRAY_STORE1: {
    Command* access = pc->resume;
    Array* a = numeric_vector(access);
    if (!a) PLAIN();
    Command* index = pc->next;
    Command* value = index->next;
    double i = *cell_of(index);
    if (!(i > -1.0 && i < a->bounds[0])) PLAIN();
    double v = value->type == C::PUSHDBL ? *static_cast<const double*>(value->payload) : *cell_of(value);
    static_cast<double*>(a->elements)[static_cast<long>(i)] = v;
    pc = access;
    NEXT();
}

op_ARRAY_LOADN: {
    // PUSHFREE, n literal or variable indices, DOARRAY: the element read
    // straight from the array; anything unusual takes the plain path.
    Command* access = pc->resume;
    auto* sym = static_cast<Symbol*>(access->cached_ref);
    auto* a = sym ? static_cast<Array*>(sym->data) : nullptr;
    const int n = pc->op_arg;
    if (!a || access->int_arg != n || a->dims != n || a->elem_type != 'd') PLAIN();
    // The last index written is the fastest-moving one (bounds[0]).
    long off = 0, stride = 1;
    Command* index = access->prev;
    for (int k = 0; k < n; ++k, index = index->prev) {
        double i = index->type == C::PUSHDBL ? *static_cast<const double*>(index->payload) : *cell_of(index);
        if (!(i > -1.0 && i < a->bounds[k])) PLAIN();
        off += static_cast<long>(i) * stride;
        stride *= a->bounds[k];
    }
    PUSH_NUMBER(static_cast<double*>(a->elements)[off]);
    pc = access;
    NEXT();
}

// ---- strings compared where they are stored

op_STR_CMP:
op_STR_CMP_BR: {
    auto* compare = static_cast<StrCompare*>(pc->op_data);
    const char* a;
    const char* b;
    if (!operand_text(compare->a, &a) || !operand_text(compare->b, &b)) PLAIN();
    int order = strcmp(a, b);  // unsigned bytes, as the plain comparison
    bool r;
    switch (compare->relop->type) {
        case C::STREQ: r = order == 0; break;
        case C::STRNE: r = order != 0; break;
        case C::STRLT: r = order < 0; break;
        case C::STRLE: r = order <= 0; break;
        case C::STRGT: r = order > 0; break;
        default: r = order >= 0; break;
    }
    if (pc->op == F_STR_CMP_BR) BRANCH(!r, pc->resume);
    PUSH_NUMBER(r ? 1.0 : 0.0);
    pc = pc->resume;
    NEXT();
}

// ---- FOR: the closing GOTO runs the next pass

op_FOR_NEXT: {
    // What the loop's top, SKIPONCE, the increment, FORCHECK and DECIDE do
    // one by one, without the stack: the bounds read anew, the variable
    // stepped and stored, then the test against the current start and end.
    auto* pass = static_cast<ForPass*>(pc->op_data);
    if (pass->skip->int_arg2) PLAIN();
    auto value = [](Command* r) {
        return r->type == C::PUSHDBL ? *static_cast<const double*>(r->payload) : *cell_of(r);
    };
    double s = value(pass->start), e = value(pass->end), st = value(pass->step);
    *cell_of(pass->store) = *cell_of(pass->variable) + st;
    double v = *cell_of(pass->load);
    bool inside = (s <= v && v <= e && st >= 0) || (e <= v && v <= s && st <= 0);
    current = pc;
    BRANCH(!inside, pass->exit);
}

// ---- symbols and subroutines

op_CLEARREFS:
    clear_chain(pc);
    NEXT();

op_PUSHSYMLIST:
    pushsymlist();
    NEXT();
op_POPSYMLIST:
    popsymlist();
    NEXT();
op_RETVAL:
    OUT(retval(pc));

op_ENTER: {
    auto* p = static_cast<Prologue*>(pc->op_data);
    // After the call's reshuffle the arguments lie above the marker, the
    // first on top.
    int supplied = 0;
    StackEntry* e = sp->below;
    for (; e && e->kind != STACK_FREE; e = e->below) {
        if (e->kind == STACK_ROOT || supplied == p->count || e->kind != p->kind[supplied]) PLAIN();
        ++supplied;
    }
    if (!e) PLAIN();
    enter_frame(p, sp->below, supplied, false);
    sp = e;  // the marker goes as well
    pc = p->resume;
    DISPATCH();
}

op_LEAVE: {
    // CLEARREFS, POPSYMLIST, RETVAL, RET_FROM_FUN
    clear_chain(pc);
    if (symhead->pool)
        pop_frame(false);
    else
        popsymlist();
    Command* rv = pc->resume;
    pc = rv;
    int supplied = rv->int_arg, expected = rv->int_arg2;
    StackEntry* t = sp->below;
    if (supplied != expected) {
        if (supplied != 0 || t == nullptr || t == stackroot || t->kind != STACK_RETADDCALL) PLAIN();
        // The default result takes the return address's place.
        Command* call = t->command;
        t->command = nullptr;
        t->value = 0.0;
        if (expected == 2) {
            t->kind = STACK_STRING;
            t->text = my_strdup("");
        } else {
            t->kind = STACK_NUMBER;
        }
        JUMP_TO(call);
    }
    // The value on top (there is a slot above the root entry at least),
    // and the return address below it.
    if (t == stackroot) PLAIN();
    StackEntry* r = t->below;
    if (r->kind != STACK_RETADDCALL) PLAIN();
    Command* call = r->command;
    r->kind = t->kind;
    r->text = t->text;
    r->value = t->value;
    t->text = nullptr;  // moved down with the value: t is free now
    sp = t;
    JUMP_TO(call);
}

op_STRSYM_DEFERRED: {
    text_cell_of(pc);  // resolved now, read by the consumer
    StackEntry* e;
    PUSH_SLOT(e);
    e->kind = STACK_STRING;
    memcpy(&e->value, &PLACEHOLDER_BITS, sizeof e->value);
    NEXT();
}

op_STR_CONSUME: {
    // The consumer's arguments above the placeholder, the last on top.
    Command* source = pc->deferred_from;
    int count = pc->type == C::CONCAT ? 2 : function_arguments(pc->int_arg);
    StackEntry* arg[3];
    StackEntry* e = sp;
    for (int i = count - 1; i >= 0; --i) {
        arg[i] = e = e->below;
        if (!e) PLAIN();
    }
    if (!is_placeholder(arg[0])) PLAIN();
    char** cell = text_cell_of(source);
    for (int i = 1; i < count; ++i)
        if (arg[i]->kind != argument_kind(pc, i)) PLAIN();
    const char* s = *cell ? *cell : "";
    auto len = static_cast<int64_t>(known_length(cell));
    sp = arg[0];
    if (pc->type == C::CONCAT) {
        const char* t = arg[1]->text ? arg[1]->text : "";
        size_t tlen = strlen(t);
        auto* r = static_cast<char*>(my_malloc(static_cast<size_t>(len) + tlen + 1));
        memcpy(r, s, static_cast<size_t>(len));
        memcpy(r + len, t, tlen + 1);
        StackEntry* out;
        PUSH_SLOT(out);
        out->kind = STACK_STRING;
        out->text = r;
        NEXT();
    }
    double number = 0;
    char* text = nullptr;
    switch (pc->int_arg) {
        case FN_LEN: number = static_cast<double>(len); break;
        case FN_ASC: number = static_cast<unsigned char>(s[0]); break;
        case FN_LEFT: text = from_to(s, len, 0, int64_t{truncate_int(arg[1]->value)} - 1); break;
        case FN_RIGHT: text = from_to(s, len, len - truncate_int(arg[1]->value), len - 1); break;
        case FN_MID2: text = from_to(s, len, int64_t{truncate_int(arg[1]->value)} - 1, len); break;
        case FN_MID: {
            int64_t p = truncate_int(arg[1]->value), n = truncate_int(arg[2]->value);
            text = from_to(s, len, p - 1, p + n - 2);
            break;
        }
        case FN_INSTR: number = string_instr(s, arg[1]->text ? arg[1]->text : "", 0, false); break;
        default:  // FN_INSTR3
            number = string_instr(s, arg[1]->text ? arg[1]->text : "", truncate_int(arg[2]->value), true);
            break;
    }
    if (text) {
        StackEntry* out;
        PUSH_SLOT(out);
        out->kind = STACK_STRING;
        out->text = text;
    } else {
        PUSH_NUMBER(number);
    }
    NEXT();
}

op_STR_APPEND: {
    // CONCAT onto the placeholder, then POPSTRSYM of the same variable.
    Command* source = pc->deferred_from;
    Command* store = pc->next;
    StackEntry* right = sp->below;
    StackEntry* left = right ? right->below : nullptr;
    if (!left || !is_placeholder(left) || right->kind != STACK_STRING) PLAIN();
    char** cell = text_cell_of(source);
    if (string_cell(store) != cell) goto op_STR_CONSUME;
    const char* t = right->text ? right->text : "";
    append_in_place(cell, t, strlen(t));
    sp = left;
    pc = store;
    NEXT();
}

op_FUNCTION:
    OUT(function(pc, app));
op_DOARRAY:
    OUT(doarray(pc));
op_FUNCTION_OR_ARRAY:
    // The rewritten record runs next, as in run_it.
    CALL_OUT(function_or_array(pc));
    if (endreason != 0 || infolevel >= DEBUG) {
        current = pc;
        stackhead = sp;
        return true;
    }
    DISPATCH();
op_CONCAT:
    OUT(concat());

// ---- output

op_PRINT:
    OUT(print(pc));
// PUSHSTR, PUSHDBL or PUSHDBLSYM, then PRINT of that item. The PRINT's
// record is the one a failure is reported at.
op_PRINT_LITERAL:
    pc = pc->resume;
    OUT(print_text(static_cast<const char*>(pc->prev->payload)));
op_PRINT_NUMBER:
    pc = pc->resume;
    OUT(print_number(pc->prev->k));
op_PRINT_VARIABLE: {
    double x = *cell_of(pc);
    pc = pc->resume;
    OUT(print_number(x));
}
op_ONESTRING:
    OUT(onestring(static_cast<const char*>(pc->payload)));
op_PUSHSTREAM:
    OUT(push_switch(pc));
op_POPSTREAM:
    OUT(pop_switch());
op_COLOUR:
    OUT(colour(pc));
}
