// The value stack: push and pop with their kind checks, slot reuse, and the
// operator commands, driven directly through their handlers.
#include <gtest/gtest.h>

#include "tests/unit/core_fixture.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace {

using C = CommandType;

class Stack : public CoreTest {
protected:
    // Entries above the root.
    static int depth() {
        // The head is the free slot above the top entry, so counting starts one below it and stops
        // at the root.
        int n = 0;
        for (StackEntry* e = stackhead->below; e && e != stackroot; e = e->below) ++n;
        return n;
    }
    static StackEntry* top() { return stackhead->below; }
    // The popped slot keeps its value until a later push reuses it, so reading it here is fine.
    static double pop_number() { return pop(STACK_NUMBER)->value; }
};

void push_text(const char* s) { push_string_copy(s); }

// Pushes left and then right, so the handler finds the right operand on top. The handler is called
// directly with a fresh command, from which it learns the operator, and its result is popped
// again.
double binary(C type, double left, double right) {
    push_number(left);
    push_number(right);
    Command* cmd = add_command(type, nullptr);
    // The range test for comparisons relies on LT to NE being neighbours in CommandType; an
    // enumerator of another kind placed between them would go to the wrong handler.
    if (type == C::AND || type == C::OR || type == C::NOT) boole(cmd);
    else if (type >= C::LT && type <= C::NE) dblrelop(cmd);
    else dblbin(cmd);
    return pop(STACK_NUMBER)->value;
}

// Subtraction, division and power show the operand order: 7 and 2 give 5 and 3.5, where swapped
// operands would give -5 and about 0.29. A negative base is fine with a whole exponent, as in -2
// to the power 3.
TEST_F(Stack, ArithmeticTakesLeftOperandFromBelow) {
    struct Case { C type; double left, right, expected; };
    const Case cases[] = {
        {C::DBLADD, 7, 2, 9},     {C::DBLMIN, 7, 2, 5},      {C::DBLMUL, 7, 2, 14},
        {C::DBLDIV, 7, 2, 3.5},   {C::DBLPOW, 2, 10, 1024},  {C::DBLPOW, -2, 3, -8},
        {C::DBLPOW, 0, 2, 0},     {C::DBLPOW, 4, 0.5, 2},    {C::DBLPOW, -1, 4294967296.0, 1},
        {C::DBLDIV, -6, 3, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(binary(c.type, c.left, c.right), c.expected) << explain(c.type) << " " << c.left << " " << c.right;
        // Both operands and the result are gone, so the handler left nothing extra behind.
        EXPECT_EQ(depth(), 0);
    }
    EXPECT_EQ(endreason, 0);
}

// The result is the positive DBL_MAX whatever the signs of numerator and denominator, so -1/0
// gives the same as 1/0. A division by zero is only a note, and the program goes on.
TEST_F(Stack, DivisionByZeroGivesLargestDoubleWithNote) {
    // Denominators below the smallest normal double count as zero too.
    const double denominators[] = {0.0, -0.0, 1e-310, -1e-310};
    for (double d : denominators) {
        for (double numerator : {1.0, -1.0}) {
            EXPECT_EQ(binary(C::DBLDIV, numerator, d), DBL_MAX) << numerator << "/" << d;
        }
    }
    EXPECT_EQ(errorlevel, NOTE);  // recorded although not shown
    EXPECT_EQ(note_count, 0);

    // Lowering the threshold to notes makes the message visible; the loop above ran with notes
    // hidden, so the counter stayed 0.
    infolevel = NOTE;
    testing::internal::CaptureStderr();
    binary(C::DBLDIV, 1, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "---Note: Division by zero, set to 1.79769e+308\n");
    EXPECT_EQ(endreason, 0);
}

// Zero raised to zero counts as an error here, although the C library's pow() returns 1 for it.
// The negative bases fail because their exponents are not whole numbers.
TEST_F(Stack, PowerWithoutRealResultIsAnError) {
    struct Case { double base, exponent; };
    const Case cases[] = {{0, 0}, {0, -1}, {-8, 1.0 / 3}, {-2, 0.5}};
    for (const Case& c : cases) {
        // The fixture is set up again in the loop, so that each case starts from its initial state
        // and not from the error of the case before.
        SetUp();
        testing::internal::CaptureStderr();
        binary(C::DBLPOW, c.base, c.exponent);
        // The exact match also shows that the handler leaves a number behind after the error;
        // otherwise the pop in binary() would add a message of its own.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "---Error: result is not a real number\n")
            << c.base << "^" << c.exponent;
        EXPECT_EQ(endreason, 1);
        EXPECT_EQ(exitcode, 1);
    }
}

TEST_F(Stack, LogicTruncatesAndComparisonsAreExact) {
    struct Case { C type; double left, right, expected; };
    const Case cases[] = {
        {C::AND, 0.5, 1, 0},   {C::AND, 1, 1, 1},        {C::AND, -1.5, 2, 1},
        {C::OR, 0.9, -0.9, 0}, {C::OR, 0, 3, 1},         {C::AND, 4294967296.0, 1, 1},
        {C::LT, 1, 2, 1},      {C::LT, 2, 1, 0},         {C::GT, 2, 1, 1},
        {C::LE, 2, 2, 1},      {C::GE, 1, 2, 0},         {C::EQ, 0.1 + 0.2, 0.3, 0},
        {C::NE, 1, 1, 0},      {C::EQ, -0.0, 0.0, 1},    {C::NE, NAN, NAN, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(binary(c.type, c.left, c.right), c.expected) << explain(c.type) << " " << c.left << " " << c.right;

    struct Not { double a, expected; };
    const Not nots[] = {{0.5, 1}, {0, 1}, {-0.99, 1}, {1, 0}, {-3, 0}, {1e10, 0}, {4294967296.0, 0}};
    // NOT takes a single operand, so it bypasses binary(), which pushes two. One command serves
    // all values, since the handler only reads it.
    Command* cmd = add_command(C::NOT, nullptr);
    for (const Not& n : nots) {
        push_number(n.a);
        boole(cmd);
        EXPECT_EQ(pop_number(), n.expected) << "NOT " << n.a;
    }
}

// Bytes compare as unsigned: 0xe9 is 233 and follows 'z' at 122, while as a signed char it would
// be -23 and come first. Upper case sorts before lower case, so "B" is less than "a".
TEST_F(Stack, StringComparisonIsByUnsignedBytes) {
    struct Case { const char *left, *right; int lt, eq; };  // lt: left < right
    const Case cases[] = {
        {"a", "b", 1, 0}, {"B", "a", 1, 0}, {"", "a", 1, 0}, {"abc", "abc", 0, 1},
        {"ab", "abc", 1, 0}, {"z", "\xe9", 1, 0},  // a byte above 127 sorts after ASCII
    };
    // The table stores only less and equal; the six expected results are derived from them. For
    // "ab" and "abc" less is 1 and equal 0, so STRLE gives 1 while STRGT and STRGE give 0.
    struct Op { C type; int (*expect)(const Case&); };
    const Op ops[] = {
        {C::STREQ, [](const Case& c) { return c.eq; }},
        {C::STRNE, [](const Case& c) { return 1 - c.eq; }},
        {C::STRLT, [](const Case& c) { return c.lt; }},
        {C::STRLE, [](const Case& c) { return c.lt | c.eq; }},
        {C::STRGT, [](const Case& c) { return 1 - (c.lt | c.eq); }},
        {C::STRGE, [](const Case& c) { return 1 - c.lt; }},
    };
    for (const Op& op : ops) {
        Command* cmd = add_command(op.type, nullptr);
        for (const Case& c : cases) {
            push_text(c.left);
            push_text(c.right);
            strrelop(cmd);
            EXPECT_EQ(pop_number(), op.expect(c)) << explain(op.type) << " '" << c.left << "' '" << c.right << "'";
            EXPECT_EQ(depth(), 0);
        }
    }
}

// The parser's one-character codes: '{' stands for less or equal and '}' for greater or equal. The
// character '!' depends on the creator: not equal in the comparisons, NOT in create_boole.
TEST_F(Stack, CreatorsMapOperatorCharacters) {
    struct Case { void (*create)(char); char op; C type; };
    const Case cases[] = {
        {create_dblbin, '+', C::DBLADD}, {create_dblbin, '-', C::DBLMIN}, {create_dblbin, '*', C::DBLMUL},
        {create_dblbin, '/', C::DBLDIV}, {create_dblbin, '^', C::DBLPOW},
        {create_dblrelop, '=', C::EQ},   {create_dblrelop, '!', C::NE},   {create_dblrelop, '<', C::LT},
        {create_dblrelop, '>', C::GT},   {create_dblrelop, '{', C::LE},   {create_dblrelop, '}', C::GE},
        {create_strrelop, '=', C::STREQ}, {create_strrelop, '!', C::STRNE}, {create_strrelop, '<', C::STRLT},
        {create_strrelop, '>', C::STRGT}, {create_strrelop, '{', C::STRLE}, {create_strrelop, '}', C::STRGE},
        {create_boole, '&', C::AND},     {create_boole, '|', C::OR},      {create_boole, '!', C::NOT},
    };
    for (const Case& c : cases) {
        c.create(c.op);
        EXPECT_EQ(lastcmd->type, c.type) << c.op;
    }
}

TEST_F(Stack, LiteralsAndConcatenation) {
    create_pushdbl(2.5);
    // Saved at once, because the next create call moves lastcmd on.
    Command* number = lastcmd;
    create_pushstr("abc");
    Command* text = lastcmd;
    pushdbl(number);
    pushstr(text);
    pushstr(text);
    // The stack now holds 2.5 and two copies of "abc"; concat() takes the upper two and leaves the
    // number for the check below.
    concat();
    EXPECT_STREQ(pop(STACK_STRING)->text, "abcabc");
    EXPECT_STREQ(static_cast<const char*>(text->payload), "abc");  // the literal is untouched
    EXPECT_EQ(pop_number(), 2.5);

    const std::string long_left(5000, 'x');
    struct Case { std::string left, right; };
    const Case cases[] = {{"", ""}, {"", "b"}, {"a", ""}, {long_left, "yz"}};
    for (const Case& c : cases) {
        push_text(c.left.c_str());
        push_text(c.right.c_str());
        concat();
        EXPECT_EQ(pop(STACK_STRING)->text, c.left + c.right);
        EXPECT_EQ(depth(), 0);
    }
}

// A popped entry still owns its text, and the caller may read it without freeing it. The next push
// takes the same slot and releases the text, so a pointer kept beyond that dangles.
TEST_F(Stack, PoppedStringStaysReadableUntilNextPush) {
    push_text("first");
    StackEntry* e = pop(STACK_STRING);
    EXPECT_STREQ(e->text, "first");
    StackEntry* again = push();  // the same slot, its stale text released
    EXPECT_EQ(again, e);
    EXPECT_EQ(again->text, nullptr);
    // A bare push() gives a slot whose kind and value the caller has to fill in.
    again->kind = STACK_NUMBER;
    again->value = 1;
    EXPECT_EQ(pop_number(), 1);
}

// Strings at even and numbers at odd positions make the slots serve both kinds. The second and
// third round run over slots that the first one has already used.
TEST_F(Stack, SlotsAreReusedBeyondOneBlock) {
    const int n = 2000;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < n; ++i) {
            if (i % 2) push_number(i);
            else push_text(std::to_string(i).c_str());
        }
        EXPECT_EQ(depth(), n);
        for (int i = n - 1; i >= 0; --i) {
            if (i % 2) EXPECT_EQ(pop_number(), i);
            else EXPECT_EQ(pop(STACK_STRING)->text, std::to_string(i));
        }
        EXPECT_EQ(top(), stackroot);
    }
}

// After a mismatch the caller gets an entry of the kind it asked for, holding 0 or an empty
// string, so a handler can go on without checking. The error still sets endreason. A null message
// in the table marks a request that is accepted.
TEST_F(Stack, MismatchOfNumberOrStringLeavesASubstitute) {
    struct Case { int requested; bool push_string; const char* message; };
    const Case cases[] = {
        {STACK_NUMBER, true, "---Error: expected a number but found a string\n"},
        {STACK_STRING, false, "---Error: expected a string but found a number\n"},
        {STACK_STRING_OR_NUMBER, false, nullptr},  // accepted
        {STACK_STRING_OR_NUMBER, true, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.push_string) push_text("s");
        else push_number(3);
        testing::internal::CaptureStderr();
        StackEntry* e = pop(c.requested);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.message == nullptr) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(depth(), 0);
            EXPECT_EQ(e->kind, c.push_string ? STACK_STRING : STACK_NUMBER);
            continue;
        }
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(endreason, 1);
        EXPECT_EQ(e->kind, static_cast<uint32_t>(c.requested));
        if (c.requested == STACK_NUMBER) EXPECT_EQ(e->value, 0);
        else EXPECT_STREQ(e->text, "");
        EXPECT_EQ(depth(), 0);  // popped in the wrong entry's place
    }
}

// A handler that pops two operands gets two entries even when the first is
// of the wrong kind: a substitute left on top came back as the second
// operand too, and a concatenation then freed the text it was copying.
TEST_F(Stack, SubstituteIsNotPoppedTwice) {
    push_text("left");
    StackEntry* ref = push();
    ref->kind = STACK_STRARRAYREF;
    // The text is allocated with strdup because the stack releases the text of its slots with
    // free().
    ref->text = strdup("s$");
    testing::internal::CaptureStderr();
    StackEntry* right = pop(STACK_STRING);
    StackEntry* left = pop(STACK_STRING);
    testing::internal::GetCapturedStderr();
    // Two distinct entries mean that both texts can be read at the same time, as a handler for two
    // operands needs.
    EXPECT_NE(left, right);
    EXPECT_STREQ(right->text, "");
    EXPECT_STREQ(left->text, "left");
    EXPECT_EQ(depth(), 0);
}

// The request STACK_ARRAYREF is a wildcard: the entry comes back as it is, with its own kind.
TEST_F(Stack, ArrayReferenceRequestAcceptsBothKinds) {
    for (uint32_t kind : {STACK_STRARRAYREF, STACK_NUMARRAYREF}) {
        StackEntry* s = push();
        s->kind = kind;
        EXPECT_EQ(pop(STACK_ARRAYREF), s);
    }
    push_number(1);
    EXPECT_EQ(pop(STACK_ANY)->value, 1);
}

using StackDeath = Stack;

// A mismatch outside numbers and strings has no sensible substitute, so it ends the process. Each
// block runs in a child process, so its pushes and pops do not touch the stack here. The expected
// text is a pattern that may match just part of the output.
TEST_F(StackDeath, OtherMismatchesAndOverpopAreFatal) {
    EXPECT_EXIT(
        {
            push_number(1);
            pop(STACK_FREE);
        },
        ::testing::ExitedWithCode(1),
        "---Fatal: expected nothing but found a number\n---Immediate exit to system, due to a fatal error.\n");
    EXPECT_EXIT(
        {
            push_text("x");
            pop(STACK_ARRAYREF);
        },
        ::testing::ExitedWithCode(1), "expected reference to a string or an array but found a string");
    EXPECT_EXIT(
        {
            pop(STACK_ANY);  // the root
            pop(STACK_ANY);
        },
        ::testing::ExitedWithCode(1), "---Fatal: Popped too much.\n");
}

// The number was pushed first but is popped first after the swap, and the string keeps its text in
// the lower place.
TEST_F(Stack, SwapExchangesEntriesWithTheirTexts) {
    push_number(1);
    push_text("two");
    swap();
    EXPECT_EQ(pop_number(), 1);
    EXPECT_STREQ(pop(STACK_STRING)->text, "two");

    // With a single entry above the root there is no partner to swap with, which is an error and
    // not fatal.
    push_number(1);
    testing::internal::CaptureStderr();
    swap();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "---Error: Nothing to swap on stack !\n");
    EXPECT_EQ(endreason, 1);
}

// The duplicate is a separate entry: negate() changes the upper 4 to -4 and leaves the lower one
// alone.
TEST_F(Stack, DuplicateAndNegateWorkOnTheTop) {
    push_number(4);
    duplicate();
    negate();
    EXPECT_EQ(pop_number(), -4);
    EXPECT_EQ(pop_number(), 4);
    pushfree();
    EXPECT_EQ(pop(STACK_FREE)->kind, STACK_FREE);
}

// The position in the list is the number of the kind, so renumbering the STACK_ constants means
// reordering it. Numbers without a description, here 13, 16 and -1, fall back to "type" and the
// number.
TEST_F(Stack, DescriptionsOfKinds) {
    const std::vector<std::string> expected = {
        "a goto", "a string", "a reference to a string array", "a number",
        "a reference to a numeric array", "a label", "a return address for gosub",
        "a return address for a subroutine", "nothing", "the root of the stack", "anything",
        "a string or a number", "reference to a string or an array", "type 13",
        "string for switch", "number for switch", "type 16",
    };
    // stackdesc() writes into the caller's buffer and is not told its size, so the array has to
    // hold the longest description.
    char buffer[64];
    for (size_t k = 0; k < expected.size(); ++k) {
        stackdesc(static_cast<int>(k), buffer);
        EXPECT_EQ(buffer, expected[k]) << k;
    }
    stackdesc(-1, buffer);
    EXPECT_STREQ(buffer, "type -1");
}

}  // namespace
