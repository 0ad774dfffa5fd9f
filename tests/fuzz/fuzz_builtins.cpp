// Number formatting and the string functions with random arguments: each
// input is a sequence of calls, each call a routine, a function code and
// arguments of either kind, handed over the way the FUNCTION dispatcher
// hands them (pushed in order, popped last first, still readable).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "builtins/format.h"
#include "builtins/function.h"
#include "builtins/strings.h"
#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/memory.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "tests/fuzz/fuzz_hooks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const int string_codes[] = {
    FN_LEN, FN_VAL, FN_ASC, FN_UPPER, FN_LOWER, FN_LTRIM, FN_RTRIM, FN_TRIM, FN_CHR,
    FN_LEFT, FN_RIGHT, FN_MID, FN_MID2, FN_INSTR, FN_INSTR3, FN_RINSTR, FN_RINSTR3,
};
const int format_codes[] = {FN_STR, FN_STR2, FN_STR3, FN_HEX, FN_BIN, FN_DEC, FN_DEC2};

double number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            uint64_t bits = in.ConsumeIntegral<uint64_t>();
            double d;
            memcpy(&d, &bits, sizeof d);
            return d;  // NaN, infinities and subnormals included
        }
        case 1: return static_cast<double>(in.ConsumeIntegralInRange<int64_t>(-1000000, 1000000));
        case 2: return in.ConsumeIntegralInRange(-40, 40) + in.ConsumeIntegralInRange(0, 9) / 10.0;
        default: return in.ConsumeFloatingPoint<double>();
    }
}

std::string text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(4096); }

// One dispatcher call: arguments of random kinds, then whatever was pushed
// is taken off again.
void call(FuzzedDataProvider& in, bool strings) {
    int code = strings ? in.PickValueInArray(string_codes) : in.PickValueInArray(format_codes);
    int count = function_arguments(code);
    StackEntry* base = stackhead;
    for (int i = 0; i < count; ++i) {
        if (in.ConsumeBool()) push_string(my_strdup(text(in).c_str()));
        else push_number(number(in));
    }
    StackEntry* popped[6] = {};
    for (int i = count; i > 0; --i) popped[i - 1] = pop(STACK_STRING_OR_NUMBER);
    if (strings) string_function(code, popped);
    else format_function(code, popped);
    while (stackhead != base) pop(STACK_ANY);
}

void step(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            std::string out, format = text(in), separators = text(in);
            myformat(out, number(in), format.c_str(), in.ConsumeBool() ? separators.c_str() : nullptr);
            break;
        }
        case 1: free(dec2other(number(in), in.ConsumeBool() ? 16 : 2)); break;
        case 2: {
            bool ok = true;
            other2dec(text(in).c_str(), in.PickValueInArray({2, 16, 0, 10, -1}), &ok);
            break;
        }
        case 3: {
            std::string s = text(in), pattern = text(in);
            do_glob(s.c_str(), pattern.c_str());
            break;
        }
        case 4: call(in, true); break;
        default: call(in, false); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LibraryFile lib{};
    static Command here{};
    static bool ready = false;
    fuzz_setup();
    if (!ready) {
        fuzz_reset();
        static char path[] = "fuzz.jov", name[] = "main";
        lib.path = path;
        lib.name = name;
        here.type = CommandType::FUNCTION;
        here.library = &lib;
        here.line = 1;
        ready = true;
    }
    FuzzedDataProvider in(data, size);
    try {
        while (in.remaining_bytes() > 0) {
            // Every call is a fresh start: an ERROR stops only the call.
            program_state = 3;
            endreason = exitcode = 0;
            current = &here;
            step(in);
        }
    } catch (const FuzzEnd&) {
        fuzz_reset();
        ready = false;
    }
    return 0;
}
