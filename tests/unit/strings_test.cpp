// The string functions: substrings with out-of-range windows, searches,
// case, trimming, codes and characters, GLOB, TOKEN/SPLIT into arrays,
// TOKEN$/SPLIT$ off a variable and the substring assignments.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "builtins/function.h"
#include "builtins/strings.h"
#include "builtins_fixture.h"
#include "interpreter/array.h"

namespace {

using namespace builtins_test;
using C = CommandType;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct NumberCase {
    const char* what;
    int code;
    std::vector<Value> args;
    double expected;
};

class Strings : public BuiltinTest {
protected:
    Outcome fn(int code, const std::vector<Value>& args) { return call(string_function, code, args); }

    void expect_numbers(const std::vector<NumberCase>& cases) {
        for (const auto& c : cases) {
            Outcome o = fn(c.code, c.args);
            ASSERT_TRUE(o.handled) << c.what;
            ASSERT_TRUE(o.pushed) << c.what << ": " << o.err;
            EXPECT_FALSE(o.result.is_string) << c.what;
            EXPECT_EQ(o.result.number, c.expected) << c.what;
        }
    }

    // A string variable main.NAME with a value, and the PUSHSTRPTR record
    // that lends its storage.
    Command* variable(const char* name, const char* value) {
        Symbol* s = get_sym(name, SYM_STRING, 3);
        free(s->data);
        s->data = my_strdup(value);
        return add_command(C::PUSHSTRPTR, name);
    }
    static std::string value_of(const char* name) {
        Symbol* s = get_sym(name, SYM_STRING, 0);
        return s && s->data ? static_cast<const char*>(s->data) : "<none>";
    }
    // Reuses the slots just above the top, as the next commands would: a
    // lent text left in a slot would be released here.
    static void churn() {
        push_number(1);
        push_number(2);
        pop(STACK_NUMBER);
        pop(STACK_NUMBER);
    }

    // A one-dimensional string array main.NAME with `size` elements.
    static void dim_strings(const char* name, std::vector<double> bounds) {
        create_dim(name, 'S');
        pushfree();
        for (double b : bounds) push_number(b);
        dim(lastcmd);
    }
    static Array* array_of(const char* name) {
        Symbol* s = get_sym(name, SYM_ARRAY, 0);
        return s ? static_cast<Array*>(s->data) : nullptr;
    }
    static std::vector<std::string> elements(const char* name) {
        std::vector<std::string> out;
        Array* a = array_of(name);
        if (a == nullptr || a->dims != 1) return out;
        auto** e = static_cast<char**>(a->elements);
        for (int i = 0; i < a->bounds[0]; ++i) out.emplace_back(e[i]);
        return out;
    }
};

// ---- substrings

struct StringCase {
    const char* what;
    int code;
    std::vector<Value> args;
    std::string expected;
};

TEST_F(Strings, SubstringWindowsArePartlyOutsideTheString) {
    const double big = 2147483647;
    const StringCase cases[] = {
        {"LEFT$('hello', 2)", FN_LEFT, {S("hello"), N(2)}, "he"},
        {"LEFT$('hello', 0)", FN_LEFT, {S("hello"), N(0)}, ""},
        {"LEFT$('hello', -1)", FN_LEFT, {S("hello"), N(-1)}, ""},
        {"LEFT$('hi', 5)", FN_LEFT, {S("hi"), N(5)}, "hi"},
        {"LEFT$('hello', 2.9) truncates", FN_LEFT, {S("hello"), N(2.9)}, "he"},
        {"LEFT$('hello', largest int)", FN_LEFT, {S("hello"), N(big)}, "hello"},
        // Beyond 32 bits a count truncates to -2147483648, like every
        // integer argument: nothing is taken.
        {"LEFT$('hello', 3e9)", FN_LEFT, {S("hello"), N(3e9)}, ""},
        {"LEFT$('hello', NaN)", FN_LEFT, {S("hello"), N(NaN)}, ""},
        {"LEFT$('', 3)", FN_LEFT, {S(""), N(3)}, ""},
        {"RIGHT$('hello', 2)", FN_RIGHT, {S("hello"), N(2)}, "lo"},
        {"RIGHT$('hi', 5)", FN_RIGHT, {S("hi"), N(5)}, "hi"},
        {"RIGHT$('hello', 0)", FN_RIGHT, {S("hello"), N(0)}, ""},
        {"RIGHT$('hello', -3)", FN_RIGHT, {S("hello"), N(-3)}, ""},
        {"RIGHT$('hello', largest int)", FN_RIGHT, {S("hello"), N(big)}, "hello"},
        {"RIGHT$('hello', smallest int)", FN_RIGHT, {S("hello"), N(-2147483648.0)}, ""},
        {"MID$('hello', 2, 3)", FN_MID, {S("hello"), N(2), N(3)}, "ell"},
        {"MID$('hello', 0, 2)", FN_MID, {S("hello"), N(0), N(2)}, "h"},
        {"MID$('hello', -5, 8)", FN_MID, {S("hello"), N(-5), N(8)}, "he"},
        {"MID$('hello', 4)", FN_MID2, {S("hello"), N(4)}, "lo"},
        {"MID$('hello', 9)", FN_MID2, {S("hello"), N(9)}, ""},
        {"MID$('hello', -3)", FN_MID2, {S("hello"), N(-3)}, "hello"},
        {"MID$('hello', 5, 1)", FN_MID, {S("hello"), N(5), N(1)}, "o"},
        {"MID$('hello', 6, 1)", FN_MID, {S("hello"), N(6), N(1)}, ""},
        {"MID$('hello', 2, 0)", FN_MID, {S("hello"), N(2), N(0)}, ""},
        {"MID$('hello', 2, -1)", FN_MID, {S("hello"), N(2), N(-1)}, ""},
        // x + y - 2 is beyond 32 bits here.
        {"MID$('hello', 2, largest int)", FN_MID, {S("hello"), N(2), N(big)}, "ello"},
        {"MID$('hello', largest, largest)", FN_MID, {S("hello"), N(big), N(big)}, ""},
        {"MID$('hello', smallest, largest)", FN_MID, {S("hello"), N(-2147483648.0), N(big)}, ""},
        {"MID$('hello', NaN, 2)", FN_MID, {S("hello"), N(NaN), N(2)}, ""},
        {"MID$ works on bytes", FN_MID, {S("a\xc3\xa4z"), N(2), N(1)}, "\xc3"},
    };
    for (const auto& c : cases) {
        Outcome o = fn(c.code, c.args);
        ASSERT_TRUE(o.handled) << c.what;
        ASSERT_TRUE(o.pushed) << c.what << ": " << o.err;
        EXPECT_TRUE(o.result.is_string) << c.what;
        EXPECT_EQ(o.result.text, c.expected) << c.what;
        EXPECT_EQ(o.err, "") << c.what;
    }
}

TEST_F(Strings, SubstringsOfMegabyteStrings) {
    std::string big(5000000, 'a');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    Outcome o = fn(FN_LEFT, {S(big), N(4000000)});
    EXPECT_EQ(o.result.text, big.substr(0, 4000000));
    o = fn(FN_MID, {S(big), N(2500001), N(3)});
    EXPECT_EQ(o.result.text, big.substr(2500000, 3));
    o = fn(FN_RIGHT, {S(big), N(1)});
    EXPECT_EQ(o.result.text, big.substr(big.size() - 1));
    o = fn(FN_MID2, {S(big), N(2)});
    EXPECT_EQ(o.result.text, big.substr(1));
}

// ---- searches

TEST_F(Strings, InstrAndRinstrPositions) {
    expect_numbers({
        {"INSTR('hello', 'l')", FN_INSTR, {S("hello"), S("l")}, 3},
        {"INSTR('hello', 'lo')", FN_INSTR, {S("hello"), S("lo")}, 4},
        {"INSTR('hello', 'hello!')", FN_INSTR, {S("hello"), S("hello!")}, 0},
        {"INSTR('hello', '')", FN_INSTR, {S("hello"), S("")}, 0},
        {"INSTR('', '')", FN_INSTR, {S(""), S("")}, 0},
        {"INSTR is case-sensitive", FN_INSTR, {S("Hello"), S("h")}, 0},
        {"INSTR('hello', 'l', 4)", FN_INSTR3, {S("hello"), S("l"), N(4)}, 4},
        {"INSTR('hello', 'o', 5)", FN_INSTR3, {S("hello"), S("o"), N(5)}, 5},
        {"INSTR('hello', 'h', 2)", FN_INSTR3, {S("hello"), S("h"), N(2)}, 0},
        {"INSTR('hello', 'l', 0) counts as 1", FN_INSTR3, {S("hello"), S("l"), N(0)}, 3},
        {"INSTR('hello', 'l', -1)", FN_INSTR3, {S("hello"), S("l"), N(-1)}, 0},
        {"INSTR('hello', 'l', 6) beyond the end", FN_INSTR3, {S("hello"), S("l"), N(6)}, 0},
        {"INSTR('hello', '', 3) yields x", FN_INSTR3, {S("hello"), S(""), N(3)}, 3},
        {"INSTR('hello', '', 6)", FN_INSTR3, {S("hello"), S(""), N(6)}, 0},
        {"INSTR('hello', 'l', 3e9)", FN_INSTR3, {S("hello"), S("l"), N(3e9)}, 0},
        {"RINSTR('hello', 'l')", FN_RINSTR, {S("hello"), S("l")}, 4},
        {"RINSTR('hello', 'x')", FN_RINSTR, {S("hello"), S("x")}, 0},
        {"RINSTR('aaa', 'aa') overlapping", FN_RINSTR, {S("aaa"), S("aa")}, 2},
        {"RINSTR('hello', '') yields the length", FN_RINSTR, {S("hello"), S("")}, 5},
        {"RINSTR('', 'a')", FN_RINSTR, {S(""), S("a")}, 0},
        {"RINSTR('ab', 'abc')", FN_RINSTR, {S("ab"), S("abc")}, 0},
        {"RINSTR('hello', 'l', 3)", FN_RINSTR3, {S("hello"), S("l"), N(3)}, 3},
        {"RINSTR('hello', 'h', 3)", FN_RINSTR3, {S("hello"), S("h"), N(3)}, 1},
        {"RINSTR('hello', 'x', 3)", FN_RINSTR3, {S("hello"), S("x"), N(3)}, 0},
        {"RINSTR('hello', 'lo', 4) starts at 4", FN_RINSTR3, {S("hello"), S("lo"), N(4)}, 4},
        {"RINSTR('hello', 'lo', 3)", FN_RINSTR3, {S("hello"), S("lo"), N(3)}, 0},
        {"RINSTR('hello', 'l', 0)", FN_RINSTR3, {S("hello"), S("l"), N(0)}, 0},
        {"RINSTR('hello', 'o', 99) lowered to L", FN_RINSTR3, {S("hello"), S("o"), N(99)}, 5},
        {"RINSTR('hello', '', 3) yields x", FN_RINSTR3, {S("hello"), S(""), N(3)}, 3},
        {"RINSTR('hello', '', 99) yields L", FN_RINSTR3, {S("hello"), S(""), N(99)}, 5},
        {"RINSTR('hello', '', -1)", FN_RINSTR3, {S("hello"), S(""), N(-1)}, 0},
    });
}

// Repetitive texts: the last occurrence must come out right and in linear
// time, also where a naive scan compares most of the pattern at every byte.
TEST_F(Strings, RinstrOnRepetitiveTexts) {
    const std::string as(20000, 'a');
    const struct {
        std::string text, pattern;
        double last, from_middle;  // RINSTR(s, t) and RINSTR(s, t, LEN(s) / 2)
    } cases[] = {
        {std::string(4000000, 'a'), std::string(100000, 'a') + "b", 0, 0},
        {as + "b" + std::string(2000000, 'a'), as + "b", 1, 1},
        {std::string(300, 'a') + "c" + std::string(200000, 'a'), std::string(300, 'a') + "c", 1, 1},
        {"xy" + std::string(100000, 'a') + "ab" + std::string(100000, 'a'),
         std::string(150, 'a') + "b", 99854, 99854},
    };
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        Outcome o = fn(FN_RINSTR, {S(c.text), S(c.pattern)});
        EXPECT_EQ(o.result.number, c.last) << "pattern of " << c.pattern.size();
        o = fn(FN_RINSTR3, {S(c.text), S(c.pattern), N(static_cast<double>(c.text.size() / 2))});
        EXPECT_EQ(o.result.number, c.from_middle) << "pattern of " << c.pattern.size();
    }
    // A quadratic scan needs many seconds here; a linear one milliseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

// Periodic texts with near-misses everywhere, against the library's rfind.
TEST_F(Strings, RinstrOnPeriodicTextsMatchesRfind) {
    std::string text;
    for (int i = 0; i < 30000; ++i) text += (i % 7 == 3) ? "aab" : "ab";
    for (const std::string& pattern : {std::string("abababaab"), std::string("ababababababababababababaab"),
                                       std::string("aababababababababaab"), std::string(80, 'a')}) {
        for (size_t from : {text.size(), text.size() / 2, size_t{40}}) {
            size_t r = text.rfind(pattern, from - 1);
            double expected = r == std::string::npos ? 0 : static_cast<double>(r + 1);
            Outcome o = fn(FN_RINSTR3, {S(text), S(pattern), N(static_cast<double>(from))});
            EXPECT_EQ(o.result.number, expected) << pattern << " from " << from;
        }
    }
    // Matches far from the end, behind many near-misses.
    std::string abs;
    for (int i = 0; i < 50000; ++i) abs += "ab";
    const std::string pattern = abs.substr(0, 20) + "c";
    for (const std::string& t : {pattern + abs, abs + pattern + abs, abs + pattern + "b" + pattern + abs}) {
        size_t r = t.rfind(pattern);
        ASSERT_NE(r, std::string::npos);
        Outcome o = fn(FN_RINSTR, {S(t), S(pattern)});
        EXPECT_EQ(o.result.number, static_cast<double>(r + 1));
    }
}

// ---- case, trimming, codes

TEST_F(Strings, CaseTrimAndCharacterFunctions) {
    const StringCase cases[] = {
        {"UPPER$ ASCII only", FN_UPPER, {S("abc XYZ 09 \xe4\xc3\xa4")}, "ABC XYZ 09 \xe4\xc3\xa4"},
        {"LOWER$ ASCII only", FN_LOWER, {S("ABC xyz @[ \xc4")}, "abc xyz @[ \xc4"},
        {"UPPER$('')", FN_UPPER, {S("")}, ""},
        {"TRIM$('  a b  ')", FN_TRIM, {S("  a b  ")}, "a b"},
        {"LTRIM$ all C white space", FN_LTRIM, {S(" \t\n\v\f\rx \t")}, "x \t"},
        {"RTRIM$ all C white space", FN_RTRIM, {S(" x \t\n\v\f\r")}, " x"},
        {"RTRIM$('')", FN_RTRIM, {S("")}, ""},
        {"TRIM$ of only blanks", FN_TRIM, {S(" \t \n")}, ""},
        {"TRIM$ keeps inner and non-ASCII bytes", FN_TRIM, {S("\xa0 a\tb \xa0")}, "\xa0 a\tb \xa0"},
        {"CHR$(65.7) rounds down", FN_CHR, {N(65.7)}, "A"},
        {"CHR$(255)", FN_CHR, {N(255)}, "\xff"},
        {"CHR$(255.99)", FN_CHR, {N(255.99)}, "\xff"},
        {"CHR$(0) is empty", FN_CHR, {N(0)}, ""},
        {"CHR$(0.5)", FN_CHR, {N(0.5)}, ""},
    };
    for (const auto& c : cases) {
        Outcome o = fn(c.code, c.args);
        ASSERT_TRUE(o.pushed) << c.what << ": " << o.err;
        EXPECT_EQ(o.result.text, c.expected) << c.what;
    }
    expect_numbers({
        {"LEN('hello')", FN_LEN, {S("hello")}, 5},
        {"LEN('')", FN_LEN, {S("")}, 0},
        {"LEN counts bytes", FN_LEN, {S("\xc3\xa4")}, 2},
        {"ASC('A')", FN_ASC, {S("A")}, 65},
        {"ASC('')", FN_ASC, {S("")}, 0},
        {"ASC of a high byte", FN_ASC, {S("\xe9t\xe9")}, 233},
        {"VAL('  3.5e2xyz')", FN_VAL, {S("  3.5e2xyz")}, 350},
        {"VAL('-.5')", FN_VAL, {S("-.5")}, -0.5},
        {"VAL('abc')", FN_VAL, {S("abc")}, 0},
        {"VAL('')", FN_VAL, {S("")}, 0},
        {"VAL('12,5')", FN_VAL, {S("12,5")}, 12},
    });
}

TEST_F(Strings, ChrOutsideTheByteRangeIsAnError) {
    const struct {
        double x;
        const char* shown;
    } cases[] = {{-0.5, "-0.5"}, {-1, "-1"}, {256, "256"}, {1e300, "1e+300"}, {NaN, "nan"}};
    for (const auto& c : cases) {
        Outcome o = fn(FN_CHR, {N(c.x)});
        EXPECT_TRUE(o.handled);
        EXPECT_EQ(o.depth_change, -1) << c.shown << ": nothing is pushed";
        EXPECT_EQ(o.err, error_line(std::string("can\xb4t convert ") + c.shown + " to character"));
        EXPECT_EQ(endreason, 1);
    }
}

TEST_F(Strings, WrongArgumentKindsAndForeignCodes) {
    Outcome o = fn(FN_LEN, {N(5)});
    EXPECT_EQ(o.depth_change, -1);
    EXPECT_EQ(o.err, error_line("expected a string but found a number"));
    o = fn(FN_LEFT, {S("abc"), S("2")});
    EXPECT_EQ(o.err, error_line("expected a number but found a string"));
    // Codes of other groups are left alone, arguments and all.
    for (int code : {FN_SIN, FN_STR, FN_SYSTEM_STR, FN_DATE, FN_HEX, FN_BAND_1}) {
        start();
        push_string(my_strdup("keep"));
        StackEntry* arg = pop(STACK_STRING_OR_NUMBER);
        StackEntry* args[1] = {arg};
        int before = depth();
        EXPECT_FALSE(string_function(code, args)) << code;
        EXPECT_EQ(depth(), before) << code;
        EXPECT_STREQ(arg->text, "keep") << code;
    }
}

// ---- GLOB

TEST_F(Strings, GlobMatchesTheWholeString) {
    const struct {
        const char* string;
        const char* pattern;
        bool match;
    } cases[] = {
        {"hello", "h*o", true},   {"hello", "h?l*", true},  {"hello", "H*", false},
        {"", "*", true},          {"", "", true},           {"", "?", false},
        {"a", "", false},         {"hello", "hello", true}, {"hello", "hell", false},
        {"hell", "hello", false}, {"abc", "*?", true},      {"abc", "a*c*", true},
        {"ab", "a**b", true},     {"abc", "???", true},     {"abc", "????", false},
        {"mississippi", "*sip*", true}, {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*x*", false}, {"mississippi", "*ss*ss*", true},
        {"mississippi", "*ss*ss*ss*", false},
        // No classes and no escapes: these are ordinary bytes.
        {"a*b", "a\\*b", false},  {"a\\xb", "a\\*b", true}, {"[a]", "[a]", true},
        {"a", "[a]", false},
    };
    for (const auto& c : cases) {
        start();
        push_string(my_strdup(c.string));
        push_string(my_strdup(c.pattern));
        int before = depth();
        glob();
        ASSERT_EQ(depth(), before - 1);
        EXPECT_EQ(pop(STACK_NUMBER)->value, c.match ? 1 : 0) << c.string << " ~ " << c.pattern;
        EXPECT_TRUE(do_glob(c.string, c.pattern) == c.match);
    }
}

TEST_F(Strings, GlobWithManyStarsNeitherHangsNorOverflows) {
    std::string as(5000, 'a');
    EXPECT_FALSE(do_glob(as.c_str(), "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(do_glob((as + "b").c_str(), "*a*a*a*a*a*a*a*a*a*a*b"));
    std::string stars(1000000, '*');
    EXPECT_TRUE(do_glob("x", stars.c_str()));
    EXPECT_FALSE(do_glob("x", (stars + "y").c_str()));
    EXPECT_TRUE(do_glob(as.c_str(), (stars + "a?a").c_str()));
}

TEST_F(Strings, GlobTracesEachStepAtDebugLevel) {
    infolevel = DEBUG;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(do_glob("ab", "a*"));
    std::string err = testing::internal::GetCapturedStderr();
    infolevel = WARNING;
    EXPECT_NE(err.find("globbing 'ab' on 'a*'"), std::string::npos) << err;
    EXPECT_NE(err.find("globbing 'b' on '*'"), std::string::npos) << err;
}

// ---- TOKEN and SPLIT

TEST_F(Strings, TokenAndSplitFillTheArray) {
    const struct {
        const char* what;
        CommandType type;
        const char* text;
        const char* separators;  // null: the default
        std::vector<std::string> expected;  // element 0 included
    } cases[] = {
        {"TOKEN skips runs", C::TOKEN, " a  b ", nullptr, {"", "a", "b"}},
        {"TOKEN of tabs and blanks", C::TOKEN, "\tx\t \ty", nullptr, {"", "x", "y"}},
        {"TOKEN of ''", C::TOKEN, "", nullptr, {""}},
        {"TOKEN of separators only", C::TOKEN, "   ", nullptr, {""}},
        {"TOKEN with own separators", C::TOKEN2, "a,b;;c", ",;", {"", "a", "b", "c"}},
        {"TOKEN with no separators", C::TOKEN2, "a b", "", {"", "a b"}},
        {"SPLIT keeps empty pieces", C::SPLIT2, "a,,b,", ",", {"", "a", "", "b", ""}},
        {"SPLIT of ''", C::SPLIT2, "", ",", {""}},
        {"SPLIT of one separator", C::SPLIT2, ",", ",", {"", "", ""}},
        {"SPLIT with the default", C::SPLIT, " a b", nullptr, {"", "", "a", "b"}},
        {"SPLIT on tabs", C::SPLIT, "a\tb", nullptr, {"", "a", "b"}},
        {"SPLIT on bytes above 127", C::SPLIT2, "a\xffz", "\xff", {"", "a", "z"}},
    };
    for (const auto& c : cases) {
        start();
        dim_strings("main.t$", {10});  // larger than any result: TOKEN shrinks it
        push_string(my_strdup(c.text));
        StackEntry* ref = push();
        ref->kind = STACK_STRARRAYREF;
        ref->text = my_strdup("main.t$");
        if (c.separators) push_string(my_strdup(c.separators));
        Command cmd{};
        cmd.type = c.type;
        int before = depth();
        testing::internal::CaptureStderr();
        token(&cmd);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        ASSERT_EQ(depth(), before - (c.separators ? 3 : 2) + 1) << c.what;
        EXPECT_EQ(pop(STACK_NUMBER)->value, static_cast<double>(c.expected.size() - 1)) << c.what;
        // The array is exactly the pieces now, also when it was larger.
        EXPECT_EQ(elements("main.t$"), c.expected) << c.what;
    }
}

TEST_F(Strings, TokenErrors) {
    dim_strings("main.v$", {2, 2});
    const struct {
        const char* what;
        const char* name;
        const char* message;
    } cases[] = {
        {"array never dimensioned", "main.u$", "array 'u$()' is not defined"},
        {"two dimensions", "main.v$", "only one dimensional arrays allowed"},
    };
    for (const auto& c : cases) {
        start();
        push_string(my_strdup("a b"));
        StackEntry* ref = push();
        ref->kind = STACK_STRARRAYREF;
        ref->text = my_strdup(c.name);
        Command cmd{};
        cmd.type = C::TOKEN;
        testing::internal::CaptureStderr();
        token(&cmd);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line(c.message)) << c.what;
        EXPECT_EQ(pop(STACK_NUMBER)->value, 0) << c.what;
        EXPECT_EQ(endreason, 1);
    }
}

TEST_F(Strings, SplitOfAMegabyteString) {
    std::string text;
    for (int i = 0; i < 500000; ++i) text += "x,";
    dim_strings("main.t$", {1});
    push_string(my_strdup(text.c_str()));
    StackEntry* ref = push();
    ref->kind = STACK_STRARRAYREF;
    ref->text = my_strdup("main.t$");
    push_string(my_strdup(","));
    Command cmd{};
    cmd.type = C::SPLIT2;
    token(&cmd);
    EXPECT_EQ(pop(STACK_NUMBER)->value, 500001);
    std::vector<std::string> e = elements("main.t$");
    ASSERT_EQ(e.size(), 500002u);
    EXPECT_EQ(e[500000], "x");
    EXPECT_EQ(e[500001], "");
}

// ---- TOKEN$ and SPLIT$

TEST_F(Strings, TokenAltTakesTheFirstTokenOff) {
    const struct {
        const char* what;
        CommandType type;
        const char* before;
        const char* separators;
        const char* token;
        const char* after;
    } cases[] = {
        {"TOKEN$ skips leading blanks", C::TOKENALT, "  one two", nullptr, "one", "two"},
        {"TOKEN$ eats the separator run", C::TOKENALT, "one  \t two  ", nullptr, "one", "two  "},
        {"TOKEN$ of the last token", C::TOKENALT, "abc", nullptr, "abc", ""},
        {"TOKEN$ of ''", C::TOKENALT, "", nullptr, "", ""},
        {"TOKEN$ of blanks", C::TOKENALT, "   ", nullptr, "", ""},
        {"TOKEN$ with separators", C::TOKENALT2, ",;a;b", ",;", "a", "b"},
        {"SPLIT$ with a comma", C::SPLITALT2, "x,y", ",", "x", "y"},
        {"SPLIT$ of an empty piece", C::SPLITALT2, ",,a", ",", "", ",a"},
        {"SPLIT$ eats one separator", C::SPLITALT, "a  b", nullptr, "a", " b"},
        {"SPLIT$ without a separator", C::SPLITALT, "abc", nullptr, "abc", ""},
        {"SPLIT$ of a trailing separator", C::SPLITALT2, "a,", ",", "a", ""},
    };
    for (const auto& c : cases) {
        start();
        Command* var = variable("main.a$", c.before);
        pushstrptr(var);
        if (c.separators) push_string(my_strdup(c.separators));
        int before = depth();
        Command cmd{};
        cmd.type = c.type;
        tokenalt(&cmd);
        ASSERT_EQ(depth(), before - (c.separators ? 2 : 1) + 1) << c.what;
        EXPECT_STREQ(pop(STACK_STRING)->text, c.token) << c.what;
        churn();
        EXPECT_EQ(value_of("main.a$"), c.after) << c.what;
    }
}

TEST_F(Strings, TokenAltConsumesAVariableToTheEnd) {
    Command* var = variable("main.w$", " a bb  ccc ");
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) {
        pushstrptr(var);
        Command cmd{};
        cmd.type = C::TOKENALT;
        tokenalt(&cmd);
        got.emplace_back(pop(STACK_STRING)->text);
        churn();
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "bb", "ccc", "", ""}));
    EXPECT_EQ(value_of("main.w$"), "");
}

TEST_F(Strings, TokenAltOnAnArrayElement) {
    dim_strings("main.e$", {3});
    auto** cell = &static_cast<char**>(array_of("main.e$")->elements)[2];
    free(*cell);
    *cell = my_strdup("k=v");
    create_doarray("main.e$", 4);
    Command* access = lastcmd;
    pushfree();
    push_number(2);
    doarray(access);
    push_string(my_strdup("="));
    Command cmd{};
    cmd.type = C::SPLITALT2;
    tokenalt(&cmd);
    EXPECT_STREQ(pop(STACK_STRING)->text, "k");
    churn();
    EXPECT_STREQ(static_cast<char**>(array_of("main.e$")->elements)[2], "v");
}

// ---- substring assignment

TEST_F(Strings, SubstringAssignmentOverwritesInPlace) {
    const double big = 2147483647;
    const struct {
        const char* what;
        int code;
        std::vector<double> numbers;  // p and n as written
        const char* target;
        const char* source;
        const char* after;
    } cases[] = {
        {"MID$(a$, 2, 2) = 'XYZ'", FN_MID, {2, 2}, "hello", "XYZ", "hXYlo"},
        {"LEFT$(a$, 3) = 'ab'", FN_LEFT, {3}, "hello", "ab", "abllo"},
        {"RIGHT$(a$, 2) = 'XYZ'", FN_RIGHT, {2}, "hello", "XYZ", "helXY"},
        {"MID$(a$, 4) = 'XYZ'", FN_MID2, {4}, "hello", "XYZ", "helXY"},
        {"MID$(a$, 0, 3) skips the byte before position 1", FN_MID, {0, 3}, "hello", "XYZ", "YZllo"},
        {"MID$(a$, -1) = 'ABCDEFG'", FN_MID2, {-1}, "hello", "ABCDEFG", "CDEFG"},
        {"RIGHT$(a$, 7) aligns before the start", FN_RIGHT, {7}, "hello", "1234567", "34567"},
        {"LEFT$(a$, 10) keeps the length", FN_LEFT, {10}, "hello", "ABCDEFGHIJ", "ABCDE"},
        {"LEFT$(a$, 0)", FN_LEFT, {0}, "hello", "X", "hello"},
        {"RIGHT$(a$, -1)", FN_RIGHT, {-1}, "hello", "X", "hello"},
        {"MID$(a$, 6) is past the end", FN_MID2, {6}, "hello", "X", "hello"},
        {"MID$(a$, 2, -5)", FN_MID, {2, -5}, "hello", "X", "hello"},
        {"MID$(a$, 3, 0)", FN_MID, {3, 0}, "hello", "X", "hello"},
        {"source ''", FN_MID2, {2}, "hello", "", "hello"},
        {"empty target", FN_LEFT, {3}, "", "abc", ""},
        {"MID$(a$, largest, largest)", FN_MID, {big, big}, "hello", "X", "hello"},
        {"MID$(a$, 2, largest)", FN_MID, {2, big}, "hello", "XY", "hXYlo"},
        {"RIGHT$(a$, largest)", FN_RIGHT, {big}, "hello", "X", "hello"},
        {"MID$(a$, smallest, 3)", FN_MID, {-2147483648.0, 3}, "hello", "X", "hello"},
    };
    for (const auto& c : cases) {
        start();
        Command* var = variable("main.a$", c.target);
        pushstrptr(var);
        for (double v : c.numbers) push_number(v);
        push_string(my_strdup(c.source));
        int before = depth();
        Command cmd{};
        cmd.type = C::CHANGESTRING;
        cmd.int_arg = c.code;
        changestring(&cmd);
        EXPECT_EQ(depth(), before - 2 - static_cast<int>(c.numbers.size())) << c.what;
        churn();
        EXPECT_EQ(value_of("main.a$"), c.after) << c.what;
        EXPECT_EQ(endreason, 0) << c.what;
    }
}

TEST_F(Strings, CreateChangestringRecordsTheCode) {
    create_changestring(FN_RIGHT);
    EXPECT_EQ(lastcmd->type, C::CHANGESTRING);
    EXPECT_EQ(lastcmd->int_arg, FN_RIGHT);
}

}  // namespace
