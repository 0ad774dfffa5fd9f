// The maths library is opened on the first call of any of its functions and
// every entry is bound at once; a failure to open it is fatal, as a program
// cannot go on without the value it asked for.
#include "builtins/maths.h"

#include <atomic>
#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <mutex>

#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"

namespace {

using Unary = double (*)(double);
using Binary = double (*)(double, double);

struct Entries {
    Unary sin, cos, tan, asin, acos, atan, exp, log, sqrt, ceil;
    Binary atan2, pow, fmod;
};

Entries entries;
std::atomic<bool> bound {false};
std::once_flag binding;

template <typename F>
void bind_entry(void* library, const char* name, F& entry) {
    entry = reinterpret_cast<F>(dlsym(library, name));
    if (!entry) errorf(FATAL, M_NO_MATHS_LIBRARY, dlerror());
}

void bind_all() {
    void* library = dlopen(LIBM_SO, RTLD_NOW | RTLD_LOCAL);
    if (!library) errorf(FATAL, M_NO_MATHS_LIBRARY, dlerror());
    bind_entry(library, "sin", entries.sin);
    bind_entry(library, "cos", entries.cos);
    bind_entry(library, "tan", entries.tan);
    bind_entry(library, "asin", entries.asin);
    bind_entry(library, "acos", entries.acos);
    bind_entry(library, "atan", entries.atan);
    bind_entry(library, "exp", entries.exp);
    bind_entry(library, "log", entries.log);
    bind_entry(library, "sqrt", entries.sqrt);
    bind_entry(library, "ceil", entries.ceil);
    bind_entry(library, "atan2", entries.atan2);
    bind_entry(library, "pow", entries.pow);
    bind_entry(library, "fmod", entries.fmod);
    bound.store(true, std::memory_order_release);
}

inline const Entries& library() {
    if (!bound.load(std::memory_order_acquire)) std::call_once(binding, bind_all);
    return entries;
}

}  // namespace

namespace maths {

double sin(double x) { return library().sin(x); }
double cos(double x) { return library().cos(x); }
double tan(double x) { return library().tan(x); }
double asin(double x) { return library().asin(x); }
double acos(double x) { return library().acos(x); }
double atan(double x) { return library().atan(x); }
double atan2(double y, double x) { return library().atan2(y, x); }
double exp(double x) { return library().exp(x); }
double log(double x) { return library().log(x); }
double pow(double x, double y) { return library().pow(x, y); }
double fmod(double x, double y) { return library().fmod(x, y); }
double sqrt(double x) { return library().sqrt(x); }
double ceil(double x) { return library().ceil(x); }

}  // namespace maths
