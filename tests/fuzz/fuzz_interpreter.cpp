// Any byte string compiled and, if it compiles, run for a bounded number of
// steps, with the statements that reach outside the process refused.
#include "tests/fuzz/fuzz_support.h"

// Enough for loops and recursion to build up state, few enough that a
// thousand inputs take seconds.
static constexpr long STEP_LIMIT = 100000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_setup();
    fuzz_reset();
    if (fuzz_compile(fuzz_text(data, size))) fuzz_run(STEP_LIMIT);
    return 0;
}
