// Number formatting: STR$ in its three forms, the two forms of myformat
// (restricted printf and "#" pictures with grouping, separators and
// overflow), HEX$, BIN$ and DEC with their errors.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builtins/format.h"
#include "builtins/function.h"
#include "builtins_fixture.h"

namespace {

using namespace builtins_test;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Tests that go through format_function use this fixture, since that routine takes its arguments
// from the interpreter's stack. The tests of myformat are plain TESTs, because it gets everything
// as parameters.
class Format : public BuiltinTest {
protected:
    Outcome fn(int code, const std::vector<Value>& args) { return call(format_function, code, args); }
};

// The format is a std::string so that a case can build very long pictures. The separators stay a
// plain pointer because nullptr and "" are both inputs to be tried.
struct FormatCase {
    double value;
    std::string format;
    const char* separators;
    std::string expected;
};

// Runs each case through myformat and requires it to return true. That includes pictures too small
// for the value: myformat reports success for them and hands the picture back as the text.
void expect_formats(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        // The old content must be replaced, not kept or appended to. The empty picture, which
        // expects an empty result, would otherwise not show the difference.
        std::string out = "stale";
        bool ok = myformat(out, c.value, c.format.c_str(), c.separators);
        // Cut to 40 characters because one picture is a million characters long and would swamp
        // the failure message.
        const std::string label = c.format.substr(0, 40) + " with " + std::to_string(c.value);
        EXPECT_TRUE(ok) << label;
        EXPECT_EQ(out, c.expected) << label;
    }
}

TEST(Picture, DigitsGroupingSignAndRounding) {
    // The result is as wide as the picture. For 1234.5678 in "##,###.##" the two decimals give
    // 1234.57, and "1,234" fills five of the six places before the point, so one blank leads. With
    // separators ".," the first character replaces the commas and the second the point, giving "
    // 1.234,57".
    expect_formats({
        {1234.5678, "##,###.##", nullptr, " 1,234.57"},
        {1234.5678, "##,###.##", ".,", " 1.234,57"},
        {-3.14159, "###.##", nullptr, " -3.14"},
        {-0.001, "#.##", nullptr, "0.00"},       // rounds to zero: sign dropped
        {0, "###", nullptr, "  0"},
        {2.5, "#", nullptr, "3"},                // halves round up
        {0.49, "#", nullptr, "0"},
        {-0.49, "##", nullptr, " 0"},
        {-5, "##", nullptr, "-5"},
        {0.999, "#.##", nullptr, "1.00"},
        {1000000, "#,###,###", nullptr, "1,000,000"},
        {1000, "#,###,###", nullptr, "    1,000"},
        {-100, "#,###", nullptr, " -100"},       // the sign takes the comma's place
        {-1234.56, "##,###.#", nullptr, "-1,234.6"},
        {0.25, ".##", nullptr, ".25"},           // no integer positions at all
        {3, "###.", nullptr, "  3."},
        {0.125, "#.#", nullptr, "0.1"},
        {1.96, "#.#", nullptr, "2.0"},
        {7, "", nullptr, ""},
        {1234567.891, "#,###,###.##", ".,", "1.234.567,89"},
        {1234.5678, "#,###.##", "ab", "1a234b57"},
        {1234.5678, "#,###.##", ",", "1,234.57"},  // one character: nothing replaced
        {1234.5678, "#,###.##", "", "1,234.57"},
        // The character right after a replaced one is left as it is.
        {1.5, "#,.##", "XY", "1X.50"},
    });
}

TEST(Picture, TooSmallOrNoDigitsGivesThePicture) {
    // A sign needs a place of its own: -0.5 in "#.##" would be "-0.50", five characters for a
    // picture of four. Rounding comes before the fit is judged, so 99.999 becomes 100.00 and no
    // longer fits "##.##".
    expect_formats({
        {-0.5, "#.##", nullptr, "#.##"},         // no room for the sign
        {12345, "###", nullptr, "###"},
        {-15, "##", nullptr, "##"},
        {-7, "#.##", nullptr, "#.##"},
        {99.999, "##.##", nullptr, "##.##"},     // rounding adds a digit
        {-1234.56, "#,###.#", nullptr, "#,###.#"},
        {5, ".##", nullptr, ".##"},
        {-0.25, ".##", nullptr, ".##"},
        {12345, "#,###", ".,", "#,###"},         // the picture unchanged, separators too
        {NaN, "##.#", nullptr, "##.#"},
        {Inf, "##.#", nullptr, "##.#"},
        {-Inf, "###", ".,", "###"},
    });
}

// Integer parts beyond 32 bits are written digit for digit when the
// picture has room for them.
TEST(Picture, IntegerPartsBeyond32Bits) {
    // The first values are 2^31 and 2^32, just past the signed and unsigned 32-bit ranges. 2^70
    // has 22 digits, so 23 places leave one blank and 21 places give the picture back. The largest
    // double has 309 digits, which leaves 91 blanks out of 400.
    expect_formats({
        {2147483648.0, "##########", nullptr, "2147483648"},
        {4294967296.0, "###########", nullptr, " 4294967296"},
        {-4294967296.0, "#,###,###,###,###", nullptr, "   -4,294,967,296"},
        {1e17, "###################", nullptr, " 100000000000000000"},
        {std::ldexp(1.0, 70), std::string(23, '#'), nullptr, " 1180591620717411303424"},
        {std::ldexp(1.0, 70), std::string(21, '#'), nullptr, std::string(21, '#')},
        {DBL_MAX, std::string(400, '#'), nullptr,
         std::string(91, ' ') + "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
    });
}

TEST(Picture, LongPicturesAndFractions) {
    // A million places for one digit: the result must be 999,999 blanks and the 7, so a fixed-size
    // buffer in myformat would not do.
    std::string wide(1000000, '#');
    expect_formats({
        {7, wide, nullptr, std::string(999999, ' ') + "7"},
        {0.5, "#." + std::string(30, '#'), nullptr, "0.5" + std::string(29, '0')},
        {1.0 / 3, "#.######", nullptr, "0.333333"},
    });
}

TEST(Picture, InvalidPicturesAreRefused) {
    // Refused are a second point, a comma after the point, and any character other than "#", ","
    // and ".", a leading blank or trailing sign included. The value 1 would fit these pictures, so
    // the refusal comes from the format alone.
    for (const char* f : {"##.#.#", "#,#.#,#", "#a#", "0.00", "##-", " ###", "#.#,"}) {
        std::string out = "stale";
        EXPECT_FALSE(myformat(out, 1, f, nullptr)) << f;
        // A refusal differs from an overflow: it returns false and empties the output, where an
        // overflow returns true and yields the picture.
        EXPECT_EQ(out, "") << f;
    }
}

TEST(Printf, RestrictedPrintfFormats) {
    // A width is a minimum and never cuts: "%5f" has the default six decimals, so 1 gives the
    // eight characters "1.000000". Flags may come in either order, as in "%0+5.1f", and a point
    // without digits after a width means no decimals.
    expect_formats({
        {3.14159, "%.2f", nullptr, "3.14"},
        {3.14159, "%8.3f", nullptr, "   3.142"},
        {1500, "%.2e", nullptr, "1.50e+03"},
        {2, "%+.1f", nullptr, "+2.0"},
        {2, "%-6.1f", nullptr, "2.0   "},
        {-2, "%06.1f", nullptr, "-002.0"},
        {1, "%0+5.1f", nullptr, "+01.0"},
        {3, "% .0f", nullptr, " 3"},
        {3, "%#.0f", nullptr, "3."},
        {2.7, "%5.f", nullptr, "    3"},
        {1234, "%.3g", nullptr, "1.23e+03"},
        {0.00001234, "%10.4G", nullptr, " 1.234E-05"},
        {1, "%5f", nullptr, "1.000000"},
        {1, "%+-5.1f", nullptr, "+1.0 "},
        {1, "%300.2f", nullptr, std::string(296, ' ') + "1.00"},
        {1, "%.200f", nullptr, "1." + std::string(200, '0')},
        {NaN, "%5.1f", nullptr, "  nan"},
        {Inf, "%.2f", nullptr, "inf"},
        {-Inf, "%6.1e", nullptr, "  -inf"},
        {1234.5678, "%10.2f", ".,", "   1234.57"},  // separators are for pictures only
    });
}

TEST(Printf, InvalidPrintfFormatsAreRefused) {
    // A format needs a width or a precision with digits, so "%f" and "%.f" fail while "%5f"
    // passes. A flag may not be repeated and nothing may follow the conversion. In a real printf
    // call "%s", "%n" or "*" would read an argument of another type or one that was not passed.
    // The eleven-digit width and precision exceed a 32-bit int.
    for (const char* f : {"%f", "%d", "%.f", "%", "%5", "%5.2x", "%5.2f%", "%5.2fx", "%5.2f ",
                          "%++5f", "%-+-5f", "%lf", "%5.2.1f", "%*.2f", "%5.2F", "%s", "%n",
                          "%99999999999f", "%.99999999999f", "%5.2f%n"}) {
        std::string out = "stale";
        EXPECT_FALSE(myformat(out, 1, f, nullptr)) << f;
        EXPECT_EQ(out, "") << f;
    }
}

// ---- through the dispatcher's routine

struct StrCase {
    const char* what;
    // The code goes with the number of arguments: FN_STR takes one, FN_STR2 two and FN_STR3 three,
    // so it must match the length of args.
    int code;
    std::vector<Value> args;
    std::string expected;
};

TEST_F(Format, StrHexAndBin) {
    // Without a format, STR$ keeps six significant digits, so 123456789 becomes 1.23457e+08. HEX$
    // and BIN$ drop the fraction and put a minus before the magnitude: -6.5 gives "-110", not a
    // two's complement pattern. The largest double is 53 one bits followed by 971 zero bits, which
    // makes 256 hex digits.
    const StrCase cases[] = {
        {"STR$(1e6)", FN_STR, {N(1e6)}, "1e+06"},
        {"STR$(0.1)", FN_STR, {N(0.1)}, "0.1"},
        {"STR$(100000)", FN_STR, {N(100000)}, "100000"},
        {"STR$(123456789)", FN_STR, {N(123456789)}, "1.23457e+08"},
        {"STR$(1e-5)", FN_STR, {N(1e-5)}, "1e-05"},
        {"STR$(-1/3)", FN_STR, {N(-1.0 / 3)}, "-0.333333"},
        {"STR$(NaN)", FN_STR, {N(NaN)}, "nan"},
        {"STR$(-Inf)", FN_STR, {N(-Inf)}, "-inf"},
        {"STR$(x, picture)", FN_STR2, {N(1234.5678), S("##,###.##")}, " 1,234.57"},
        {"STR$(x, printf)", FN_STR2, {N(3.14159), S("%8.3f")}, "   3.142"},
        {"STR$(x, picture, separators)", FN_STR3, {N(1234.5678), S("##,###.##"), S(".,")}, " 1.234,57"},
        {"STR$ overflow", FN_STR2, {N(12345), S("###")}, "###"},
        {"HEX$(255)", FN_HEX, {N(255)}, "ff"},
        {"HEX$(-255)", FN_HEX, {N(-255)}, "-ff"},
        {"HEX$(15.9)", FN_HEX, {N(15.9)}, "f"},
        {"HEX$(0)", FN_HEX, {N(0)}, "0"},
        {"HEX$(2^53)", FN_HEX, {N(9007199254740992.0)}, "20000000000000"},
        {"HEX$(1e20)", FN_HEX, {N(1e20)}, "56bc75e2d63100000"},
        {"HEX$(largest double)", FN_HEX, {N(DBL_MAX)}, "fffffffffffff8" + std::string(242, '0')},
        {"BIN$(5)", FN_BIN, {N(5)}, "101"},
        {"BIN$(0)", FN_BIN, {N(0)}, "0"},
        {"BIN$(-6.5)", FN_BIN, {N(-6.5)}, "-110"},
        {"BIN$(2^31)", FN_BIN, {N(2147483648.0)}, "1" + std::string(31, '0')},
        {"BIN$(largest double)", FN_BIN, {N(DBL_MAX)}, std::string(53, '1') + std::string(971, '0')},
        {"HEX$(Inf)", FN_HEX, {N(Inf)}, "inf"},
        {"BIN$(-Inf)", FN_BIN, {N(-Inf)}, "-inf"},
        {"HEX$(NaN)", FN_HEX, {N(NaN)}, "nan"},
    };
    for (const auto& c : cases) {
        Outcome o = fn(c.code, c.args);
        ASSERT_TRUE(o.handled) << c.what;
        // An ASSERT leaves the whole test at the first failure, because the result checked below
        // means something only when a value was pushed.
        ASSERT_TRUE(o.pushed) << c.what << ": " << o.err;
        EXPECT_TRUE(o.result.is_string) << c.what;
        EXPECT_EQ(o.result.text, c.expected) << c.what;
        EXPECT_EQ(o.err, "") << c.what;
    }
}

TEST_F(Format, Dec) {
    const struct {
        const char* what;
        int code;
        std::vector<Value> args;
        // Compared exactly below, which works because the expected values are whole numbers under
        // 2^53. The 35 ones stand for 2^35 - 1 = 34359738367, more than 32 bits can hold.
        double expected;
    } cases[] = {
        {"DEC('FF')", FN_DEC, {S("FF")}, 255},
        {"DEC('ff')", FN_DEC, {S("ff")}, 255},
        {"DEC('DeadBeef')", FN_DEC, {S("DeadBeef")}, 3735928559.0},
        {"DEC('')", FN_DEC, {S("")}, 0},
        {"DEC('0')", FN_DEC, {S("0")}, 0},
        {"DEC('101', 2)", FN_DEC2, {S("101"), N(2)}, 5},
        {"DEC('1f', 16.9) truncates the base", FN_DEC2, {S("1f"), N(16.9)}, 31},
        {"DEC of 35 ones", FN_DEC2, {S(std::string(35, '1')), N(2)}, 34359738367.0},
    };
    for (const auto& c : cases) {
        Outcome o = fn(c.code, c.args);
        ASSERT_TRUE(o.pushed) << c.what << ": " << o.err;
        EXPECT_EQ(o.result.number, c.expected) << c.what;
    }
}

TEST_F(Format, Errors) {
    const struct {
        const char* what;
        int code;
        std::vector<Value> args;
        std::string message;
    } cases[] = {
        {"STR$(1, '%f')", FN_STR2, {N(1), S("%f")}, "'%f' is not a valid format"},
        {"STR$(1, '%d')", FN_STR2, {N(1), S("%d")}, "'%d' is not a valid format"},
        {"STR$(1, '#.#.#', ',.')", FN_STR3, {N(1), S("#.#.#"), S(",.")}, "'#.#.#' is not a valid format"},
        {"DEC('12', 10)", FN_DEC2, {S("12"), N(10)}, "Cannot convert base-10 numbers"},
        {"DEC('1', 1e10)", FN_DEC2, {S("1"), N(1e10)}, "Cannot convert base--2147483648 numbers"},
        {"DEC('xyz')", FN_DEC, {S("xyz")}, "Not a base-16 number: 'xyz'"},
        {"DEC('102', 2)", FN_DEC2, {S("102"), N(2)}, "Not a base-2 number: '102'"},
        {"DEC('-1')", FN_DEC, {S("-1")}, "Not a base-16 number: '-1'"},
        {"DEC('0x1f')", FN_DEC, {S("0x1f")}, "Not a base-16 number: '0x1f'"},
        {"HEX$ of a string", FN_HEX, {S("1")}, "expected a number but found a string"},
        {"STR$ format a number", FN_STR2, {N(1), N(2)}, "expected a string but found a number"},
    };
    for (const auto& c : cases) {
        Outcome o = fn(c.code, c.args);
        EXPECT_TRUE(o.handled) << c.what;
        // The arguments are consumed even when the call fails, and no result replaces them. The
        // cast comes before the minus because size() is unsigned and negating it would wrap
        // around.
        EXPECT_EQ(o.depth_change, -static_cast<int>(c.args.size())) << c.what << ": nothing pushed";
        EXPECT_EQ(o.err, error_line(c.message)) << c.what;
        // A failed call still counts as handled, and the error shows in endreason, which stays 0
        // for codes the routine does not know.
        EXPECT_EQ(endreason, 1) << c.what;
    }
}

TEST_F(Format, ForeignCodesAreLeftAlone) {
    for (int code : {FN_LEN, FN_SIN, FN_DATE, FN_SYSTEM, FN_MID, FN_BAND_2}) {
        start();
        push_number(42);
        StackEntry* arg = pop(STACK_STRING_OR_NUMBER);
        // All three slots point at the one popped entry, so whichever slot the routine might read
        // holds a valid pointer.
        StackEntry* args[3] = {arg, arg, arg};
        // Read after the pop, so that any difference later can only come from format_function
        // itself.
        int before = depth();
        EXPECT_FALSE(format_function(code, args)) << code;
        EXPECT_EQ(depth(), before) << code;
        EXPECT_EQ(endreason, 0) << code;
    }
}

}  // namespace
