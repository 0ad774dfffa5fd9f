// The numeric built-in functions that are more than one C library call.
// Domain errors are no errors here: they give whatever the C library gives
// (NaN, infinity).
#include <cmath>
#include <cstdlib>

#include "builtins/function.h"
#include "builtins/maths.h"

// Beyond this a double has no fraction, and a - q * b loses the remainder.
static constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0;  // 2^53

double num_ran(double scale) {
    return static_cast<double>(std::rand()) / RAND_MAX * scale;
}

double num_int(double x) {
    return std::trunc(x);
}

double num_frac(double x) {
    return x - std::trunc(x);
}

double num_sig(double x) {
    if (x < 0) return -1;
    if (x > 0) return 1;
    return 0;
}

// The quotient is truncated as a double, not to 32 bits, so that large
// quotients still give the remainder. A zero divisor leaves a unchanged.
double num_mod(double a, double b) {
    if (b == 0) return a;
    double q = std::trunc(a / b);
    if (q == 0) return a;  // also keeps MOD(5, infinity) at 5
    if (std::fabs(q) < EXACT_INTEGER_LIMIT) return a - q * b;
    return maths::fmod(a, b);
}

double num_min(double a, double b) {
    return a > b ? b : a;
}

double num_max(double a, double b) {
    return a > b ? a : b;
}

double num_and(double a, double b) {
    return truncate_int(a) & truncate_int(b);
}

double num_or(double a, double b) {
    return truncate_int(a) | truncate_int(b);
}

double num_xor(double a, double b) {
    return truncate_int(a) ^ truncate_int(b);
}

double num_log(double x, double base) {
    return maths::log(x) / maths::log(base);
}
