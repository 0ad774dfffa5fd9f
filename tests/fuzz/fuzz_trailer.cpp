// The bound-program trailer reader on random file tails: the input is the
// end of an interpreter file. A tail that reads as bound is then compiled
// the way a bound program is.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/bind.h"
#include "interpreter/command.h"
#include "interpreter/state.h"
#include "tests/fuzz/fuzz_hooks.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int fd = -1;
    static std::string path;
    fuzz_setup();
    if (fd < 0) {
        fd = memfd_create("fuzz_trailer", 0);
        if (fd < 0) abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
    fuzz_reset();
    interpreter_path = path.data();
    try {
        int copy = open(path.c_str(), O_RDONLY);
        if (copy < 0) abort();
        is_bound = bound_in(copy);
        // The embedded text as the front end would read it; compiled from a
        // copy, because a file buffer of the scanner lives until exit.
        if (is_bound) {
            std::string text;
            char block[4096];
            size_t got;
            while ((got = fread(block, 1, sizeof block, bound_program)) > 0) text.append(block, got);
            fuzz_compile(fuzz_text(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        }
    } catch (const FuzzEnd&) {
    }
    if (bound_program) fclose(bound_program);
    bound_program = nullptr;
    is_bound = 0;
    return 0;
}
