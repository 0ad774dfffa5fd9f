// Any byte string compiled as a main program: the scanner, the parser and
// the creator routines must report, never crash or hang.
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_setup();
    fuzz_reset();
    fuzz_compile(fuzz_text(data, size));
    return 0;
}
