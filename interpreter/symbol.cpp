// Symbols and scopes: the global list, one list per active subroutine call,
// the lookup, the variable-access commands and the parameter commands.
#include "interpreter/symbol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/array.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"

SymbolList* symroot = nullptr;
SymbolList* symhead = nullptr;

// ---- records
// Symbol and list records are recycled through free lists, so a subroutine
// call allocates nothing but the strings it stores.

static Symbol* free_symbols = nullptr;
static SymbolList* free_lists = nullptr;

static Symbol* new_symbol_record() {
    // Handed out from the block in order: a program with few variables
    // touches (and faults in) only the first records of it.
    static Symbol* block = nullptr;
    static int left = 0;
    if (Symbol* s = free_symbols) {
        free_symbols = s->next;
        return s;
    }
    if (left == 0) {
        constexpr int per_block = 256;
        block = static_cast<Symbol*>(my_malloc(per_block * sizeof(Symbol)));
        left = per_block;
    }
    --left;
    return block++;
}

static void recycle_symbol(Symbol* s) {
    s->next = free_symbols;
    free_symbols = s;
}

static SymbolList* new_list() {
    SymbolList* l = free_lists;
    if (l)
        free_lists = l->older;
    else
        l = static_cast<SymbolList*>(my_malloc(sizeof(SymbolList)));
    l->first = l->last = nullptr;
    l->newer = l->older = nullptr;
    l->pool = nullptr;
    return l;
}

static inline unsigned name_hash(const char* name) {
    unsigned h = 2166136261u;  // FNV-1a
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = (h ^ *p) * 16777619u;
    return h;
}

// Hash of a Command's own name. Those names keep their address and text for
// the whole run, so the hash is remembered by address.
static unsigned command_name_hash(const char* name) {
    struct Memo { const char* name; unsigned hash; };
    static Memo memo[1024];
    Memo& m = memo[(reinterpret_cast<uintptr_t>(name) >> 3) & 1023];
    if (m.name != name) {
        m.name = name;
        m.hash = name_hash(name);
    }
    return m.hash;
}

static void fill_symbol(Symbol* s, int type, const char* name, bool borrow, unsigned hash) {
    s->type = type;
    s->link = nullptr;
    s->next = nullptr;
    s->name = borrow ? const_cast<char*>(name) : my_strdup(name);
    s->borrowed = borrow;
    s->hash = hash;
    s->data = nullptr;
    s->value = 0.0;
    s->length_known = false;
    s->lent = false;
}

static Symbol* make_symbol(int type, const char* name, bool borrow, unsigned hash) {
    Symbol* s = new_symbol_record();
    fill_symbol(s, type, name, borrow, hash);
    return s;
}

Symbol* create_symbol(int type, const char* name) {
    if (name == nullptr) name = "";
    return make_symbol(type, name, false, name_hash(name));
}

static void append(SymbolList* list, Symbol* s) {
    if (list->last)
        list->last->next = s;
    else
        list->first = s;
    list->last = s;
}

void init_symbols() {
    symroot = symhead = new_list();
}

// ---- lookup

static inline const char* array_suffix(int type) { return type == SYM_ARRAY ? "()" : ""; }

static inline Symbol* find_in(const SymbolList* list, const char* name, unsigned hash, int type, int& compared) {
    for (Symbol* s = list->first; s; s = s->next) {
        ++compared;
        if (s->hash == hash && s->type == type && strcmp(s->name, name) == 0) return s;
    }
    return nullptr;
}

// What a lookup that found s returns: the symbol it stands for.
static Symbol* found(Symbol* s, int compared, int lists) {
    if (infolevel >= DEBUG) {
        if (s->link)
            errorf(DEBUG, M_FOUND_SYMBOL_LINKED, s->name, array_suffix(s->type), s->link->name, compared, lists);
        else
            errorf(DEBUG, M_FOUND_SYMBOL, s->name, array_suffix(s->type), compared, lists);
    }
    return s->link ? s->link : s;
}

// Appends a new symbol to list; created is the debug text (local or global).
static Symbol* create_in(SymbolList* list, const char* name, unsigned hash, int type, bool borrow,
                         const char* created) {
    Symbol* s = make_symbol(type, name, borrow, hash);
    append(list, s);
    if (infolevel >= DEBUG) errorf(DEBUG, created, s->name, array_suffix(type));
    return s;
}

// The lookup of get_sym. With borrow set, a created symbol refers to name
// instead of copying it; only callers whose name lives for the whole run
// (a Command's own name) may ask for that.
static Symbol* lookup(const char* name, int type, int mode, bool borrow) {
    if (name == nullptr) name = "";
    unsigned hash = borrow ? command_name_hash(name) : name_hash(name);
    SymbolList* list = symhead;
    if (mode == 1 && list->older) list = list->older;
    int compared = 0, lists = 0;
    for (;;) {
        ++lists;
        if (Symbol* s = find_in(list, name, hash, type, compared)) return found(s, compared, lists);
        if (mode == 4 || mode == 2 || list == symroot) break;
        list = symroot;
    }
    if (mode == 2) return create_in(symhead, name, hash, type, borrow, M_CREATED_LOCAL);
    if (mode == 3) return create_in(symroot, name, hash, type, borrow, M_CREATED_GLOBAL);
    return nullptr;
}

Symbol* get_sym(const char* name, int type, int mode) { return lookup(name, type, mode, false); }

void link_symbols(Symbol* s, Symbol* target) { s->link = target; }

// ---- scopes

void pushsymlist() {
    SymbolList* l = new_list();
    l->older = symhead;
    symhead->newer = l;
    symhead = l;
}

// Releases a symbol of a dropped list and its record.
static void drop_symbol(Symbol* s, bool debug) {
    if (debug || s->link || s->type != SYM_NUMBER || !s->borrowed) {
        freesym(s);
    } else {
        // A local number named by its command owns nothing.
        s->data = nullptr;
        s->name = nullptr;
        s->borrowed = false;
    }
    recycle_symbol(s);
}

void popsymlist() {
    SymbolList* list = symhead;
    // The global list lives until the end, even if a jump out of a
    // subroutine body has unbalanced the scopes.
    if (list == nullptr || list == symroot) return;
    if (list->pool) {
        pop_frame(infolevel >= DEBUG);
        return;
    }
    int count = 0;
    bool debug = infolevel >= DEBUG;
    for (Symbol* s = list->first; s;) {
        Symbol* next = s->next;
        drop_symbol(s, debug);
        s = next;
        ++count;
    }
    if (infolevel >= DEBUG) errorf(DEBUG, M_REMOVED_SYMLIST, count);
    symhead = list->older;
    symhead->newer = nullptr;
    list->older = free_lists;
    free_lists = list;
}

void freesym(Symbol* s) {
    bool debug = infolevel >= DEBUG;
    if (s->link) {
        if (debug) errorf(DEBUG, M_REMOVING_LINKED, s->name);
    } else {
        switch (s->type) {
            case SYM_STRING:
                if (debug) errorf(DEBUG, M_REMOVING_STRING, s->name);
                free(s->data);
                break;
            case SYM_ARRAY:
                if (debug) errorf(DEBUG, M_REMOVING_ARRAY, s->name);
                free_array(static_cast<Array*>(s->data));
                break;
            case SYM_NUMBER:
                if (debug) errorf(DEBUG, M_REMOVING_NUMBER, s->name);
                break;
            default: break;
        }
    }
    s->data = nullptr;
    s->link = nullptr;
    s->length_known = false;
    s->lent = false;
    if (!s->borrowed) free(s->name);
    s->name = nullptr;
    s->borrowed = false;
}

// ---- frames

SymbolList* new_frame(FramePool* pool) {
    auto* f = static_cast<SymbolList*>(my_malloc(sizeof(SymbolList) + sizeof(Symbol) * pool->count));
    Symbol* slots = frame_slots(f);
    for (int i = 0; i < pool->count; ++i) {
        const FramePool::Slot& slot = pool->slot[i];
        fill_symbol(&slots[i], slot.type, slot.name, true, slot.hash);
        if (i) slots[i - 1].next = &slots[i];
    }
    f->first = slots;
    f->last = &slots[pool->count - 1];
    f->newer = f->older = nullptr;
    f->pool = pool;
    ++pool->made;
    return f;
}

void trim_frames(FramePool* pool) {
    SymbolList* keep = pool->spare;
    for (int i = 1; i < FramePool::KEPT && keep; ++i) keep = keep->older;
    if (!keep) return;
    // Spare frames own nothing but themselves.
    for (SymbolList* f = keep->older; f;) {
        SymbolList* older = f->older;
        free(f);
        --pool->made;
        f = older;
    }
    keep->older = nullptr;
}

void release_frame(SymbolList* f, bool debug) {
    Symbol* slots = frame_slots(f);
    Symbol* own_last = &slots[f->pool->count - 1];
    auto own = [&](const Symbol* s) {
        auto at = reinterpret_cast<uintptr_t>(s);
        return at >= reinterpret_cast<uintptr_t>(slots) && at <= reinterpret_cast<uintptr_t>(own_last);
    };
    int count = 0;
    for (Symbol* s = slots; s; ++count) {
        Symbol* next = s->next;
        if (!own(s)) {
            drop_symbol(s, debug);
        } else {
            if (debug || s->type == SYM_STRING) {
                // Released as any symbol, but its name stays the frame's.
                char* name = s->name;
                freesym(s);
                s->name = name;
                s->borrowed = true;
            }
            s->value = 0.0;
        }
        s = next;
    }
    own_last->next = nullptr;
    f->last = own_last;
    if (debug) errorf(DEBUG, M_REMOVED_SYMLIST, count);
}

void release_texts(SymbolList* f) {
    Symbol* slots = frame_slots(f);
    for (int i = 1; i < f->pool->count; ++i) {
        Symbol& s = slots[i];
        if (s.type == SYM_STRING) {
            free(s.data);
            s.data = nullptr;
            s.length_known = false;
            s.lent = false;
        } else {
            s.value = 0.0;
        }
    }
}

// ---- names

const char* dotify(const char* name, int add_sub) {
    static std::string buffer;
    if (name == nullptr) name = "";
    std::string r;
    if (strchr(name, '.')) {
        r = name;
    } else {
        r = currlib && currlib->name ? currlib->name : "main";
        r += '.';
        r += name;
    }
    if (add_sub && !strchr(name, '@') && current_function) {
        r += '@';
        r += current_function;
    }
    buffer = std::move(r);
    return buffer.c_str();
}

const char* strip(const char* name) {
    static std::string buffer;
    if (name == nullptr) name = "";
    if (infolevel >= DEBUG) {
        buffer = name;
    } else {
        const char* dot = strchr(name, '.');
        const char* start = dot ? dot + 1 : name;
        buffer.assign(start, strcspn(start, "@"));
    }
    return buffer.c_str();
}

// ---- creators

void create_makelocal(const char* name, int type) {
    add_command(CommandType::MAKELOCAL, name)->int_arg = type;
}

void create_makestatic(const char* name, int type) {
    add_command(CommandType::MAKESTATIC, name)->int_arg = type;
}

void create_arraylink(const char* name, int kind) {
    Command* cmd = add_command(CommandType::ARRAYLINK, name);
    cmd->payload = current_function ? my_strdup(current_function) : nullptr;
    cmd->int_arg = kind;
}

void create_pusharrayref(const char* name, int kind) {
    add_command(CommandType::PUSHARRAYREF, name)->int_arg = kind;
}

void create_require(int kind) { add_command(CommandType::REQUIRE, nullptr)->int_arg = kind; }

void create_numparam() { add_command(CommandType::NUMPARAM, dotify("numparams", 0)); }

// ---- variable access
// The first execution (after a CLEARREFS) resolves the symbol and caches the
// address of its value cell; later executions use the cell directly. A
// record that names a symbol of a frame (frame_owner) is never cached: the
// CLEARREFS records leave it out.

// frame_symbol, below the debug level: the trace shows the lookup.
static inline Symbol* traced_frame_symbol(const Command* cmd) {
    return infolevel < DEBUG ? frame_symbol(cmd) : nullptr;
}

double* number_cell(Command* cmd) {
    auto* cell = static_cast<double*>(cmd->cached_ref);
    if (cell == nullptr) {
        if (Symbol* s = traced_frame_symbol(cmd)) return &s->value;
        cell = &lookup(cmd->name, SYM_NUMBER, 3, true)->value;
        if (!cmd->frame_owner) cmd->cached_ref = cell;
    }
    return cell;
}

char** string_cell(Command* cmd) {
    auto** cell = static_cast<char**>(cmd->cached_ref);
    if (cell == nullptr) {
        if (Symbol* s = traced_frame_symbol(cmd)) return reinterpret_cast<char**>(&s->data);
        cell = reinterpret_cast<char**>(&lookup(cmd->name, SYM_STRING, 3, true)->data);
        if (!cmd->frame_owner) cmd->cached_ref = cell;
    }
    return cell;
}

void pushdblsym(Command* cmd) { quick_push_number(*number_cell(cmd)); }

void popdblsym(Command* cmd) {
    double* cell = number_cell(cmd);
    *cell = quick_pop(STACK_NUMBER)->value;
}

void pushstrsym(Command* cmd) {
    const char* value = *string_cell(cmd);
    push_string_copy(value ? value : "");
}

void popstrsym(Command* cmd) {
    if (cmd->name == nullptr) return;
    char** cell = string_cell(cmd);
    StackEntry* e = quick_pop(STACK_STRING);
    // Take the popped string over instead of copying it.
    char* value = e->text ? e->text : my_strdup("");
    e->text = nullptr;
    free(*cell);
    *cell = value;
    Symbol* sym = symbol_of_cell(cell);
    sym->length_known = false;
    sym->lent = false;
}

void pushstrptr(Command* cmd) {
    char** cell = string_cell(cmd);
    if (*cell == nullptr) *cell = my_strdup("");
    // The consumer may change the value in place.
    Symbol* sym = symbol_of_cell(cell);
    sym->length_known = false;
    sym->lent = true;
    StackEntry* s = quick_push();
    s->kind = STACK_STRING;
    s->text = *cell;  // borrowed: the consumer clears it
}

// ---- declarations inside subroutines

unsigned symbol_name_hash(const char* name) { return command_name_hash(name); }

void makelocal(Command* cmd) {
    const char* name = cmd->name ? cmd->name : "";
    unsigned hash = command_name_hash(name);
    int compared = 0;
    if (Symbol* s = find_in(symhead, name, hash, cmd->int_arg, compared)) {
        found(s, compared, 1);
        errorf(ERROR, M_LOCAL_DEFINED, strip(name));
        return;
    }
    create_in(symhead, name, hash, cmd->int_arg, true, M_CREATED_LOCAL);
}

// The plain name of a static variable (its storage name cut at "@"), made
// once per record and kept in payload for the whole run.
static const char* static_plain_name(Command* cmd) {
    if (cmd->payload == nullptr) {
        const char* name = cmd->name ? cmd->name : "";
        size_t n = strcspn(name, "@");
        char* plain = static_cast<char*>(my_malloc(n + 1));
        memcpy(plain, name, n);
        plain[n] = '\0';
        cmd->payload = plain;
    }
    return static_cast<const char*>(cmd->payload);
}

void makestatic(Command* cmd) {
    const char* plain = static_plain_name(cmd);
    unsigned hash = command_name_hash(plain);
    int type = cmd->int_arg;
    int compared = 0;
    if (Symbol* s = find_in(symhead, plain, hash, type, compared)) {
        found(s, compared, 1);
        errorf(ERROR, M_STATIC_DEFINED, strip(plain));
        return;
    }
    Symbol* storage = lookup(cmd->name, type, 3, true);
    Symbol* local = create_in(symhead, plain, hash, type, true, M_CREATED_LOCAL);
    link_symbols(local, storage);
    if (infolevel >= DEBUG) errorf(DEBUG, M_LINKING_SYMBOL, local->name, storage->name);
}

// Entries between the top and the nearest argument-list marker.
static int entries_above_marker() {
    int n = 0;
    for (StackEntry* e = stackhead->below; e && e != stackroot && e->kind != STACK_FREE; e = e->below) ++n;
    return n;
}

void numparam(Command* cmd) {
    lookup(cmd->name, SYM_NUMBER, 2, true)->value = entries_above_marker();
}

static const char* kind_word(uint32_t kind) {
    switch (kind) {
        case STACK_STRING: return "string";
        case STACK_NUMBER: return "number";
        case STACK_STRARRAYREF: return "string array";
        case STACK_NUMARRAYREF: return "numeric array";
        case STACK_FREE: return "nothing";
        default: return "something strange";
    }
}

void require(Command* cmd) {
    auto expected = static_cast<uint32_t>(cmd->int_arg);
    StackEntry* top = stackhead == stackroot ? nullptr : stackhead->below;
    uint32_t kind = top ? top->kind : STACK_ROOT;
    if (kind == expected) return;
    if (kind == STACK_FREE) {
        // A missing trailing argument gets the default of its kind.
        StackEntry* s = quick_push();
        s->kind = expected;
        s->value = 0.0;
        if (expected == STACK_STRING) s->text = my_strdup("");
        return;
    }
    errorf(ERROR, M_INVALID_CALL, kind_word(expected), kind_word(kind));
}

void arraylink(Command* cmd) {
    const char* param = cmd->name ? cmd->name : "";
    unsigned hash = command_name_hash(param);
    int compared = 0;
    if (Symbol* s = find_in(symhead, param, hash, SYM_ARRAY, compared)) {
        found(s, compared, 1);
        errorf(ERROR, M_ARRAY_PARAM_DEFINED, strip(param));
        return;
    }
    StackEntry* ref = pop(cmd->int_arg);
    Symbol* target = ref->text ? get_sym(ref->text, SYM_ARRAY, 1) : nullptr;
    Symbol* local = create_in(symhead, param, hash, SYM_ARRAY, true, M_CREATED_LOCAL);
    auto* array = target ? static_cast<Array*>(target->data) : nullptr;
    if (array && array->dims > 0) {
        link_symbols(local, target);
        return;
    }
    // Not supplied: any element access reports it.
    if (infolevel >= DEBUG) errorf(DEBUG, M_CREATING_DUMMY);
    local->data = create_array(cmd->int_arg == STACK_NUMARRAYREF ? 'd' : 's', 0);
    if (infolevel >= DEBUG) errorf(DEBUG, M_CREATING_DUMMY_0, strip(param));
}

void pusharrayref(Command* cmd) {
    StackEntry* s = quick_push();
    s->kind = static_cast<uint32_t>(cmd->int_arg);
    s->text = cmd->name ? my_strdup(cmd->name) : nullptr;
}

void clearrefs(Command* cmd) {
    int count = 0;
    // Stops at the record itself as well, in case the chain were ever closed
    // into a ring.
    for (Command* r = cmd->next_named; r && r != cmd; r = r->next_named) {
        r->cached_ref = nullptr;
        ++count;
    }
    if (infolevel >= DEBUG) errorf(DEBUG, M_REMOVED_REFS, count);
}
