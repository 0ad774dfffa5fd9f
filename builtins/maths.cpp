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

// Every function once: the entry, its binding and its wrapper come from here.
#define MATHS_UNARY(X) X(sin) X(cos) X(tan) X(asin) X(acos) X(atan) X(exp) X(log) X(sqrt) X(ceil)
#define MATHS_BINARY(X) X(atan2) X(pow) X(fmod)

namespace {

struct Entries {
#define X(name) double (*name)(double);
    MATHS_UNARY(X)
#undef X
#define X(name) double (*name)(double, double);
    MATHS_BINARY(X)
#undef X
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
#define X(name) bind_entry(library, #name, entries.name);
    MATHS_UNARY(X)
    MATHS_BINARY(X)
#undef X
    bound.store(true, std::memory_order_release);
}

inline const Entries& library() {
    if (!bound.load(std::memory_order_acquire)) std::call_once(binding, bind_all);
    return entries;
}

}  // namespace

namespace maths {

#define X(name) double name(double x) { return library().name(x); }
MATHS_UNARY(X)
#undef X
#define X(name) double name(double x, double y) { return library().name(x, y); }
MATHS_BINARY(X)
#undef X

}  // namespace maths
