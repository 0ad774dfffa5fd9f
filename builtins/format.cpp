// Number formatting (STR$, PRINT ... USING) and base conversions (HEX$,
// BIN$, DEC).
#include "builtins/format.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "builtins/function.h"
#include "builtins/maths.h"
#include "builtins/strings.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"

// ---- printf form

// Reads an unsigned decimal number at p; false if it does not fit an int,
// which the C library could not honour as a width or precision.
static bool read_count(const char*& p, bool& present) {
    long long v = 0;
    present = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        present = true;
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) return false;
    }
    return true;
}

// "%", each of the flags "+- #0" at most once (a repeated one ends the
// flags), then width "." precision, width ".", "." precision or width, then
// one of f e E g G and nothing after it. Exactly one double conversion, so
// the format is safe to hand to the C library.
static bool valid_printf(const char* format) {
    static const char flags[] = "+- #0";
    bool seen[sizeof flags] = {};
    const char* p = format + 1;
    while (*p) {
        const char* f = strchr(flags, *p);
        if (f == nullptr || seen[f - flags]) break;
        seen[f - flags] = true;
        ++p;
    }
    bool width = false, precision = false;
    if (!read_count(p, width)) return false;
    if (*p == '.') {
        ++p;
        if (!read_count(p, precision)) return false;
    }
    if (*p == '\0' || strchr("feEgG", *p) == nullptr) return false;
    return p[1] == '\0' && (width || precision);
}

static bool printf_form(std::string& out, double value, const char* format) {
    if (!valid_printf(format)) return false;
    char small[128];
    int n = snprintf(small, sizeof small, format, value);
    if (n < 0) return false;  // more than the C library can produce
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
        return true;
    }
    // A wide field: exactly as long as the C library says.
    try {
        out.resize(static_cast<size_t>(n));
    } catch (const std::exception&) {
        errorf(FATAL, M_CANT_MALLOC, n);
    }
    snprintf(out.data(), out.size() + 1, format, value);
    return true;
}

// ---- picture form

// The decimal digits of a whole non-negative number, most significant
// first; none for 0. Exact for every double (up to 309 digits), so a
// picture wide enough shows integer parts beyond 32 bits digit for digit.
static constexpr int MAX_INTEGER_DIGITS = 320;
static size_t integer_digits(double whole, char* digits) {
    if (whole < 1) return 0;
    if (whole < 1e18) {
        auto v = static_cast<uint64_t>(whole);
        char reversed[24];
        size_t n = 0;
        for (; v; v /= 10) reversed[n++] = static_cast<char>('0' + v % 10);
        for (size_t k = 0; k < n; ++k) digits[k] = reversed[n - 1 - k];
        return n;
    }
    // "%.0f" of a whole double is exact in the C library.
    int n = snprintf(digits, MAX_INTEGER_DIGITS, "%.0f", whole);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

static bool picture_form(std::string& out, double value, const char* picture,
                         const char* separators) {
    size_t length = 0, before = 0, commas = 0, after = 0;
    bool point = false;
    for (const char* p = picture; *p; ++p, ++length) {
        switch (*p) {
        case '#': ++(point ? after : before); break;
        case ',':
            if (point) return false;
            ++commas;
            break;
        case '.':
            if (point) return false;
            point = true;
            break;
        default: return false;
        }
    }
    out.assign(picture, length);
    // No digits to show for infinities and NaN: like an overflow.
    if (!std::isfinite(value)) return true;

    bool minus = value < 0;
    double magnitude = std::fabs(value);
    double half = 0.5 * maths::pow(10.0, -static_cast<double>(after));
    if (magnitude < half) minus = false;  // rounds to zero: no "-0.00"
    double sum = magnitude + half;
    double whole = std::floor(sum);
    double fraction = sum - whole;
    if (!(fraction >= 0 && fraction < 1)) fraction = 0;

    char digits[MAX_INTEGER_DIGITS];
    size_t left = integer_digits(whole, digits);  // digits not yet placed

    // Integer positions right to left, up to the point (or the end).
    const size_t point_at = before + commas;
    auto pos = static_cast<int64_t>(point_at) - 1;
    if (left == 0 && pos >= 0) out[static_cast<size_t>(pos--)] = '0';
    for (; pos >= 0; --pos) {
        char& c = out[static_cast<size_t>(pos)];
        if (minus && left == 0) {
            c = '-';
            minus = false;
        } else if (picture[pos] == '#') {
            c = left ? digits[--left] : ' ';
        } else {
            c = left ? ',' : ' ';
        }
    }
    if (left || minus) {  // does not fit: the picture says so
        out.assign(picture, length);
        return true;
    }
    for (size_t k = 0; k < after; ++k) {
        fraction *= 10;
        int d = static_cast<int>(fraction);
        if (d > 9) d = 9;
        fraction -= d;
        out[point_at + 1 + k] = static_cast<char>('0' + d);
    }
    if (separators && separators[0] && separators[1]) {
        for (size_t k = 0; k < length; ++k) {
            if (out[k] == ',') {
                out[k] = separators[0];
                ++k;  // the next character is not looked at
            } else if (out[k] == '.') {
                out[k] = separators[1];
                ++k;
            }
        }
    }
    return true;
}

bool myformat(std::string& out, double value, const char* format, const char* separators) {
    out.clear();
    if (format == nullptr) return false;
    bool ok = format[0] == '%' ? printf_form(out, value, format)
                               : picture_form(out, value, format, separators);
    if (!ok) out.clear();
    return ok;
}

// ---- bases

char* dec2other(double value, int base) {
    if (!std::isfinite(value) || base < 2 || base > 16) {
        // No digits for these; shown as the C library shows them.
        char text[32];
        snprintf(text, sizeof text, "%g", value);
        return my_strdup(text);
    }
    static const char digit[] = "0123456789abcdef";
    // The largest double has 1024 binary digits; one more for the sign.
    char buffer[1100];
    char* p = buffer + sizeof buffer;
    *--p = '\0';
    double m = std::floor(std::fabs(value));
    do {
        *--p = digit[static_cast<int>(maths::fmod(m, base))];
        m = std::floor(m / base);
    } while (m >= 1);
    if (value < 0) *--p = '-';
    return my_strdup(p);
}

double other2dec(const char* text, int base, bool* ok) {
    *ok = false;
    if (base != 2 && base != 16) {
        errorf(ERROR, M_CANT_CONVERT_BASE, base);
        return 0;
    }
    double v = 0;
    for (const char* p = text; *p; ++p) {
        int c = static_cast<unsigned char>(*p);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : base;
        if (d >= base) {
            errorf(ERROR, M_NOT_BASE_NUMBER, base, text);
            return 0;
        }
        v = v * base + d;
    }
    *ok = true;
    return v;
}

// ---- the dispatcher's formatting functions

static void push_text(const std::string& text) {
    auto* s = static_cast<char*>(my_malloc(text.size() + 1));
    memcpy(s, text.data(), text.size());
    s[text.size()] = '\0';
    push_string(s);
}

bool format_function(int code, StackEntry* const* args) {
    double x, b;
    const char* s;
    const char* separators = nullptr;
    switch (code) {
    case FN_STR: {
        if (!number_arg(args[0], &x)) return true;
        char text[32];
        snprintf(text, sizeof text, "%g", x);
        push_string(my_strdup(text));
        return true;
    }
    case FN_STR2:
    case FN_STR3: {
        if (!number_arg(args[0], &x) || !string_arg(args[1], &s)) return true;
        if (code == FN_STR3 && !string_arg(args[2], &separators)) return true;
        // Reused between calls: formatting in a loop allocates once.
        static std::string text;
        if (!myformat(text, x, s, separators)) {
            errorf(ERROR, M_INVALID_FORMAT, s);
            return true;
        }
        push_text(text);
        if (text.capacity() > 65536) std::string().swap(text);  // no huge buffer kept
        return true;
    }
    case FN_HEX:
    case FN_BIN:
        if (!number_arg(args[0], &x)) return true;
        push_string(dec2other(x, code == FN_HEX ? 16 : 2));
        return true;
    case FN_DEC:
    case FN_DEC2: {
        if (!string_arg(args[0], &s)) return true;
        int base = 16;
        if (code == FN_DEC2) {
            if (!number_arg(args[1], &b)) return true;
            base = truncate_int(b);
        }
        bool ok;
        double v = other2dec(s, base, &ok);
        if (ok) push_number(v);
        return true;
    }
    default:
        return false;
    }
}
