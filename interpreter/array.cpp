// Arrays: DIM, element access, the dimension and size queries.
#include "interpreter/array.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/symbol.h"

// Numeric and string arrays live here as one flat block of cells, described by a record that hangs
// on the symbol's data pointer. The compile step records commands with a count of -1. On the first
// run, dim and doarray count the stack entries down to the STACK_FREE marker and keep that number,
// so later runs skip the scan. Indices are popped last to first, so slot 0 of the extents holds
// the last index as written, and dim, doarray and query_array share that order. Enlarging an array
// replaces its record, while the symbol stays the same.
static constexpr int MAX_DIMS = 10;

// The record comes back zeroed: the caller must still fill in bounds and elements before
// element_count or any offset is meaningful.
Array* create_array(char elem_type, int dims) {
    auto* a = static_cast<Array*>(my_calloc(1, sizeof(Array)));
    a->elem_type = elem_type;
    a->dims = dims;
    return a;
}

// Elements of an array; every extent is at least 1 and the product was
// checked against INT_MAX when the array was made.
static long element_count(const Array* a) {
    // Starting at 1 gives a record without dimensions one cell, which matches what dim allocates
    // for n = 0.
    long n = 1;
    for (int k = 0; k < a->dims; ++k) n *= a->bounds[k];
    return n;
}

void free_array(Array* a) {
    if (a == nullptr) return;
    // A record fresh from create_array has no storage yet and can still be released. The strings
    // go first, while bounds and dims are there to count them.
    if (a->elements) {
        if (a->elem_type == 's') {
            auto** s = static_cast<char**>(a->elements);
            for (long i = 0, n = element_count(a); i < n; ++i) free(s[i]);
        }
        free(a->elements);
    }
    free(a);
}

// Works from the highest slot down, so slot 0 varies fastest. DIM a(3,5) has bounds {6,4}; element
// a(2,3) has indices {3,2} and lands at 2*6+3 = 15. No range check is made here.
int ind_to_off(const int* indices, const Array* a) {
    long off = 0;
    for (int k = a->dims - 1; k >= 0; --k) off = off * a->bounds[k] + indices[k];
    return static_cast<int>(off);
}

// Inverse of ind_to_off: with bounds {6,4}, offset 15 gives 15%6 = 3, then 15/6 = 2, so indices
// {3,2}. An extent below 1 counts as 1 to avoid dividing by zero.
void off_to_ind(int offset, const Array* a, int* indices) {
    for (int k = 0; k < a->dims; ++k) {
        int b = a->bounds[k] > 0 ? a->bounds[k] : 1;
        indices[k] = offset % b;
        offset /= b;
    }
}

// Only looks at the stack and pops nothing. A missing marker and a single non-number both give -1,
// and callers treat every negative result as the same error.
int count_args(int skip_top) {
    StackEntry* e = stackhead == stackroot ? nullptr : stackhead->below;
    if (skip_top && e && e != stackroot) e = e->below;
    int count = 0;
    bool all_numbers = true;
    for (; e && e != stackroot; e = e->below) {
        if (e->kind == STACK_FREE) return all_numbers ? count : -count;
        if (e->kind != STACK_NUMBER) all_numbers = false;
        ++count;
    }
    return -1;
}

// A lower-case letter ('d' or 's') makes dim request the symbol with scope 2, other letters with
// scope 3; 's' and 'S' select strings.
void create_dim(const char* name, char letter) {
    Command* cmd = add_command(CommandType::DIM, name);
    cmd->int_arg = -1;
    cmd->int_arg2 = letter;
}

void create_doarray(const char* name, int mode) {
    Command* cmd = add_command(CommandType::DOARRAY, name);
    cmd->int_arg = -1;
    cmd->int_arg2 = mode;
}

// Index value as messages show it: truncated, clamped to the int range.
static int shown_index(double v) {
    // Converting a double outside the int range is undefined in C++, so both limits are tested
    // before the cast.
    if (!(v > INT_MIN)) return INT_MIN;  // also NaN
    if (!(v < INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

void dim(Command* cmd) {
    const char* name = cmd->name ? cmd->name : "";
    int n = cmd->int_arg;
    if (n < 0) {
        n = count_args(0);
        if (n < 0) {
            errorf(ERROR, M_NUMERICAL_INDICES);
            return;
        }
        // The label chain only grows by run-time COMPILE, so the conflict
        // with a subroutine is checked once per record, not on every call.
        if (search_label(name, 1 | 2)) {
            errorf(ERROR, M_ARRAY_CONFLICTS_SUB, strip(name));
            return;
        }
        if (n > MAX_DIMS) {
            errorf(ERROR, M_MORE_THAN_10);
            return;
        }
        // Stored only after all checks on the count have passed, so a failing DIM repeats them at
        // its next run.
        cmd->int_arg = n;
    }
    bool local = cmd->int_arg2 == 'd' || cmd->int_arg2 == 's';
    char elem_type = (cmd->int_arg2 == 's' || cmd->int_arg2 == 'S') ? 's' : 'd';
    Symbol* sym = get_sym(name, SYM_ARRAY, local ? 2 : 3);
    auto* old = static_cast<Array*>(sym->data);
    if (old && old->dims != n) {
        errorf(ERROR, M_CHANGE_DIMENSION, strip(name), old->dims, n);
        return;
    }

    // Slot 0 belongs to the last index as written, which is popped first.
    int bounds[MAX_DIMS] = {};
    bool grows = old == nullptr;
    for (int k = 0; k < n; ++k) {
        double b = std::trunc(quick_pop(STACK_NUMBER)->value);
        // Written in the negative so that NaN is refused too. The position n - k turns pop order
        // back into the order as written.
        if (!(b >= 1.0)) {
            errorf(ERROR, M_INDEX_LEQ_ZERO, n - k);
            return;
        }
        // Keeps the + 1 below from overflowing an int. The extra cell is there because indices run
        // from 0 up to and including the bound.
        if (b >= INT_MAX) {
            errorf(ERROR, M_ARRAY_TOO_LARGE, strip(name));
            return;
        }
        bounds[k] = static_cast<int>(b) + 1;
        // Each extent keeps the larger of old and new. With bounds {6,4} from DIM a(3,5), DIM
        // a(5,2) asks for {3,6} and yields {6,6}.
        if (old) {
            if (bounds[k] > old->bounds[k])
                grows = true;
            else
                bounds[k] = old->bounds[k];
        }
    }
    quick_pop(STACK_FREE);
    if (!grows) return;  // DIM never shrinks and may be repeated

    long total = 1;
    for (int k = 0; k < n; ++k) {
        total *= bounds[k];
        // Tested after every factor: two values up to INT_MAX still multiply within a 64-bit long,
        // but a longer unchecked product might not.
        if (total > INT_MAX) {
            errorf(ERROR, M_ARRAY_TOO_LARGE, strip(name));
            return;
        }
    }
    Array* a = create_array(elem_type, n);
    memcpy(a->bounds, bounds, sizeof bounds);
    size_t size = elem_type == 's' ? sizeof(char*) : sizeof(double);
    if (elem_type == 's') {
        auto** s = static_cast<char**>(my_malloc(total * size));
        if (old == nullptr) {
            for (long i = 0; i < total; ++i) s[i] = my_strdup("");
        } else {
            // Null marks cells that no old string has been moved into; the loop after the move
            // gives those an empty string, so no cell stays null.
            for (long i = 0; i < total; ++i) s[i] = nullptr;
        }
        a->elements = s;
    } else {
        a->elements = my_calloc(total, size);
    }

    if (old) {
        // Every old element moves to the same index tuple; strings are moved,
        // not copied.
        int idx[MAX_DIMS];
        long old_total = element_count(old);
        for (long i = 0; i < old_total; ++i) {
            off_to_ind(static_cast<int>(i), old, idx);
            int j = ind_to_off(idx, a);
            if (elem_type == 's')
                static_cast<char**>(a->elements)[j] = static_cast<char**>(old->elements)[i];
            else
                static_cast<double*>(a->elements)[j] = static_cast<double*>(old->elements)[i];
        }
        if (elem_type == 's') {
            auto** s = static_cast<char**>(a->elements);
            for (long i = 0; i < total; ++i)
                if (s[i] == nullptr) s[i] = my_strdup("");
        }
        // Not free_array: the strings now belong to the new block and would be freed twice.
        free(old->elements);
        free(old);
    }
    sym->data = a;
    cmd->cached_ref = a;
}

// Pushes a reference to the whole array: a() where an element was expected
// is how an array is passed to a subroutine.
static void push_array_ref(Command* cmd, int mode) {
    quick_pop(STACK_FREE);
    StackEntry* s = quick_push();
    s->kind = mode == 0 ? STACK_NUMARRAYREF : STACK_STRARRAYREF;
    s->text = my_strdup(cmd->name ? cmd->name : "");
}

void doarray(Command* cmd) {
    auto* sym = static_cast<Symbol*>(cmd->cached_ref);
    if (sym == nullptr) {
        // The symbol, not its record, is cached: a later DIM replaces the record.
        sym = get_sym(cmd->name, SYM_ARRAY, 0);
        if (sym == nullptr || sym->data == nullptr) {
            errorf(ERROR, M_NEITHER_ARRAY_NOR_SUB, strip(cmd->name));
            return;
        }
        cmd->cached_ref = sym;
    }
    int mode = cmd->int_arg2;
    bool write = mode == 1 || mode == 3;
    int n = cmd->int_arg;
    if (n < 0) {
        // When writing, the new value lies above the indices and must not be counted as one.
        n = count_args(write);
        if (n < 0) {
            errorf(ERROR, M_NUMERICAL_INDICES);
            return;
        }
        cmd->int_arg = n;
    }
    // Comes before the test for dims == 0, so a parameter that was not supplied can still be
    // passed on as a whole array.
    if (n == 0 && !write) {
        push_array_ref(cmd, mode);
        return;
    }
    auto* a = static_cast<Array*>(sym->data);
    if (a->dims == 0) {
        errorf(ERROR, M_PARAM_NOT_SUPPLIED, strip(cmd->name));
        return;
    }
    if (n != a->dims) {
        errorf(ERROR, M_WRONG_INDEX_COUNT, n, a->dims, strip(cmd->name));
        return;
    }
    StackEntry* value = nullptr;
    if (write) {
        int want = mode == 1 ? STACK_NUMBER : STACK_STRING;
        if (stackhead == stackroot || stackhead->below->kind != static_cast<uint32_t>(want)) {
            pop(want);  // reports the mismatch; the indices are left alone
            return;
        }
        value = quick_pop(want);
    }

    // offset = i0 + i1*b0 + i2*b0*b1 + ..., i0 being the last index written.
    long off = 0, stride = 1;
    for (int k = 0; k < n; ++k) {
        double v = quick_pop(STACK_NUMBER)->value;
        int b = a->bounds[k];
        // -0.5 passes and means index 0, while -1, b itself and NaN fail.
        if (!(v > -1.0 && v < b)) {  // truncated toward zero: 0 .. b-1
            errorf(ERROR, M_INDEX_OUT_OF_RANGE, n - k, shown_index(v));
            return;
        }
        off += static_cast<long>(v) * stride;
        stride *= b;
    }
    quick_pop(STACK_FREE);

    switch (mode) {
        case 0: quick_push_number(static_cast<double*>(a->elements)[off]); break;
        case 1: static_cast<double*>(a->elements)[off] = value->value; break;
        case 2: push_string_copy(static_cast<char**>(a->elements)[off]); break;
        case 3: {
            // The popped string is taken over instead of copied.
            char** cell = &static_cast<char**>(a->elements)[off];
            // A null text becomes an empty string, which keeps string cells from ever being null.
            char* s = value->text ? value->text : my_strdup("");
            value->text = nullptr;
            free(*cell);
            *cell = s;
            break;
        }
        case 4: {
            StackEntry* s = quick_push();
            s->kind = STACK_STRING;
            s->text = static_cast<char**>(a->elements)[off];  // borrowed: the consumer clears it
            break;
        }
        default: break;
    }
}

void query_array(Command* cmd) {
    bool size = cmd->type == CommandType::ARRAYSIZE;
    // The dimension number lies above the array reference, so it has to be popped first.
    double which = size ? quick_pop(STACK_NUMBER)->value : 0.0;
    StackEntry* ref = pop(STACK_ARRAYREF);
    auto* sym = static_cast<Symbol*>(cmd->cached_ref);
    if (sym == nullptr) {
        sym = ref->text ? get_sym(ref->text, SYM_ARRAY, 0) : nullptr;
        auto* a = sym ? static_cast<Array*>(sym->data) : nullptr;
        if (a == nullptr || a->dims == 0) {
            errorf(ERROR, M_ARRAY_NOT_DEFINED, strip(ref->text));
            // The failing paths push 0 as well, so that the surrounding expression still finds a
            // result on the stack.
            quick_push_number(0.0);
            return;
        }
        cmd->cached_ref = sym;
    }
    auto* a = static_cast<Array*>(sym->data);
    if (!size) {
        quick_push_number(a->dims);
        return;
    }
    // Dimensions count from 1 and fractions are cut off: with two dimensions 2.9 means 2, and 3 is
    // refused.
    if (!(which >= 1.0 && which < a->dims + 1.0)) {
        errorf(ERROR, M_INDICES_BETWEEN, a->dims);
        quick_push_number(0.0);
        return;
    }
    int k = static_cast<int>(which);
    // Turns the written position into a slot and the extent into the upper bound. After DIM
    // a(3,5), dimension 1 reads slot 1 and gives 4-1 = 3; dimension 2 reads slot 0 and gives 6-1 =
    // 5.
    quick_push_number(a->bounds[a->dims - k] - 1);
}
