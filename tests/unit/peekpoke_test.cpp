// PEEK, PEEK$ and POKE through the function codes and handlers: the names,
// their results and errors, and the byte and text forms on streams.
#include "io_fixture.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "builtins/function.h"
#include "interpreter/bind.h"
#include "io/peekpoke.h"

namespace io_test {
namespace {

using C = CommandType;

// Plain writable arrays at namespace scope, so the LibraryFile that borrows their addresses in a
// test never outlives them.
char tools_path[] = "tools.jov";
char tools_name[] = "tools";

// Each helper pushes its operands on the interpreter's stack, runs one handler with stderr
// captured, and returns what was reported. The tests therefore go through the same stack traffic a
// program would cause, without parsing any source text.
class PeekPoke : public IoTest {
protected:
    // Stands in for argv: the pointers lead into the strings of `arguments`, so they hold only
    // while that vector is left unchanged. There is room for three words.
    char* saved_argv_storage[3] = {};
    std::vector<std::string> arguments;

    // The argument globals outlive the fixture, and each test gets a new fixture object. Clearing
    // them keeps a test from seeing pointers into the storage of one already destroyed.
    void SetUp() override {
        IoTest::SetUp();
        program_argc = 0;
        program_argv = nullptr;
    }

    // Pass at most three words. The strings are moved into the member first, because the pointers
    // taken afterwards must refer to storage that lasts as long as the test.
    void set_arguments(std::vector<std::string> words) {
        arguments = std::move(words);
        for (size_t i = 0; i < arguments.size() && i < 3; ++i) saved_argv_storage[i] = arguments[i].data();
        program_argv = saved_argv_storage;
        program_argc = static_cast<int>(arguments.size());
    }

    // Calls a function code with the arguments as written; the result and
    // the first line of what it reported (without its location).
    struct Result {
        // NAN compares unequal to everything, so a test that expects a number fails if the
        // function left a text instead.
        double number = NAN;
        std::string text;
        std::string message;
    };
    // Takes at most two arguments, the size of `popped`. The fold pushes from left to right and
    // the loop pops from the last index down, so for ("env", "JOV_TEST_VALUE") the value is popped
    // first into slot 1 and "env" then lands in slot 0. Capturing starts only after the pops, so
    // the message comes from io_function alone.
    template <class... A> Result call(int code, A... args) {
        start();
        (push_argument(args), ...);
        StackEntry* popped[2] = {};
        for (int i = static_cast<int>(sizeof...(args)) - 1; i >= 0; --i) popped[i] = pop(STACK_STRING_OR_NUMBER);
        testing::internal::CaptureStderr();
        bool mine = io_function(code, popped);
        Result r;
        // The capture is ended before any check runs; googletest allows just one stderr capture at
        // a time, and the next helper call starts another.
        r.message = message_of(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(mine) << code;
        EXPECT_EQ(depth(), 1) << code;  // exactly one result
        StackEntry* e = pop(STACK_STRING_OR_NUMBER);
        if (e->kind == STACK_NUMBER) r.number = e->value;
        else r.text = e->text;
        return r;
    }
    // The C++ type of the argument picks the overload and with it the kind of stack entry.
    static void push_argument(double x) { push_number(x); }
    static void push_argument(const char* s) { push_string_copy(s); }

    // The location ends at the first ": ", so later colons stay in the message, as in "invalid
    // stream: 125 (...)". With the colon at 10 and the line end at 24, the text starts at 12 and
    // has 24 - 10 - 2 = 12 characters, the length of "invalid peek". Reports that are not empty
    // must contain ": ".
    static std::string message_of(const std::string& err) {
        if (err.empty()) return "";
        size_t colon = err.find(": ");
        return err.substr(colon + 2, err.find('\n') - colon - 2);
    }

    // POKE name, value (kind from the value) or POKE #n, value; the message.
    template <class V> std::string poke_value(const char* name, V value) {
        start();
        push_string_copy(name);
        push_argument(value);
        // The kind letter follows the exact type of V. Numbers have to be written as doubles (2.0,
        // not 2): an int would be pushed as a number but marked 's'.
        Command cmd = make(C::POKE, 0, std::is_same_v<V, double> ? 'd' : 's');
        testing::internal::CaptureStderr();
        poke(&cmd);
        return message_of(testing::internal::GetCapturedStderr());
    }
    template <class V> std::string poke_stream(double stream, V value) {
        start();
        push_number(stream);
        push_argument(value);
        // Same choice as in poke_value, but this handler is given upper case letters.
        Command cmd = make(C::POKEFILE, 0, std::is_same_v<V, double> ? 'D' : 'S');
        testing::internal::CaptureStderr();
        pokefile(&cmd);
        return message_of(testing::internal::GetCapturedStderr());
    }
};

TEST_F(PeekPoke, NumericNamesAreLowerCasedAndComparedExactly) {
    errorcode = 4;
    read_controls = 1;
    set_arguments({"a", "b"});
    struct Case { const char* name; double expected; };
    // Both spellings of the argument count give 2, one after the other, so the numeric peek does
    // not use up any argument.
    const Case cases[] = {
        {"scrollbarwidth", 14}, {"ScrollBarWidth", 14}, {"version", 1}, {"VERSION", 1},
        {"error", 4}, {"read_controls", 1}, {"argument", 2}, {"ARGUMENTS", 2},
        {"isbound", static_cast<double>(is_bound)}, {"screenwidth", 0}, {"screenheight", 0},
    };
    for (const Case& c : cases) {
        Result r = call(FN_PEEK, c.name);
        EXPECT_EQ(r.number, c.expected) << c.name;
        EXPECT_EQ(r.message, "") << c.name;
    }
    struct Bad { const char* name; const char* message; };
    // Names are not trimmed ("version " fails), and "os" exists only for the text form. A failed
    // peek still delivers 0, which keeps the stack at one result.
    const Bad bad[] = {
        {"#1", "don't use quotes when peeking into a file"},
        {"nothing", "invalid peek"}, {"", "invalid peek"}, {"version ", "invalid peek"},
        {"os", "invalid peek"},
    };
    for (const Bad& b : bad) {
        Result r = call(FN_PEEK, b.name);
        EXPECT_EQ(r.number, 0) << b.name;
        EXPECT_EQ(r.message, b.message) << b.name;
        EXPECT_EQ(endreason, 1);
    }
}

TEST_F(PeekPoke, TextNames) {
    infolevel = WARNING;
    strcpy(errorstring, "could not open 'x': No such file or directory");
    struct Case { const char* name; std::string expected; };
    // "error" gives the message text here, while the numeric peek of the same name gives the error
    // code.
    const Case cases[] = {
        {"OS", "ZETA"}, {"infolevel", "warning"}, {"error", errorstring}, {"Library", "main"},
    };
    for (const Case& c : cases) {
        Result r = call(FN_PEEK_STR, c.name);
        EXPECT_EQ(r.text, c.expected) << c.name;
        EXPECT_EQ(r.message, "") << c.name;
    }
    for (int level : {DEBUG, NOTE, WARNING, ERROR}) {
        infolevel = level;
        // Indexed by the numeric value of the level, so the order must follow the enumeration:
        // "warning" at index 4 matches only if WARNING is 4. The empty strings hold the places of
        // values the loop does not use.
        const char* names[] = {"fatal", "error", "", "", "warning", "note", "debug"};
        EXPECT_EQ(call(FN_PEEK_STR, "infolevel").text, names[level]);
    }
    // The loop ends with ERROR set. "version" is a numeric name, so the text form must refuse it.
    infolevel = WARNING;
    Result r = call(FN_PEEK_STR, "version");
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.message, "invalid peek");
}

TEST_F(PeekPoke, LibraryIsTheShortNameOfTheCallingFile) {
    LibraryFile tools{};
    tools.path = tools_path;
    tools.name = tools_name;
    // The result is `name`, not `path`: "tools" rather than "tools.jov".
    here.library = &tools;
    EXPECT_EQ(call(FN_PEEK_STR, "library").text, "tools");
}

TEST_F(PeekPoke, DirectoryHoldsTheRunningExecutable) {
    std::string directory = call(FN_PEEK_STR, "directory").text;
    ASSERT_FALSE(directory.empty());
    char self[4096];
    // readlink adds no terminator, hence the byte kept free for it. It returns -1 on failure, so
    // the assertion must come before n is used as an index.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    // Joining the directory, one slash and the file name must give the full path again, so the
    // peeked directory carries no slash at its end.
    EXPECT_EQ(directory + "/" + (strrchr(self, '/') + 1), std::string(self));
}

TEST_F(PeekPoke, ArgumentsAreTakenOneByOne) {
    // Each text peek removes the front argument and the count drops from 2 to 1 to 0. Once none
    // are left, the result is an empty text and the count stays at 0.
    set_arguments({"first", "second"});
    EXPECT_EQ(call(FN_PEEK, "arguments").number, 2);
    EXPECT_EQ(call(FN_PEEK_STR, "argument").text, "first");
    EXPECT_EQ(call(FN_PEEK, "argument").number, 1);
    EXPECT_EQ(call(FN_PEEK_STR, "ARGUMENTS").text, "second");
    EXPECT_EQ(call(FN_PEEK, "arguments").number, 0);
    EXPECT_EQ(call(FN_PEEK_STR, "argument").text, "");
    EXPECT_EQ(call(FN_PEEK, "arguments").number, 0);
}

TEST_F(PeekPoke, EnvironmentVariables) {
    setenv("JOV_TEST_VALUE", "some value", 1);
    unsetenv("JOV_TEST_UNSET");
    EXPECT_EQ(call(FN_PEEK_STR2, "env", "JOV_TEST_VALUE").text, "some value");
    EXPECT_EQ(call(FN_PEEK_STR2, "Environment", "JOV_TEST_VALUE").text, "some value");
    // An unset variable and a bad name both give an empty text; only the message tells them apart.
    // "envir" shows that a mere prefix of "environment" is not accepted.
    Result unset = call(FN_PEEK_STR2, "env", "JOV_TEST_UNSET");
    EXPECT_EQ(unset.text, "");
    EXPECT_EQ(unset.message, "");
    Result bad = call(FN_PEEK_STR2, "envir", "JOV_TEST_VALUE");
    EXPECT_EQ(bad.text, "");
    EXPECT_EQ(bad.message, "invalid peek");
}

TEST_F(PeekPoke, PeekStreamReadsOneByte) {
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end.
    write_file(path("bin"), std::string("\0A\xff", 3));
    ASSERT_EQ(open(1, path("bin"), "rb"), 1);
    ASSERT_EQ(open(2, path("out"), "w"), 2);
    // Byte 255 must stay distinct from the end of the file, which gives -1 as often as it is asked
    // for and is not an error.
    for (double expected : {0.0, 65.0, 255.0, -1.0, -1.0}) {
        // The fraction of the stream number is dropped: 1.9 reads stream 1.
        Result r = call(FN_PEEK_STREAM, 1.9);
        EXPECT_EQ(r.number, expected);
        EXPECT_EQ(r.message, "");
    }
    struct Bad { double stream; const char* message; };
    // Stream 2 is open but only for writing, stream 3 was never opened, and the last two numbers
    // are out of range.
    const Bad bad[] = {
        {2, "stream 2 not open for reading"}, {3, "stream 3 not open for reading"},
        {125, "invalid stream: 125 (can handle only streams from 1 to 124)"},
        {-1, "invalid stream: -1 (can handle only streams from 1 to 124)"},
    };
    for (const Bad& b : bad) {
        Result r = call(FN_PEEK_STREAM, b.stream);
        EXPECT_EQ(r.number, 0);
        EXPECT_EQ(r.message, b.message);
    }
}

TEST_F(PeekPoke, PeekStreamZeroReadsStandardInputDirectly) {
    write_file(path("stdin"), "xy");
    ASSERT_NE(freopen(path("stdin").c_str(), "r", stdin), nullptr);
    // Runs after freopen, so that input is set up on the replaced stdin. Streams 0 and 1234 then
    // share one position: the first takes 'x', the second 'y'.
    init_input();
    EXPECT_EQ(call(FN_PEEK_STREAM, 0.0).number, 'x');
    EXPECT_EQ(call(FN_PEEK_STREAM, 1234.0).number, 'y');
    EXPECT_EQ(call(FN_PEEK_STREAM, 0.0).number, -1);
}

TEST_F(PeekPoke, TellAndForeignCodes) {
    ASSERT_EQ(open(3, path("out"), "w"), 3);
    // The position counts characters still in the stdio buffer, so no flush is needed before
    // asking for it.
    fputs("12345678", streams[3]);
    EXPECT_EQ(call(FN_TELL, 3.0).number, 8);
    Result closed = call(FN_TELL, 4.0);
    EXPECT_EQ(closed.number, 0);
    EXPECT_EQ(closed.message, "stream 4 not opened");
    // Codes of other modules are left alone.
    for (int code : {FN_LEN, FN_SIN, FN_SYSTEM, FN_MID2}) {
        push_number(1);
        StackEntry* args[2] = {pop(STACK_STRING_OR_NUMBER), nullptr};
        EXPECT_FALSE(io_function(code, args)) << code;
        EXPECT_EQ(depth(), 0);
    }
}

TEST_F(PeekPoke, WrongArgumentKindIsReportedWithTheNeutralResult) {
    // call() pops either kind, so the mismatch reaches the handler, which has to check it. The
    // text "#1" is not converted to a stream number.
    Result r = call(FN_PEEK, 3.0);
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.message, "expected a string but found a number");
    r = call(FN_PEEK_STREAM, "#1");
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.message, "expected a number but found a string");
}

TEST_F(PeekPoke, PokeSettings) {
    struct Case { const char* name; const char* value; int level; };
    // The first letter decides, in either case: "W" and even "wrong" select WARNING. Each round
    // starts from ERROR.
    const Case cases[] = {
        {"INFOLEVEL", "Debug", DEBUG}, {"infolevel", "note", NOTE}, {"infolevel", "W", WARNING},
        {"infolevel", "error", ERROR}, {"InfoLevel", "f", FATAL}, {"infolevel", "wrong", WARNING},
    };
    for (const Case& c : cases) {
        infolevel = ERROR;
        std::string message = poke_value(c.name, c.value);
        // Switching to debug reports itself, so its message is not empty; PokeDebugLevelSaysSo
        // checks the wording.
        if (c.level != DEBUG) {
            EXPECT_EQ(message, "") << c.value;
        }
        EXPECT_EQ(infolevel, c.level) << c.value;
    }
    infolevel = WARNING;
    EXPECT_EQ(poke_value("infolevel", "xyz"), "invalid infolevel");
    EXPECT_EQ(poke_value("infolevel", ""), "invalid infolevel");
    EXPECT_EQ(infolevel, WARNING);

    // Any nonzero number is stored as 1, here 2.0.
    EXPECT_EQ(poke_value("READ_CONTROLS", 2.0), "");
    EXPECT_EQ(read_controls, 1);
    EXPECT_EQ(poke_value("read_controls", 0.0), "");
    EXPECT_EQ(read_controls, 0);

    // The value must be of the kind each name takes.
    struct Bad { const char* name; const char* value; double number; const char* message; };
    // A null `value` means that `number` is poked instead.
    const Bad bad[] = {
        {"infolevel", nullptr, 3, "invalid poke"},
        {"read_controls", "1", 0, "invalid poke"},
        {"stdout", nullptr, 65, "invalid poke"},
        {"dump", "everything", 0, "invalid poke"},
        {"nothing", "x", 0, "invalid poke"},
        {"#1", "x", 0, "don't use quotes when poking into file"},
        {"#1", nullptr, 65, "don't use quotes when poking into file"},
    };
    for (const Bad& b : bad) {
        // The kind is a template parameter, so choosing it at run time takes two separate calls.
        std::string message = b.value ? poke_value(b.name, b.value) : poke_value(b.name, b.number);
        EXPECT_EQ(message, b.message) << b.name;
        EXPECT_EQ(endreason, 1) << b.name;
    }
}

TEST_F(PeekPoke, PokeDebugLevelSaysSo) {
    infolevel = WARNING;
    start();
    push_string_copy("infolevel");
    push_string_copy("DEBUG");
    Command cmd = make(C::POKE, 0, 's');
    // Done by hand instead of through poke_value, because message_of would cut off the "---Debug"
    // part that is checked here.
    testing::internal::CaptureStderr();
    poke(&cmd);
    std::string err = testing::internal::GetCapturedStderr();
    infolevel = WARNING;
    EXPECT_TRUE(Reports(err, "---Debug")) << err;
    EXPECT_TRUE(Reports(err, "switching infolevel to 'd'\n"));
}

TEST_F(PeekPoke, PokeStdoutWritesTheTextUnchanged) {
    testing::internal::CaptureStdout();
    std::string message = poke_value("STDOUT", "no line end\t");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no line end\t");
    EXPECT_EQ(message, "");
}

TEST_F(PeekPoke, PokeStreamWritesBytesAndTexts) {
    ASSERT_EQ(open(1, path("out"), "wb"), 1);
    EXPECT_EQ(poke_stream(1, 65.7), "");  // the integer part
    // Stream 1.5 means stream 1, and the zero byte must be written like any other.
    EXPECT_EQ(poke_stream(1.5, 0.0), "");
    EXPECT_EQ(poke_stream(1, 255.0), "");
    EXPECT_EQ(poke_stream(1, "xy"), "");
    struct Bad { double stream; double value; const char* message; };
    // The range is tested before the fraction is dropped: 255.5 and -0.5 would become the valid
    // bytes 255 and 0, yet they are refused. NAN is a case of its own, since every ordered
    // comparison with it is false.
    const Bad bad[] = {
        {1, 256, "stream poke out of byte range (0..255)"},
        {1, 255.5, "stream poke out of byte range (0..255)"},
        {1, -1, "stream poke out of byte range (0..255)"},
        {1, -0.5, "stream poke out of byte range (0..255)"},
        {1, NAN, "stream poke out of byte range (0..255)"},
        {2, 65, "Stream 2 not open for writing"},
        {0, 65, "invalid stream: 0 (can handle only streams from 1 to 124)"},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(poke_stream(b.stream, b.value), b.message) << b.stream << " " << b.value;
        EXPECT_EQ(endreason, 1);
    }
    // Closed before reading so that buffered bytes reach the file. Exactly five bytes also prove
    // that the refused pokes wrote nothing.
    close(1);
    EXPECT_EQ(read_file(path("out")), std::string("A\0\xffxy", 5));

    write_file(path("in"), "r");
    ASSERT_EQ(open(3, path("in"), "r"), 3);
    EXPECT_EQ(poke_stream(3, "x"), "Stream 3 not open for writing");
}

TEST_F(PeekPoke, PokeTerminalStreamWritesToStandardOutput) {
    testing::internal::CaptureStdout();
    poke_stream(1234, "ab");
    // Byte 10 is the line feed that ends the expected output.
    poke_stream(1234, 10.0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab\n");
    EXPECT_EQ(endreason, 0);
}

}  // namespace
}  // namespace io_test
