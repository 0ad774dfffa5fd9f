// Shell commands (SYSTEM$ with outputs of every size, SYSTEM with its
// status), WAIT, the bell, and the shape of DATE$ and TIME$.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "builtins/function.h"
#include "builtins/system.h"
#include "builtins_fixture.h"
#include "interpreter/startup.h"

namespace {

using namespace builtins_test;

// Each test runs on the BuiltinTest fixture and reaches the code either through fn, which yields
// an Outcome to inspect, or by calling mywait and bell directly.
class System : public BuiltinTest {
protected:
    Outcome fn(int code, const std::vector<Value>& args) { return call(system_function, code, args); }

    // Seconds WAIT took for the number pushed.
    double timed_wait(double seconds) {
        // mywait takes no C++ argument, so the duration has to be on the interpreter's stack
        // before the call.
        push_number(seconds);
        // A steady clock keeps an adjustment of the system time from stretching or shrinking the
        // measured wait.
        auto t0 = std::chrono::steady_clock::now();
        mywait();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        return took.count();
    }
};

TEST_F(System, SystemStrReturnsTheWholeOutput) {
    // The sizes sit on and around 16384 bytes, so that an output filling a chunk exactly and one
    // spilling a single byte into the next are both covered. In the 100-byte row, the format pads
    // the number 0 with zeros to a width of 100.
    const struct {
        const char* what;
        std::string command;
        std::string expected;
    } cases[] = {
        {"echo", "echo hi", "hi\n"},
        {"no output", "true", ""},
        {"no final newline", "printf 'a b'", "a b"},
        {"exactly 100 bytes", "printf '%0100d' 0", std::string(100, '0')},
        {"one chunk exactly", "head -c 16384 /dev/zero | tr '\\0' y", std::string(16384, 'y')},
        {"one byte over a chunk", "head -c 16385 /dev/zero | tr '\\0' y", std::string(16385, 'y')},
        {"several megabytes", "head -c 5000000 /dev/zero | tr '\\0' x", std::string(5000000, 'x')},
        {"a NUL byte ends the text", "printf 'ab\\000cd'", "ab"},
        {"standard error is not captured", "echo out; echo err >&2", "out\n"},
        {"the status does not matter", "echo x; exit 7", "x\n"},
        {"bytes pass unchanged", "printf '\\303\\244\\r\\n'", "\xc3\xa4\r\n"},
    };
    for (const auto& c : cases) {
        Outcome o = fn(FN_SYSTEM_STR, {S(c.command)});
        ASSERT_TRUE(o.handled) << c.what;
        ASSERT_TRUE(o.pushed) << c.what << ": " << o.err;
        EXPECT_TRUE(o.result.is_string) << c.what;
        // Sizes are compared first, so a truncated output fails with two short numbers.
        EXPECT_EQ(o.result.text.size(), c.expected.size()) << c.what;
        // Plain == inside EXPECT_TRUE keeps a mismatch from printing both strings, which can be
        // 5000000 bytes long.
        EXPECT_TRUE(o.result.text == c.expected) << c.what;
        EXPECT_EQ(o.err.find("---"), std::string::npos) << c.what << ": " << o.err;
    }
}

TEST_F(System, SystemStrOfAnUnknownCommandIsEmpty) {
    Outcome o = fn(FN_SYSTEM_STR, {S("jov_no_such_command_here")});
    ASSERT_TRUE(o.pushed);
    EXPECT_EQ(o.result.text, "");
    // A command the shell can't find must not end the program: the result is an empty string and
    // endreason stays 0.
    EXPECT_EQ(endreason, 0);
    // The shell's complaint goes to standard error; no report of ours.
    EXPECT_NE(o.err, "");
    EXPECT_EQ(o.err.find("---Error"), std::string::npos) << o.err;
}

TEST_F(System, SystemReturnsTheWaitStatus) {
    const struct {
        const char* command;
        double status;
    } cases[] = {{"true", 0}, {"exit 3", 3 * 256}, {"false", 256}, {"exit 255", 255 * 256}};
    // The expected number is the raw wait status, with the exit code in the high byte: exit 3
    // gives 3 * 256 = 768, not 3.
    for (const auto& c : cases) {
        Outcome o = fn(FN_SYSTEM, {S(c.command)});
        ASSERT_TRUE(o.pushed) << c.command;
        EXPECT_FALSE(o.result.is_string);
        EXPECT_EQ(o.result.number, c.status) << c.command;
    }
    // The command's output goes straight to standard output.
    testing::internal::CaptureStdout();
    // The capture redirects the file descriptor itself, so it also catches what the child process
    // writes.
    Outcome o = fn(FN_SYSTEM, {S("printf 'from the shell'")});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "from the shell");
    EXPECT_EQ(o.result.number, 0);
}

TEST_F(System, WrongKindsAndForeignCodes) {
    Outcome o = fn(FN_SYSTEM_STR, {N(1)});
    // The rejected argument is gone from the stack and no result has taken its place, hence a net
    // change of -1.
    EXPECT_EQ(o.depth_change, -1);
    EXPECT_EQ(o.err, error_line("expected a string but found a number"));
    // For a code belonging to another group of functions, system_function must return false and
    // leave the stack alone.
    for (int code : {FN_RAN, FN_MESSAGE, FN_LEN, FN_STR, FN_PEEK, FN_BAND_0}) {
        start();
        push_string(my_strdup("echo no"));
        StackEntry* arg = pop(STACK_STRING_OR_NUMBER);
        StackEntry* args[1] = {arg};
        // The depth is read after the argument is popped, so it must be unchanged when the call
        // declines.
        int before = depth();
        EXPECT_FALSE(system_function(code, args)) << code;
        EXPECT_EQ(depth(), before) << code;
    }
}

TEST_F(System, WaitLastsAtLeastTheTime) {
    // Only the lower bound is checked, because a busy machine may lengthen a wait. The second
    // value has both a whole second and a fraction.
    EXPECT_GE(timed_wait(0.25), 0.25);
    EXPECT_GE(timed_wait(1.05), 1.05);
    // These return; a hang would show as a test timeout.
    for (double s : {0.0, -1.0, -1e300, std::numeric_limits<double>::quiet_NaN(),
                     -std::numeric_limits<double>::infinity()})
        timed_wait(s);
    // Every wait, even for a negative or NaN duration, must have consumed its number.
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(endreason, 0);
}

TEST_F(System, BellWritesOneBelByte) {
    testing::internal::CaptureStdout();
    bell();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
}

TEST_F(System, DateHasItsFieldsInOrder) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string expected[2];
    Outcome o;
    // The date read before and after the call: one of them is the call's.
    for (int k = 0; k < 2; ++k) {
        time_t now = time(nullptr);
        struct tm t;
        localtime_r(&now, &t);
        char text[64];
        // tm_mon counts from 0 and tm_year from 1900, so both are shifted before printing.
        snprintf(text, sizeof text, "%d-%02d-%02d-%d-%s-%s", t.tm_wday, t.tm_mon + 1, t.tm_mday,
                 t.tm_year + 1900, days[t.tm_wday], months[t.tm_mon]);
        expected[k] = text;
        // The call runs after the first reading and before the second, so a midnight in between
        // still leaves one matching date.
        if (k == 0) o = fn(FN_DATE, {});
    }
    ASSERT_TRUE(o.pushed);
    EXPECT_TRUE(std::regex_match(o.result.text,
                                 std::regex("[0-6]-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}-"
                                            "(Sun|Mon|Tue|Wed|Thu|Fri|Sat)-"
                                            "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)")))
        << o.result.text;
    EXPECT_TRUE(o.result.text == expected[0] || o.result.text == expected[1]) << o.result.text;
}

TEST_F(System, TimeEndsInTheSecondsSinceCompilation) {
    // The two readings bracket the call and give the bounds for the elapsed seconds in the last
    // field.
    time_t before = time(nullptr);
    Outcome o = fn(FN_TIME, {});
    time_t after = time(nullptr);
    ASSERT_TRUE(o.pushed);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(o.result.text, m,
                                 std::regex("([01][0-9]|2[0-3])-([0-5][0-9])-([0-5][0-9]|60)-([0-9]+)")))
        << o.result.text;
    long elapsed = std::stol(m[4]);
    EXPECT_GE(elapsed, static_cast<long>(before - get_compilation_start()));
    EXPECT_LE(elapsed, static_cast<long>(after - get_compilation_start()));
    struct tm t;
    localtime_r(&before, &t);
    int seconds_of_day = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
    int expected = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    // Allow the clock to move on between the readings (also past midnight).
    int diff = (seconds_of_day - expected + 86400) % 86400;
    // With before at 23:59:59 (86399) and a result of 00:00:00 (0), diff is (0 - 86399 + 86400) %
    // 86400 = 1, within the limit. A result earlier than before would wrap to nearly 86400 and
    // fail.
    EXPECT_LE(diff, static_cast<int>(after - before) + 1) << o.result.text;
}

}  // namespace
