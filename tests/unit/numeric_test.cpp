// The FUNCTION dispatcher with the numeric functions, the shared truncation,
// and the number format and spacing of PRINT on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builtins/function.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "io/print.h"
#include "io/stream.h"

namespace {

using C = CommandType;

// NaN compares unequal even to itself, so a table row that expects it is recognised with
// std::isnan and cannot go through an equality or distance check.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = 3.14159265358979323846;

// One interpreter state for every test of this file in a process: the
// command list and the stack cannot be torn down, so they are made once.
class Builtins : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The aliases below share this one class but count as separate suites, and the framework
        // calls this function once for each suite name. The flag lets the first call do the work
        // and turns the later ones into no-ops, so the shared lists are not set up again in
        // mid-run.
        static bool ready = false;
        if (ready) return;
        ready = true;
        init_diagnostics();
        init_commands();
        init_stack();
        init_streams();
        init_random();
    }
};
using NumericFunction = Builtins;
using FunctionArguments = Builtins;
using TruncateInt = Builtins;
using PrintNumber = Builtins;
using StreamSelection = Builtins;
using Colour = Builtins;

// An ERROR stops the run; clear that so that the next case runs afresh.
void clear_error_state() {
    // Besides the error codes this puts infolevel back to WARNING, which matters after a case that
    // raised it to DEBUG: debug notes would otherwise land in standard error that later cases
    // compare in full. Callers that need another level must set it after this call.
    infolevel = WARNING;
    program_state = 0;
    endreason = 0;
    exitcode = 0;
    errorlevel = DEBUG;
}

// Appends a real record to the shared command list and fills in the arguments afterwards. Nothing
// here takes the record out again, so a loop of many calls should create it once and reuse it, as
// the RAN test does.
Command* make(CommandType type, int int_arg, int int_arg2 = 0) {
    Command* cmd = add_command(type, nullptr);
    cmd->int_arg = int_arg;
    cmd->int_arg2 = int_arg2;
    return cmd;
}

// Pushes the arguments in source order, runs FUNCTION and returns the result.
// Checks that exactly the arguments were consumed and one number pushed.
double call(Command* cmd, const std::vector<double>& args) {
    // stackhead is the free entry above the top, so the balance can be checked by position. With
    // AND(12, 10) the head moves up two, the handler takes both and pushes one result, and the
    // head must end one above base. base->above is read after the pushes, when that entry is sure
    // to exist.
    StackEntry* base = stackhead;
    for (double a : args) push_number(a);
    function(cmd, nullptr);
    EXPECT_EQ(endreason, 0) << "code " << cmd->int_arg << " reported an error";
    EXPECT_EQ(stackhead, base->above) << "code " << cmd->int_arg << " left the stack unbalanced";
    // The popped entry is read before anything else is pushed, because the next push may overwrite
    // it.
    StackEntry* result = pop(STACK_NUMBER);
    EXPECT_EQ(result->kind, STACK_NUMBER);
    return result->value;
}

double call(int code, const std::vector<double>& args) {
    // Creates a fresh command for this one call. The overload taking a Command pointer serves
    // callers that repeat the same function.
    return call(make(C::FUNCTION, code), args);
}

// The text in what only labels failures. The arguments are listed as in the source, so the first
// one ends up deepest on the stack.
struct NumericCase {
    const char* what;
    int code;
    std::vector<double> args;
    double expected;
};

// Several rows use values that would expose swapped or wrongly converted arguments. ATAN(1, -1) is
// 3*Pi/4, but -Pi/4 if x came first, and LOG(2, 8) is 1/3 instead of 3. The bit functions truncate
// first, so OR(2.9, 4.9) is 2 | 4 = 6, and an operand outside the int range becomes INT_MIN, which
// makes XOR(5, 3e9) equal to INT_MIN ^ 5.
const NumericCase numeric_cases[] = {
    {"SIN(0)", FN_SIN, {0}, 0},
    {"SIN(pi/2)", FN_SIN, {Pi / 2}, 1},
    {"ASIN(1)", FN_ASIN, {1}, Pi / 2},
    {"COS(pi)", FN_COS, {Pi}, -1},
    {"ACOS(0)", FN_ACOS, {0}, Pi / 2},
    {"TAN(pi/4)", FN_TAN, {Pi / 4}, 1},
    {"ATAN(1)", FN_ATAN, {1}, Pi / 4},
    {"ASIN(2) is outside the domain", FN_ASIN, {2}, NaN},
    {"ATAN(1, 1)", FN_ATAN2, {1, 1}, Pi / 4},
    {"ATAN(1, -1): y comes first", FN_ATAN2, {1, -1}, 3 * Pi / 4},
    {"ATAN(-1, 0)", FN_ATAN2, {-1, 0}, -Pi / 2},
    {"EXP(0)", FN_EXP, {0}, 1},
    {"EXP(1)", FN_EXP, {1}, 2.718281828459045},
    {"LOG(e)", FN_LOG, {2.718281828459045}, 1},
    {"LOG(0)", FN_LOG, {0}, -Inf},
    {"LOG(8, 2)", FN_LOG2, {8, 2}, 3},
    {"LOG(2, 8): base second", FN_LOG2, {2, 8}, 1.0 / 3},
    {"LOG(1000, 10)", FN_LOG2, {1000, 10}, 3},
    {"SQRT(16)", FN_SQRT, {16}, 4},
    {"SQRT(-1)", FN_SQRT, {-1}, NaN},
    {"SQR(-3)", FN_SQR, {-3}, 9},
    {"SQR(1.5)", FN_SQR, {1.5}, 2.25},
    {"INT(2.7)", FN_INT, {2.7}, 2},
    {"INT(-2.5) toward zero", FN_INT, {-2.5}, -2},
    {"INT(-0.5)", FN_INT, {-0.5}, 0},
    {"INT(1e10) without 32-bit limit", FN_INT, {1e10}, 1e10},
    {"INT(-3e15 - 0.5)", FN_INT, {-3000000000000000.5}, -3e15},
    {"FRAC(2.25)", FN_FRAC, {2.25}, 0.25},
    {"FRAC(-2.5) keeps the sign", FN_FRAC, {-2.5}, -0.5},
    {"FRAC(1e10)", FN_FRAC, {1e10}, 0},
    {"ABS(-2.5)", FN_ABS, {-2.5}, 2.5},
    {"ABS(3)", FN_ABS, {3}, 3},
    {"SIG(-3)", FN_SIG, {-3}, -1},
    {"SIG(1e-300)", FN_SIG, {1e-300}, 1},
    {"SIG(0)", FN_SIG, {0}, 0},
    {"SIG(-0)", FN_SIG, {-0.0}, 0},
    {"SIG(NaN)", FN_SIG, {NaN}, 0},
    {"MOD(7, 3)", FN_MOD, {7, 3}, 1},
    {"MOD(-7, 3) has the sign of a", FN_MOD, {-7, 3}, -1},
    {"MOD(7, -3)", FN_MOD, {7, -3}, 1},
    {"MOD(7.5, 2)", FN_MOD, {7.5, 2}, 1.5},
    {"MOD(-7.5, 2)", FN_MOD, {-7.5, 2}, -1.5},
    {"MOD(5, 0) is a", FN_MOD, {5, 0}, 5},
    {"MOD(-2.5, 0) is a", FN_MOD, {-2.5, 0}, -2.5},
    {"MOD(0, 0)", FN_MOD, {0, 0}, 0},
    {"MOD(2, 5)", FN_MOD, {2, 5}, 2},
    {"MOD(5, infinity)", FN_MOD, {5, Inf}, 5},
    // Quotients beyond 32 bits: 10^10 = 3 * 3333333333 + 1, and 10^10 mod 7 is 4.
    {"MOD(1e10, 3)", FN_MOD, {1e10, 3}, 1},
    {"MOD(-1e10, 7)", FN_MOD, {-1e10, 7}, -4},
    // Quotient beyond 2^53; 10^20 is exact in a double and 10 = 1 mod 3.
    {"MOD(1e20, 3)", FN_MOD, {1e20, 3}, 1},
    {"MIN(1, 2)", FN_MIN, {1, 2}, 1},
    {"MIN(2, 1)", FN_MIN, {2, 1}, 1},
    {"MIN(-1, -2)", FN_MIN, {-1, -2}, -2},
    {"MAX(1, 2)", FN_MAX, {1, 2}, 2},
    {"MAX(2, 1)", FN_MAX, {2, 1}, 2},
    {"MAX(-1, -2)", FN_MAX, {-1, -2}, -1},
    {"AND(12, 10)", FN_AND, {12, 10}, 8},
    {"OR(12, 10)", FN_OR, {12, 10}, 14},
    {"XOR(12, 10)", FN_XOR, {12, 10}, 6},
    {"AND(3.9, 1) truncates", FN_AND, {3.9, 1}, 1},
    {"OR(2.9, 4.9)", FN_OR, {2.9, 4.9}, 6},
    {"AND(-1, 255)", FN_AND, {-1, 255}, 255},
    {"OR(-1.5, 0) truncates toward zero", FN_OR, {-1.5, 0}, -1},
    {"XOR(-1, 0)", FN_XOR, {-1, 0}, -1},
    {"OR(3e9, 0): out of range", FN_OR, {3e9, 0}, INT_MIN},
    {"XOR(5, 3e9)", FN_XOR, {5, 3e9}, INT_MIN ^ 5},
    {"AND(NaN, -1)", FN_AND, {NaN, -1}, INT_MIN},
};

TEST_F(NumericFunction, GivesTheResultOfEachCode) {
    for (const NumericCase& c : numeric_cases) {
        // Done per row so that an error in one row does not also fail the endreason check of the
        // rows after it.
        clear_error_state();
        double got = call(c.code, c.args);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.what << " gave " << got;
        } else if (std::isinf(c.expected)) {
            // Infinities are compared exactly, since the difference of two equal infinities is NaN
            // and a distance check would fail on it.
            EXPECT_EQ(got, c.expected) << c.what;
        } else {
            // The tolerance is relative for results above 1 in size and absolute below: 1e-12 for
            // an expected 0.5, 0.01 for an expected 1e10.
            EXPECT_NEAR(got, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.what;
        }
    }
}

TEST_F(NumericFunction, RanStaysWithinItsBounds) {
    clear_error_state();
    const struct {
        int code;
        std::vector<double> args;
        double low, high;
    } ranges[] = {
        {FN_RAN, {}, 0, 1},
        {FN_RAN1, {10}, 0, 10},
        {FN_RAN1, {-5}, -5, 0},
        {FN_RAN1, {0}, 0, 0},
    };
    for (const auto& r : ranges) {
        // Both extremes start at the opposite end of the range, so the first draw replaces them
        // whatever it is.
        double lowest = r.high, highest = r.low;
        Command* cmd = make(C::FUNCTION, r.code);
        for (int i = 0; i < 20000; ++i) {
            double x = call(cmd, r.args);
            ASSERT_GE(x, r.low);
            ASSERT_LE(x, r.high);
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        // A working generator spreads over the range.
        double width = r.high - r.low;
        // For RAN(-5) the smallest of the 20000 draws must be at most -4.95 and the largest at
        // least -0.05. A uniform generator misses one hundredth of the range that often with
        // negligible probability. For RAN(0) the width is 0 and both checks reduce to equality
        // with 0.
        EXPECT_LE(lowest, r.low + width * 0.01);
        EXPECT_GE(highest, r.high - width * 0.01);
    }
}

TEST_F(NumericFunction, UnknownCodesPopTheirBandAndReportAnError) {
    // The closing code of every band, and one past the last band.
    const struct {
        // An unknown code still has to take the number of arguments of its band, or the program's
        // stack would be left uneven. Code 110 lies past the last band and is treated like it,
        // with six arguments.
        int code;
        int arguments;
    } cases[] = {{6, 0}, {60, 1}, {91, 2}, {101, 3}, {105, 4}, {107, 5}, {110, 6}};
    for (const auto& c : cases) {
        clear_error_state();
        StackEntry* base = stackhead;
        for (int i = 0; i < c.arguments; ++i) push_number(i);
        testing::internal::CaptureStderr();
        function(make(C::FUNCTION, c.code), nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "---Error: function called but not implemented\n") << "code " << c.code;
        EXPECT_EQ(endreason, 1) << "code " << c.code;
        // The position tells the failures apart: the head stays above base if too few entries were
        // popped, and drops below it if too many were.
        EXPECT_EQ(stackhead, base) << "code " << c.code << ": wrong number popped, or a result pushed";
    }
    clear_error_state();
}

TEST_F(FunctionArguments, FollowTheBands) {
    const struct {
        // Both ends are inclusive and the bands join without a gap, so the loop visits each code
        // from 0 to 109. A new function code has to fall in the band of its argument count.
        int first, last, count;
    } bands[] = {{0, 6, 0}, {7, 60, 1}, {61, 91, 2}, {92, 101, 3}, {102, 105, 4}, {106, 107, 5}, {108, 109, 6}};
    for (const auto& b : bands) {
        for (int code = b.first; code <= b.last; ++code) EXPECT_EQ(function_arguments(code), b.count) << code;
    }
}

TEST_F(TruncateInt, DropsTheFractionAndMapsEverythingOutsideToIntMin) {
    // The limits apply after the fraction is dropped: 2147483647.9 still gives INT_MAX, while
    // 2147483648.0 is out of range. INT_MIN is therefore ambiguous as a result, coming from
    // -2147483648 itself as well as from NaN, infinities and anything too large.
    const struct {
        double x;
        int expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.0, 0},
        {0.5, 0},
        {2147483647.0, INT_MAX},
        {2147483647.9, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483648.9, INT_MIN},
        {2147483648.0, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e300, INT_MIN},
        {-1e300, INT_MIN},
        {Inf, INT_MIN},
        {-Inf, INT_MIN},
        {NaN, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(truncate_int(c.x), c.expected) << c.x;
}

// ---- PRINT on the terminal

// Runs a sequence of PRINT items on stream 1234 and returns what reached
// standard output. A number item is {'d', value}, a string {'s', text}.
struct Item {
    // The letter that PRINT receives as its second integer argument: 'd' number, 's' string, 'n'
    // line end, 't' tab. The defaults below allow an item without an operand to be written as just
    // its letter.
    int kind;
    double number = 0;
    const char* text = nullptr;
};

std::string print_items(const std::vector<Item>& items) {
    clear_error_state();
    testing::internal::CaptureStdout();
    // The stream number goes on the stack first because push_switch takes it from there. The
    // previous selection is then kept on the stack until pop_switch, so each item must be consumed
    // by its print before that.
    push_number(TERMINAL_STREAM);
    push_switch(make(C::cPUSHSTREAM, 0));
    for (const Item& item : items) {
        if (item.kind == 'd') push_number(item.number);
        if (item.kind == 's') push_string_copy(item.text);
        print(make(C::PRINT, 0, item.kind));
    }
    pop_switch();
    return testing::internal::GetCapturedStdout();
}

// Ends the previous case's line so that the spacing rule starts afresh.
std::string print_number_alone(double x) {
    // The leading line end shows up in the result, so callers expect a line end before the number
    // as well as after it.
    return print_items({{'n'}, {'d', x}, {'n'}});
}

TEST_F(PrintNumber, UsesIntegersInsideThe32BitRangeElseG) {
    // Whole numbers strictly between the two 32-bit limits print as integers, and everything else
    // prints with six significant digits. That is why 2147483646 appears in full but 2147483647 as
    // 2.14748e+09, and why 1234567.5 loses its fraction. Negative zero takes the integer path and
    // so has no sign.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {3.0, "3"},
        {0, "0"},
        {-0.0, "0"},
        {-0.5, "-0.5"},
        {1.0 / 3, "0.333333"},
        {0.1 + 0.2, "0.3"},
        {123456789, "123456789"},
        {2147483646, "2147483646"},
        {2147483647, "2.14748e+09"},  // the upper bound is excluded
        {-2147483647, "-2147483647"},
        {-2147483648.0, "-2.14748e+09"},
        {1e10, "1e+10"},
        {1234567.5, "1.23457e+06"},
        {1e-5, "1e-05"},
        {1.7976931348623157e308, "1.79769e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print_number_alone(c.x), std::string("\n") + c.text + "\n") << c.x;
        char buffer[NUMBER_TEXT_SIZE];
        // The same text is also checked directly from format_number, which separates a formatting
        // failure from a spacing failure.
        format_number(c.x, buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(PrintNumber, SpacesOnlyBetweenTwoNumbers) {
    // The separator depends on the item printed last, not on the characters written. An empty
    // string between 1 and 2 writes nothing and still suppresses the space, giving 12, and a tab
    // does the same.
    const struct {
        const char* what;
        std::vector<Item> items;
        const char* out;
    } cases[] = {
        {"PRINT 1, 2, 3", {{'n'}, {'d', 1}, {'d', 2}, {'d', 3}, {'n'}}, "\n1 2 3\n"},
        {"string then number", {{'n'}, {'s', 0, "a"}, {'d', 1}, {'n'}}, "\na1\n"},
        {"number then string", {{'n'}, {'d', 1}, {'s', 0, "a"}, {'d', 2}, {'n'}}, "\n1a2\n"},
        {"PRINT 1; then PRINT 2", {{'n'}, {'d', 1}, {'d', 2}, {'n'}}, "\n1 2\n"},
        {"trailing comma", {{'n'}, {'d', 1}, {'t'}, {'d', 2}, {'n'}}, "\n1\t2\n"},
        {"negative numbers", {{'n'}, {'d', -1}, {'d', -2.5}, {'n'}}, "\n-1 -2.5\n"},
        {"PRINT alone", {{'n'}, {'n'}}, "\n\n"},
        {"empty string between numbers", {{'n'}, {'d', 1}, {'s', 0, ""}, {'d', 2}, {'n'}}, "\n12\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(print_items(c.items), c.out) << c.what;
}

TEST_F(PrintNumber, SpacingCarriesOverToTheNextStatement) {
    // PRINT 7; followed by PRINT 8: the second statement starts with a space.
    EXPECT_EQ(print_items({{'n'}, {'d', 7}}), "\n7");
    // Must follow the check above it: the space comes from the 7 printed there, although the
    // stream was deselected and selected again in between.
    EXPECT_EQ(print_items({{'d', 8}, {'n'}}), " 8\n");
}

// ---- stream selection

TEST_F(StreamSelection, RefusesStreamsThatCannotBeUsed) {
    init_streams();
    const struct {
        // The number is truncated before it is checked, so 2.9 means stream 2 and 1e12 is reported
        // as -2147483648. Negative numbers are refused even for -1234, the value currstr itself
        // holds while the terminal is selected for output.
        double number;
        const char* err;
    } cases[] = {
        {5, "---Error: stream 5 not open for writing or printing\n"},
        {124, "---Error: stream 124 not open for writing or printing\n"},
        {2.9, "---Error: stream 2 not open for writing or printing\n"},
        {0, "---Error: invalid stream: 0 (can handle only streams from 1 to 124)\n"},
        {125, "---Error: invalid stream: 125 (can handle only streams from 1 to 124)\n"},
        {-3, "---Error: invalid stream: -3 (can handle only streams from 1 to 124)\n"},
        {-1234, "---Error: invalid stream: -1234 (can handle only streams from 1 to 124)\n"},
        {1e12, "---Error: invalid stream: -2147483648 (can handle only streams from 1 to 124)\n"},
    };
    for (const auto& c : cases) {
        clear_error_state();
        StackEntry* base = stackhead;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        push_number(c.number);
        push_switch(make(C::cPUSHSTREAM, 0));
        // There are two points of refusal. A number out of range stops in push_switch, which then
        // leaves nothing on the stack. A valid but closed stream gets selected, and the refusal
        // comes from print.
        if (endreason == 0) {
            // Selected, but not writable: the item is refused and stays unwritten.
            push_string_copy("x");
            print(make(C::PRINT, 0, 's'));
            // A refused print leaves its string on the stack. It has to go before pop_switch,
            // which expects the saved selection on top.
            pop(STACK_STRING);
            pop_switch();
        }
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, c.err) << c.number;
        EXPECT_EQ(out, "") << c.number;
        EXPECT_EQ(endreason, 1) << c.number;
        EXPECT_EQ(stackhead, base) << c.number;
        EXPECT_EQ(currstr, TERMINAL_STREAM) << c.number;
    }
    clear_error_state();
}

TEST_F(StreamSelection, RestoresTheSelectionItFound) {
    init_streams();
    clear_error_state();
    StackEntry* base = stackhead;
    push_number(TERMINAL_STREAM);
    push_switch(make(C::cPUSHSTREAM, 0));
    // The sign of currstr records the direction: negative while a stream is selected for output,
    // positive for input. Stream 7 below is selected for input and therefore shows as 7.
    EXPECT_EQ(currstr, -TERMINAL_STREAM);
    EXPECT_EQ(coutstr, stdout);
    push_number(7);
    push_switch(make(C::cPUSHSTREAM, 1));  // input from a closed stream: selected, not checked
    EXPECT_EQ(currstr, 7);
    EXPECT_EQ(cinstr, nullptr);
    pop_switch();
    EXPECT_EQ(currstr, -TERMINAL_STREAM);
    EXPECT_EQ(cinstr, stdin);
    EXPECT_EQ(coutstr, stdout);
    pop_switch();
    EXPECT_EQ(currstr, TERMINAL_STREAM);
    EXPECT_EQ(stackhead, base);
    EXPECT_EQ(endreason, 0);
}

TEST_F(StreamSelection, WritesDebugNotesOnlyAtInfolevelDebug) {
    init_streams();
    const struct {
        int level;
        const char* err;
    } cases[] = {
        {WARNING, ""},
        {DEBUG, "---Debug: pushing 1234 on stack, switching to -1234\n"
                "---Debug: popping 1234 from stack, switching to it\n"},
    };
    for (const auto& c : cases) {
        clear_error_state();
        Command* cmd = make(C::cPUSHSTREAM, 0);  // creating it is traced too
        // Raised only after clear_error_state, which sets WARNING, and after the command was
        // created, whose trace line would otherwise be part of the output.
        infolevel = c.level;
        testing::internal::CaptureStderr();
        push_number(TERMINAL_STREAM);
        push_switch(cmd);
        pop_switch();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.err);
    }
    // The last row ran at DEBUG, so the level has to be put back for the tests that follow.
    clear_error_state();
}

TEST_F(StreamSelection, AFailedWriteIsReported) {
    init_streams();
    clear_error_state();
    // Opening this device succeeds and writing to it fails with "no space left". As stdio buffers
    // the text, the failure appears only when the data is flushed, which must happen before the
    // captured text is read.
    FILE* full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    // The stream is entered in the tables by hand, so the test does not depend on the OPEN
    // handler.
    streams[5] = full;
    stream_modes[5] = 2;
    testing::internal::CaptureStderr();
    push_number(5);
    push_switch(make(C::cPUSHSTREAM, 0));
    push_string_copy("lost");
    print(make(C::PRINT, 0, 's'));
    // Unlike a refused print, one whose write failed has already consumed its string, so the
    // selection can be restored at once.
    pop_switch();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "---Error: could not write to stream 5: No space left on device\n");
    EXPECT_EQ(endreason, 1);
    // The table entry is cleared before the file is closed, so that no stream number refers to a
    // closed FILE.
    streams[5] = nullptr;
    stream_modes[5] = 0;
    fclose(full);
    clear_error_state();
}

TEST_F(StreamSelection, OnlyTheNumberIsCheckedWhenACodeIsGiven) {
    errorcode = 0;
    errorstring[0] = '\0';
    EXPECT_EQ(badstream(1, 0), 0);
    EXPECT_EQ(badstream(TERMINAL_STREAM, 0), 0);
    // With a nonzero code the failure goes into errorcode and errorstring and the run is not
    // stopped, which is why endreason must still be 0 afterwards. Both were cleared first, so the
    // 9 and the text can only come from this call.
    EXPECT_EQ(badstream(130, 9), 1);
    EXPECT_EQ(errorcode, 9);
    EXPECT_STREQ(errorstring, "invalid stream: 130 (can handle only streams from 1 to 124)");
    EXPECT_EQ(endreason, 0);
}

// ---- COLOUR without the full-screen terminal

TEST_F(Colour, OnlyTheClosingResetWorksWithoutTheScreen) {
    // These are the argument values the parser emits: 0 for the reset that closes a PRINT, 1 for
    // REVERSE, 2 and 3 for one or two colour names. No names are pushed here, so the missing
    // screen has to be noticed without them.
    for (int arg = 0; arg <= 3; ++arg) {
        clear_error_state();
        testing::internal::CaptureStderr();
        colour(make(C::COLOUR, arg));
        std::string err = testing::internal::GetCapturedStderr();
        if (arg == 0) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(endreason, 0);
        } else {
            EXPECT_EQ(err, "---Error: need to call 'clear screen' first\n") << arg;
            EXPECT_EQ(endreason, 1);
        }
    }
    clear_error_state();
}

}  // namespace
