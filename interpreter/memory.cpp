#include "interpreter/memory.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#ifdef JOV_FUZZ
#include "tests/fuzz/fuzz_hooks.h"
#define JOV_FUZZ_CEILING(size) \
    fuzz_charge(size);            \
    if ((size) > FUZZ_ALLOCATION_LIMIT) out_of_memory(size)
#else
#define JOV_FUZZ_CEILING(size)
#endif

// Given back when an allocation fails: the FATAL report, and the dump of
// the subroutine calls behind it, are formatted on the heap as well.
static void* reserve = malloc(size_t{256} << 10);

[[noreturn]] static void out_of_memory(size_t size) {
    free(reserve);
    reserve = nullptr;
    errorf(FATAL, M_CANT_MALLOC, size > INT_MAX ? INT_MAX : static_cast<int>(size));
    abort();  // not reached: FATAL ends the process
}

void* my_malloc(size_t size) {
    JOV_FUZZ_CEILING(size);
    void* p = malloc(size ? size : 1);
    if (!p) out_of_memory(size);
    return p;
}

void* my_calloc(size_t count, size_t size) {
    JOV_FUZZ_CEILING(size && count > FUZZ_ALLOCATION_LIMIT / size ? FUZZ_ALLOCATION_LIMIT + 1 : count * size);
    void* p = calloc(count ? count : 1, size ? size : 1);
    if (!p) out_of_memory(count * size);
    return p;
}

void* my_realloc(void* block, size_t size) {
    JOV_FUZZ_CEILING(size);
    void* p = realloc(block, size ? size : 1);
    if (!p) out_of_memory(size);
    return p;
}

char* my_strdup(const char* text) {
    size_t n = strlen(text) + 1;
    return static_cast<char*>(memcpy(my_malloc(n), text, n));
}
