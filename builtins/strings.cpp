// The string functions and the string commands with stack layouts of their
// own (TOKEN, SPLIT, TOKEN$, SPLIT$, GLOB, the substring assignments).
#include "builtins/strings.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builtins/function.h"
#include "interpreter/array.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/symbol.h"

// Separators of TOKEN, SPLIT, TOKEN$ and SPLIT$ when none are given.
static const char* const DEFAULT_SEPARATORS = " \t";

// ---- argument helpers

static void wrong_kind(int wanted, const StackEntry* e) {
    char want[64], found[64];
    stackdesc(wanted, want);
    stackdesc(static_cast<int>(e->kind), found);
    errorf(ERROR, M_EXPECTED_FOUND, want, found);
}

bool string_arg(const StackEntry* e, const char** text) {
    if (e->kind != STACK_STRING) {
        wrong_kind(STACK_STRING, e);
        return false;
    }
    *text = e->text ? e->text : "";
    return true;
}

bool number_arg(const StackEntry* e, double* value) {
    if (e->kind != STACK_NUMBER) {
        wrong_kind(STACK_NUMBER, e);
        return false;
    }
    *value = e->value;
    return true;
}

static inline const char* text_of(const StackEntry* e) { return e->text ? e->text : ""; }

// A new string of len bytes from from.
static char* piece(const char* from, size_t len) {
    auto* r = static_cast<char*>(my_malloc(len + 1));
    if (len) memcpy(r, from, len);
    r[len] = '\0';
    return r;
}

// Takes the popped string's buffer over, so that it can be changed in place
// and pushed as the result without a copy.
static char* take_text(StackEntry* e) {
    char* s = e->text;
    e->text = nullptr;
    return s ? s : my_strdup("");
}

// Pushes len bytes from offset first of the popped string e. With exact
// set, total is the string's length and a result that is most of it reuses
// the argument's buffer (no copy, no allocation); otherwise, or for a short
// result, the piece gets a buffer of its own, so that it never pins a large
// string.
static void push_part(StackEntry* e, size_t total, size_t first, size_t len, bool exact) {
    char* s = e->text;
    if (s != nullptr && exact && (total < 64 || len >= total / 2)) {
        e->text = nullptr;
        if (first) memmove(s, s + first, len);
        s[len] = '\0';
        push_string(s);
    } else {
        push_string(piece(s ? s + first : "", len));
    }
}

// fromto: the bytes first..last (0-based, inclusive) of the string in e, as
// far as they lie inside it. len is the string's length, or with exact
// unset a lower bound that reaches past last. Wide arithmetic: the bounds
// come from 32-bit arguments and may lie far outside the string.
static void fromto(StackEntry* e, int64_t len, int64_t first, int64_t last, bool exact) {
    if (last < first || last < 0 || first > len - 1) {
        push_part(e, static_cast<size_t>(len), 0, 0, exact);
        return;
    }
    if (first < 0) first = 0;
    if (last > len - 1) last = len - 1;
    push_part(e, static_cast<size_t>(len), static_cast<size_t>(first),
              static_cast<size_t>(last - first + 1), exact);
}

// Length of s, but scanning at most to the end of a window that ends at
// the 0-based offset last: pieces at the start of a long string then cost
// only their own length. Sets exact when the whole string was measured.
static int64_t length_upto(const char* s, int64_t last, bool& exact) {
    if (last < 0) {
        exact = false;
        return 0;
    }
    auto bound = static_cast<size_t>(last) + 1;
    size_t n = strnlen(s, bound);
    exact = n < bound;
    return static_cast<int64_t>(n);
}

// White space as the C locale has it.
static inline bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ---- searching

double string_instr(const char* s, const char* t, int64_t x, bool from) {
    if (from) {
        if (x < 0) return 0;
        // x must not lie beyond the end; only x bytes need to be looked at.
        if (x > 0 && strnlen(s, static_cast<size_t>(x)) < static_cast<size_t>(x)) return 0;
        if (x == 0) x = 1;
        if (*t == '\0') return static_cast<double>(x);
    } else {
        if (*t == '\0') return 0;
        x = 1;
    }
    // strstr is linear in the text, whatever the pattern.
    const char* hit = strstr(s + x - 1, t);
    return hit ? static_cast<double>(hit - s + 1) : 0;
}

// Backward Knuth-Morris-Pratt over s[0 .. start + m - 1] for the last
// occurrence of t starting at or before offset start: linear for every
// input, used once the quick scan below has done too many comparisons.
static double rinstr_kmp(const char* s, const char* t, int64_t m, int64_t start) {
    // The pattern is read backwards: r[k] = t[m - 1 - k].
    auto* fail = static_cast<int64_t*>(my_malloc(static_cast<size_t>(m) * sizeof(int64_t)));
    fail[0] = 0;
    for (int64_t k = 1, q = 0; k < m; ++k) {
        while (q > 0 && t[m - 1 - k] != t[m - 1 - q]) q = fail[q - 1];
        if (t[m - 1 - k] == t[m - 1 - q]) ++q;
        fail[k] = q;
    }
    double result = 0;
    for (int64_t j = 0, q = 0, n = start + m; j < n; ++j) {
        char c = s[start + m - 1 - j];
        while (q > 0 && t[m - 1 - q] != c) q = fail[q - 1];
        if (t[m - 1 - q] == c) ++q;
        if (q == m) {
            result = static_cast<double>(start - (j - m + 1) + 1);
            break;
        }
    }
    free(fail);
    return result;
}

// 1-based position of the last occurrence of t in s (len bytes) that starts
// at or before the 0-based offset start; 0 if none. t is not empty.
static double rinstr_upto(const char* s, int64_t len, const char* t, int64_t start) {
    auto m = static_cast<int64_t>(strlen(t));
    if (m > len) return 0;
    if (start > len - m) start = len - m;
    // The first byte is found with memrchr; the rest is compared. Repetitive
    // texts can make that quadratic, so the comparisons are budgeted.
    int64_t budget = len + 4096;
    const auto first = static_cast<unsigned char>(t[0]);
    while (start >= 0) {
        const void* hit = memrchr(s, first, static_cast<size_t>(start) + 1);
        if (hit == nullptr) return 0;
        int64_t p = static_cast<const char*>(hit) - s;
        if (memcmp(s + p, t, static_cast<size_t>(m)) == 0) return static_cast<double>(p + 1);
        budget -= m;
        start = p - 1;
        if (budget < 0) return start < 0 ? 0 : rinstr_kmp(s, t, m, start);
    }
    return 0;
}

// RINSTR(s$, t$, x); x as given, or the length when called with two arguments.
static double rinstr(const char* s, const char* t, int64_t x, bool from) {
    auto len = static_cast<int64_t>(strlen(s));
    if (from) {
        if (x < 1) return 0;
        if (x > len) x = len;
    } else {
        x = len;
    }
    if (*t == '\0') return static_cast<double>(x);
    if (x < 1) return 0;
    return rinstr_upto(s, len, t, x - 1);
}

// ---- the dispatcher's string functions

bool string_function(int code, StackEntry* const* args) {
    const char* s;
    const char* t;
    double x, y;
    switch (code) {
    case FN_LEN:
        if (!string_arg(args[0], &s)) return true;
        push_number(static_cast<double>(strlen(s)));
        return true;
    case FN_VAL: {
        if (!string_arg(args[0], &s)) return true;
        double v = 0;
        if (sscanf(s, "%lf", &v) != 1) v = 0;
        push_number(v);
        return true;
    }
    case FN_ASC:
        if (!string_arg(args[0], &s)) return true;
        push_number(static_cast<unsigned char>(s[0]));
        return true;
    case FN_CHR: {
        if (!number_arg(args[0], &x)) return true;
        double c = std::floor(x);
        if (!(c >= 0 && c <= 255)) {  // NaN too
            errorf(ERROR, M_CANT_CONVERT_CHAR, x);
            return true;
        }
        char byte = static_cast<char>(static_cast<int>(c));
        push_string(piece(&byte, byte ? 1 : 0));
        return true;
    }
    case FN_UPPER:
    case FN_LOWER: {
        if (!string_arg(args[0], &s)) return true;
        char* r = take_text(args[0]);
        const char from = code == FN_UPPER ? 'a' : 'A';
        for (char* p = r; *p; ++p)
            if (*p >= from && *p <= from + 25) *p ^= 0x20;  // ASCII only, as in the C locale
        push_string(r);
        return true;
    }
    case FN_LTRIM:
    case FN_RTRIM:
    case FN_TRIM: {
        if (!string_arg(args[0], &s)) return true;
        char* r = take_text(args[0]);
        size_t len = strlen(r);
        if (code != FN_LTRIM)
            while (len > 0 && is_space(static_cast<unsigned char>(r[len - 1]))) --len;
        r[len] = '\0';
        if (code != FN_RTRIM) {
            size_t k = 0;
            while (k < len && is_space(static_cast<unsigned char>(r[k]))) ++k;
            if (k) memmove(r, r + k, len - k + 1);
        }
        push_string(r);
        return true;
    }
    case FN_LEFT:
    case FN_RIGHT:
    case FN_MID2: {
        if (!string_arg(args[0], &s) || !number_arg(args[1], &x)) return true;
        int64_t n = truncate_int(x);
        if (code == FN_LEFT) {
            bool exact;
            int64_t len = length_upto(s, n - 1, exact);
            fromto(args[0], len, 0, n - 1, exact);
            return true;
        }
        auto len = static_cast<int64_t>(strlen(s));
        if (code == FN_RIGHT)
            fromto(args[0], len, len - n, len - 1, true);
        else
            fromto(args[0], len, n - 1, len, true);
        return true;
    }
    case FN_MID: {
        if (!string_arg(args[0], &s) || !number_arg(args[1], &x) || !number_arg(args[2], &y))
            return true;
        int64_t p = truncate_int(x), n = truncate_int(y);
        bool exact;
        int64_t len = length_upto(s, p + n - 2, exact);
        fromto(args[0], len, p - 1, p + n - 2, exact);
        return true;
    }
    case FN_INSTR:
    case FN_RINSTR:
        if (!string_arg(args[0], &s) || !string_arg(args[1], &t)) return true;
        push_number(code == FN_INSTR ? string_instr(s, t, 0, false) : rinstr(s, t, 0, false));
        return true;
    case FN_INSTR3:
    case FN_RINSTR3: {
        if (!string_arg(args[0], &s) || !string_arg(args[1], &t) || !number_arg(args[2], &x))
            return true;
        int64_t from = truncate_int(x);
        push_number(code == FN_INSTR3 ? string_instr(s, t, from, true) : rinstr(s, t, from, true));
        return true;
    }
    default:
        return false;
    }
}

// ---- GLOB

bool do_glob(const char* string, const char* pattern) {
    // Only the last "*" ever needs to take more bytes: an earlier one could
    // only hand the later one a shorter remainder. So one remembered
    // position replaces the recursion, in time linear per retry.
    const char* star_pattern = nullptr;  // pattern after the last "*"
    const char* star_string = nullptr;   // where the bytes of that "*" end
    const bool trace = infolevel >= DEBUG;
    for (;;) {
        if (trace) errorf(DEBUG, M_GLOBBING, string, pattern);
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            star_pattern = pattern;
            star_string = string;
            continue;
        }
        if (*pattern == '\0') {
            if (*string == '\0') return true;
        } else if (*pattern == '?') {
            if (*string != '\0') {
                ++string;
                ++pattern;
                continue;
            }
        } else {
            size_t run = strcspn(pattern, "?*");
            if (strncmp(string, pattern, run) == 0) {  // also fails at the end of the string
                string += run;
                pattern += run;
                continue;
            }
        }
        // Mismatch: the last "*" takes one more byte, if there is one.
        if (star_pattern == nullptr || *star_string == '\0') return false;
        string = ++star_string;
        pattern = star_pattern;
    }
}

void glob() {
    StackEntry* pattern = pop(STACK_STRING);
    StackEntry* string = pop(STACK_STRING);
    bool match = do_glob(text_of(string), text_of(pattern));
    push_number(match ? 1 : 0);
}

// ---- TOKEN and SPLIT into an array

namespace {
// Membership of every byte value in a separator set; NUL is never one.
struct Separators {
    bool is[256] = {};
    explicit Separators(const char* set) {
        for (const char* p = set; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
    }
    bool operator()(char c) const { return is[static_cast<unsigned char>(c)]; }
};
}  // namespace

// Number of pieces, and with out set the pieces themselves from out[1] on.
// TOKEN: maximal runs of non-separators. SPLIT: every separator ends a
// piece, empty pieces are kept, and an empty text has none.
static size_t cut(const char* text, const Separators& sep, bool split, char** out) {
    size_t n = 0;
    const char* p = text;
    if (split) {
        if (*p == '\0') return 0;
        for (const char* start = p;; ++p) {
            if (*p == '\0' || sep(*p)) {
                ++n;
                if (out) out[n] = piece(start, static_cast<size_t>(p - start));
                if (*p == '\0') break;
                start = p + 1;
            }
        }
        return n;
    }
    for (;;) {
        while (*p && sep(*p)) ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p && !sep(*p)) ++p;
        ++n;
        if (out) out[n] = piece(start, static_cast<size_t>(p - start));
    }
    return n;
}

void token(Command* cmd) {
    using C = CommandType;
    const bool split = cmd->type == C::SPLIT || cmd->type == C::SPLIT2;
    const bool given = cmd->type == C::TOKEN2 || cmd->type == C::SPLIT2;
    const char* separators = given ? text_of(pop(STACK_STRING)) : DEFAULT_SEPARATORS;
    StackEntry* ref = pop(STACK_STRARRAYREF);
    const char* text = text_of(pop(STACK_STRING));
    const char* name = text_of(ref);

    Symbol* sym = get_sym(name, SYM_ARRAY, 0);
    auto* a = sym ? static_cast<Array*>(sym->data) : nullptr;
    if (a == nullptr || a->elem_type != 's') {
        errorf(ERROR, M_ARRAY_NOT_DEFINED, strip(name));
        push_number(0);
        return;
    }
    if (a->dims > 1) {
        errorf(ERROR, M_ONE_DIMENSIONAL_ONLY);
        push_number(0);
        return;
    }
    Separators sep(separators);
    size_t n = cut(text, sep, split, nullptr);
    if (n >= static_cast<size_t>(INT_MAX)) {
        errorf(ERROR, M_ARRAY_TOO_LARGE, strip(name));
        push_number(0);
        return;
    }
    auto** elements = static_cast<char**>(my_malloc((n + 1) * sizeof(char*)));
    elements[0] = my_strdup("");
    cut(text, sep, split, elements);

    // The record stays (DIM and the parameter links hold it); only its
    // elements are replaced.
    if (a->elements) {
        auto** old = static_cast<char**>(a->elements);
        if (a->dims == 1)
            for (int i = 0; i < a->bounds[0]; ++i) free(old[i]);
        free(old);
    }
    memset(a->bounds, 0, sizeof a->bounds);
    a->dims = 1;
    a->bounds[0] = static_cast<int>(n + 1);
    a->elements = elements;
    push_number(static_cast<double>(n));
}

// ---- TOKEN$ and SPLIT$: the first token off a variable

void tokenalt(Command* cmd) {
    using C = CommandType;
    const bool split = cmd->type == C::SPLITALT || cmd->type == C::SPLITALT2;
    const bool given = cmd->type == C::TOKENALT2 || cmd->type == C::SPLITALT2;
    const char* separators = given ? text_of(pop(STACK_STRING)) : DEFAULT_SEPARATORS;
    StackEntry* var = pop(STACK_STRING);
    // The entry lends the variable's own storage: the stack must never
    // release it.
    char* v = var->text;
    var->text = nullptr;
    if (v == nullptr) {
        push_string(my_strdup(""));
        return;
    }
    Separators sep(separators);
    char* p = v;
    const char* start;
    if (split) {
        start = p;
        while (*p && !sep(*p)) ++p;
    } else {
        while (*p && sep(*p)) ++p;
        start = p;
        while (*p && !sep(*p)) ++p;
    }
    char* result = piece(start, static_cast<size_t>(p - start));
    if (*p) {
        ++p;  // SPLIT$ consumes the one separator, TOKEN$ the whole run
        if (!split)
            while (*p && sep(*p)) ++p;
    }
    memmove(v, p, strlen(p) + 1);
    push_string(result);
}

// ---- substring assignment

void create_changestring(int code) {
    add_command(CommandType::CHANGESTRING, nullptr)->int_arg = code;
}

void changestring(Command* cmd) {
    const int code = cmd->int_arg;
    const char* source = text_of(pop(STACK_STRING));
    int64_t p = 0, n = 0;
    if (code == FN_MID) {
        n = truncate_int(pop(STACK_NUMBER)->value);
        p = truncate_int(pop(STACK_NUMBER)->value);
    } else if (code == FN_MID2) {
        p = truncate_int(pop(STACK_NUMBER)->value);
    } else {
        n = truncate_int(pop(STACK_NUMBER)->value);
    }
    StackEntry* var = pop(STACK_STRING);
    char* target = var->text;  // the variable's own storage, lent
    var->text = nullptr;
    if (target == nullptr || *target == '\0') return;

    // Target positions first..last (1-based); the source is aligned so that
    // its first byte would fall on position align.
    auto len = static_cast<int64_t>(strlen(target));
    int64_t align, first, last;
    switch (code) {
    case FN_LEFT:
        if (n < 1) return;
        align = first = 1;
        last = n < len ? n : len;
        break;
    case FN_RIGHT:
        if (n < 1) return;
        align = len - n + 1;
        first = align > 1 ? align : 1;
        last = len;
        break;
    case FN_MID2:
        align = p;
        first = p > 1 ? p : 1;
        last = len;
        break;
    case FN_MID:
        if (p + n <= 1) return;
        align = p;
        first = p > 1 ? p : 1;
        last = p + n - 1 < len ? p + n - 1 : len;
        break;
    default:
        errorf(ERROR, M_FUNCTION_NOT_IMPLEMENTED);
        return;
    }
    if (first > last) return;
    auto source_len = static_cast<int64_t>(strlen(source));
    int64_t offset = first - align;
    if (offset >= source_len) return;
    int64_t count = last - first + 1;
    if (count > source_len - offset) count = source_len - offset;
    memmove(target + first - 1, source + offset, static_cast<size_t>(count));
}
