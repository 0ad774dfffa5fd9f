// Arrays: DIM with growth and its errors, element access in every mode, the
// element layout, and the dimension and size queries.
#include <gtest/gtest.h>

#include "tests/unit/core_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/array.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace {

using C = CommandType;
using Indices = std::vector<double>;

// Each helper works in three steps: a create_ call appends the command, so that lastcmd points to
// it, then the operands go on the stack, then the handler runs on lastcmd. Another command created
// in between would change what lastcmd means.
class Arrays : public CoreTest {
protected:
    // The marker goes below the indices, so that count_args knows where the list ends. It is
    // pushed for an empty list too: without a marker the count is -1 instead of 0.
    static void push_indices(const Indices& idx) {
        pushfree();
        for (double v : idx) push_number(v);
    }
    // DIM name(idx) as the main program compiles it.
    static void run_dim(const char* name, const Indices& idx, char letter = 'D') {
        create_dim(name, letter);
        push_indices(idx);
        dim(lastcmd);
    }
    // Modes used by the helpers: 0 reads a number, 1 stores one, 2 reads a string, 3 stores one.
    static double get(const char* name, const Indices& idx) {
        create_doarray(name, 0);
        push_indices(idx);
        doarray(lastcmd);
        return pop(STACK_NUMBER)->value;
    }
    // The new value is pushed after the indices and so lies on top of them, outside the index
    // list.
    static void set(const char* name, const Indices& idx, double v) {
        create_doarray(name, 1);
        push_indices(idx);
        push_number(v);
        doarray(lastcmd);
    }
    static std::string get_string(const char* name, const Indices& idx) {
        create_doarray(name, 2);
        push_indices(idx);
        doarray(lastcmd);
        // The returned std::string is a copy, so it stays valid when the stack entry is used
        // again.
        return pop(STACK_STRING)->text;
    }
    static void set_string(const char* name, const Indices& idx, const char* v) {
        create_doarray(name, 3);
        push_indices(idx);
        push_string_copy(v);
        doarray(lastcmd);
    }
    // Gives null for a name without an array: the last argument 0 looks the symbol up without
    // creating it.
    static Array* array_of(const char* name) {
        Symbol* s = get_sym(name, SYM_ARRAY, 0);
        return s ? static_cast<Array*>(s->data) : nullptr;
    }
    // stackhead is the free slot above the top entry, so the walk starts one below it and stops at
    // stackroot. An empty stack gives 0; a marker that is left over counts as an entry.
    static int depth() {
        int n = 0;
        for (StackEntry* e = stackhead->below; e && e != stackroot; e = e->below) ++n;
        return n;
    }
};

std::string error_line(const std::string& message) { return "---Error: " + message + "\n"; }

TEST_F(Arrays, IndicesRunFromZeroToTheDeclaredBound) {
    run_dim("main.a", {10});
    for (int i = 0; i <= 10; ++i) set("main.a", {double(i)}, i * i);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(get("main.a", {double(i)}), i * i);
    EXPECT_EQ(get("main.a", {2.9}), 4);   // truncated toward zero
    // -0.5 becomes 0, not -1, and is therefore in range.
    EXPECT_EQ(get("main.a", {-0.5}), 0);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(endreason, 0);
}

TEST_F(Arrays, OutOfRangeIndexNamesItsPosition) {
    struct Case { Indices idx; const char* message; };
    const Case cases[] = {
        {{11, 0}, "index 1 (=11) out of range"},
        {{-1, 0}, "index 1 (=-1) out of range"},
        {{-1.5, 0}, "index 1 (=-1) out of range"},
        {{0, 4}, "index 2 (=4) out of range"},
        {{11, 3}, "index 2 (=3) out of range"},  // the last index is checked first
        {{0, 3.5}, "index 2 (=3) out of range"},
    };
    for (const Case& c : cases) {
        SetUp();
        run_dim("main.m", {10, 2});
        // The access is spelled out instead of using get(), which would go on to pop a result
        // after the error.
        create_doarray("main.m", 0);
        push_indices(c.idx);
        testing::internal::CaptureStderr();
        doarray(lastcmd);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line(c.message));
        EXPECT_EQ(endreason, 1);
    }
}

// Bounds are truncated before the check, so 0.9 counts as 0 and is rejected. 3e9 does not even fit
// an int, and 46341 * 46342 = 2147534622 lies just above the largest one, 2147483647.
TEST_F(Arrays, DimRejectsBadDeclarations) {
    struct Case { Indices idx; const char* message; };
    const Case cases[] = {
        {{0}, "array index 1 is less or equal zero"},
        {{-3}, "array index 1 is less or equal zero"},
        {{0.9}, "array index 1 is less or equal zero"},
        {{3, 0.5}, "array index 2 is less or equal zero"},
        {{0, 5}, "array index 1 is less or equal zero"},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "more than 10 indices"},
        {{100000, 100000, 100000}, "array 'big()' is too large"},
        {{3e9}, "array 'big()' is too large"},
        {{46340, 46341}, "array 'big()' is too large"},  // 46341 * 46342 elements: beyond a 32-bit count
    };
    for (const Case& c : cases) {
        SetUp();
        testing::internal::CaptureStderr();
        run_dim("main.big", c.idx);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line(c.message));
        EXPECT_EQ(endreason, 1);
        // A rejected DIM leaves no array behind under that name.
        EXPECT_EQ(array_of("main.big"), nullptr);
    }

    // push_indices takes only numbers, so the list with a string in it is pushed by hand.
    SetUp();
    create_dim("main.s", 'D');
    pushfree();
    push_number(1);
    push_string_copy("x");
    testing::internal::CaptureStderr();
    dim(lastcmd);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line("only numerical indices allowed for arrays"));
}

TEST_F(Arrays, DimGrowsButNeverShrinksOrChangesDimensions) {
    run_dim("main.a", {5});
    set("main.a", {3}, 7);
    run_dim("main.a", {10});
    EXPECT_EQ(get("main.a", {3}), 7);
    EXPECT_EQ(get("main.a", {10}), 0);
    // The pointer is kept to show that a DIM with a smaller bound leaves the same Array in place,
    // not an equal copy.
    Array* grown = array_of("main.a");
    run_dim("main.a", {2});  // nothing changes
    EXPECT_EQ(array_of("main.a"), grown);
    EXPECT_EQ(get("main.a", {10}), 0);
    EXPECT_EQ(get("main.a", {3}), 7);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(endreason, 0);

    testing::internal::CaptureStderr();
    run_dim("main.a", {2, 2});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line("cannot change dimension of 'a()' from 1 to 2"));
    EXPECT_EQ(endreason, 1);
}

// Each element holds 10 * i + j, so a value that lands at the wrong index pair shows where it came
// from.
TEST_F(Arrays, GrowthKeepsEveryElementAtItsIndexTuple) {
    run_dim("main.m", {1, 2});
    run_dim("main.m$", {1, 2}, 'S');
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 2; ++j) {
            set("main.m", {double(i), double(j)}, 10 * i + j);
            set_string("main.m$", {double(i), double(j)}, std::to_string(10 * i + j).c_str());
        }
    // Only the first extent grows for one, both for the other.
    run_dim("main.m", {3, 2});
    // The last index varies fastest, so a larger second bound moves elements: with 3 per row,
    // (1,0) is at offset 3; with 5 per row it is at offset 5. Copying the old block unchanged
    // would misplace it. In main.m the row length stays 3 and the offsets stay as they were.
    run_dim("main.m$", {2, 4}, 'S');
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j)
            EXPECT_EQ(get("main.m", {double(i), double(j)}), i <= 1 ? 10 * i + j : 0) << i << "," << j;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 4; ++j)
            EXPECT_EQ(get_string("main.m$", {double(i), double(j)}),
                      i <= 1 && j <= 2 ? std::to_string(10 * i + j) : "")
                << i << "," << j;
    EXPECT_EQ(endreason, 0);
}

TEST_F(Arrays, LastWrittenIndexVariesFastest) {
    run_dim("main.m", {2, 3});
    Array* m = array_of("main.m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->dims, 2);
    // bounds holds element counts, not declared bounds, in reverse order of writing: DIM (2,3)
    // gives 4 and 3, since index 0 counts too.
    EXPECT_EQ(m->bounds[0], 4);  // the last index as written
    EXPECT_EQ(m->bounds[1], 3);
    set("main.m", {1, 2}, 5);
    EXPECT_EQ(static_cast<double*>(m->elements)[2 + 4 * 1], 5);

    Array three{};
    three.dims = 3;
    three.bounds[0] = 4;
    three.bounds[1] = 3;
    three.bounds[2] = 2;
    const int indices[] = {3, 1, 1};  // i0 = last written
    // The strides are 1, 4 and 4 * 3 = 12, so the offset is 3 + 4 + 12 = 19.
    EXPECT_EQ(ind_to_off(indices, &three), 3 + 1 * 4 + 1 * 12);
    // 4 * 3 * 2 = 24 offsets cover the whole array. The round trip together with the range check
    // shows that every offset has its own valid index tuple.
    for (int off = 0; off < 24; ++off) {
        int back[10];
        off_to_ind(off, &three, back);
        EXPECT_EQ(ind_to_off(back, &three), off);
        for (int k = 0; k < 3; ++k) EXPECT_LT(back[k], three.bounds[k]);
    }
}

TEST_F(Arrays, StringElementsStartEmptyAndAreOwned) {
    run_dim("main.t$", {3}, 'S');
    EXPECT_EQ(get_string("main.t$", {2}), "");
    set_string("main.t$", {1}, "abc");
    // get_string would return a std::string; here the stack entry itself is needed, to write into
    // its text.
    create_doarray("main.t$", 2);
    push_indices({1});
    doarray(lastcmd);
    StackEntry* copy = pop(STACK_STRING);
    copy->text[0] = 'X';  // a copy
    EXPECT_EQ(get_string("main.t$", {1}), "abc");

    // Mode 4 lends the element itself for editing in place.
    create_doarray("main.t$", 4);
    push_indices({1});
    doarray(lastcmd);
    StackEntry* own = pop(STACK_STRING);
    own->text[0] = 'X';
    // The text belongs to the array, so the entry must let go of it before the stack uses that
    // entry again.
    own->text = nullptr;
    EXPECT_EQ(get_string("main.t$", {1}), "Xbc");
    set_string("main.t$", {1}, "");
    EXPECT_EQ(get_string("main.t$", {1}), "");
    EXPECT_EQ(depth(), 0);
}

// An empty index list is an error when storing (mode 1), while in the reading modes it yields a
// reference to the whole array.
TEST_F(Arrays, AccessErrors) {
    struct Case { const char* name; Indices idx; int mode; const char* message; };
    const Case cases[] = {
        {"main.q", {1}, 0, "'q()' is neither array nor subroutine"},
        {"main.q$", {1}, 2, "'q$()' is neither array nor subroutine"},
        {"main.a", {1, 1}, 0, "2 indices supplied, 1 expected for 'a()'"},
        {"main.a", {}, 1, "0 indices supplied, 1 expected for 'a()'"},
        {"main.p", {1}, 0, "array parameter 'p()' has not been supplied"},
    };
    for (const Case& c : cases) {
        SetUp();
        run_dim("main.a", {4});
        // An array with 0 dimensions stands for a parameter that the caller did not supply.
        get_sym("main.p", SYM_ARRAY, 3)->data = create_array('d', 0);
        create_doarray(c.name, c.mode);
        push_indices(c.idx);
        // Mode 1 expects the value to store on top of the indices.
        if (c.mode == 1) push_number(1);
        testing::internal::CaptureStderr();
        doarray(lastcmd);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line(c.message)) << c.name;
        EXPECT_EQ(endreason, 1);
    }

    SetUp();
    run_dim("main.a", {4});
    create_doarray("main.a", 0);
    pushfree();
    push_string_copy("1");
    testing::internal::CaptureStderr();
    doarray(lastcmd);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line("only numerical indices allowed for arrays"));
}

TEST_F(Arrays, EmptyIndexListPushesAReference) {
    run_dim("main.a", {4});
    run_dim("main.a$", {4}, 'S');
    get_sym("main.p", SYM_ARRAY, 3)->data = create_array('d', 0);  // a dummy is passed on as well
    struct Case { const char* name; int mode; uint32_t kind; };
    const Case cases[] = {
        {"main.a", 0, STACK_NUMARRAYREF}, {"main.a$", 2, STACK_STRARRAYREF}, {"main.p", 0, STACK_NUMARRAYREF},
    };
    for (const Case& c : cases) {
        create_doarray(c.name, c.mode);
        pushfree();
        doarray(lastcmd);
        ASSERT_EQ(depth(), 1);
        StackEntry* ref = pop(STACK_ARRAYREF);
        // pop(STACK_ARRAYREF) accepts both kinds of reference, so the exact kind is checked
        // separately.
        EXPECT_EQ(ref->kind, c.kind);
        // The reference carries the full name with its "main." prefix, which error messages leave
        // out.
        EXPECT_STREQ(ref->text, c.name);
    }
    EXPECT_EQ(endreason, 0);
}

TEST_F(Arrays, LocalDimCreatesInTheInnermostScope) {
    run_dim("main.g", {2});
    pushsymlist();
    // The name is made local first; the DIM with the letter 'd' then gives that local symbol its
    // array.
    Command* local = add_command(C::MAKELOCAL, "main.l");
    local->int_arg = SYM_ARRAY;
    makelocal(local);
    run_dim("main.l", {3}, 'd');
    // With 4 as last argument get_sym looks only in the innermost scope, so this finds the local
    // array, and the same call for main.g below must find nothing.
    EXPECT_NE(get_sym("main.l", SYM_ARRAY, 4), nullptr);
    run_dim("main.g", {5});  // DIM of a global from inside a call grows the global
    EXPECT_EQ(get_sym("main.g", SYM_ARRAY, 4), nullptr);
    EXPECT_EQ(array_of("main.g")->bounds[0], 6);
    popsymlist();
    EXPECT_EQ(get_sym("main.l", SYM_ARRAY, 0), nullptr);
    EXPECT_EQ(endreason, 0);
}

// Arrays and subroutines share their call syntax, name(...), so one name cannot serve as both.
TEST_F(Arrays, DimOfASubroutineNameIsAnError) {
    create_label("main.arrsub", C::USER_FUNCTION);
    testing::internal::CaptureStderr();
    run_dim("main.arrsub", {3});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), error_line("array 'arrsub()' conflicts with user subroutine"));
}

// ARRAYSIZE returns the declared bound, not the element count, and numbers the indices as written:
// for DIM (2,3), 1 gives 2 and 2 gives 3.
TEST_F(Arrays, DimensionAndSizeQueries) {
    run_dim("main.m", {2, 3});
    struct Case { const char* name; double which; double result; const char* message; };  // which -1: ARRAYDIMENSION
    const Case cases[] = {
        {"main.m", -1, 2, nullptr},
        {"main.m", 1, 2, nullptr},
        {"main.m", 2, 3, nullptr},
        {"main.m", 0.5, 0, "only indices between 1 and 2 allowed"},
        {"main.m", 3, 0, "only indices between 1 and 2 allowed"},
        {"main.q", -1, 0, "array 'q()' is not defined"},
        {"main.q", 1, 0, "array 'q()' is not defined"},
    };
    for (const Case& c : cases) {
        // Only endreason is reset between cases; a full SetUp is not run, as main.m is declared
        // once, before the loop.
        endreason = 0;
        create_pusharrayref(c.name, STACK_NUMARRAYREF);
        pusharrayref(lastcmd);
        Command* query = add_command(c.which >= 0 ? C::ARRAYSIZE : C::ARRAYDIMENSION, "");
        if (c.which >= 0) push_number(c.which);
        testing::internal::CaptureStderr();
        query_array(query);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message ? error_line(c.message) : "") << c.which;
        EXPECT_EQ(endreason, c.message ? 1 : 0);
        // A failed query still pushes a number, 0, so the stack stays balanced after an error.
        EXPECT_EQ(pop(STACK_NUMBER)->value, c.result) << c.name << " " << c.which;
        EXPECT_EQ(depth(), 0);
    }
}

// The result is the number of entries above the marker if all are numbers, -2 if a string is among
// them, and -1 if there is no marker. skip_top leaves out that many entries from the top, so a
// number with a string above it gives 1 when one is skipped.
TEST_F(Arrays, CountArgsStopsAtTheMarker) {
    struct Case { std::vector<int> kinds; int skip_top; int expected; };  // bottom first, after a marker
    const Case cases[] = {
        {{}, 0, 0},
        {{STACK_NUMBER, STACK_NUMBER}, 0, 2},
        {{STACK_NUMBER, STACK_STRING}, 0, -2},
        {{STACK_STRING, STACK_NUMBER}, 0, -2},
        {{STACK_NUMBER, STACK_STRING}, 1, 1},  // the value on top is not counted
        {{STACK_NUMBER}, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        push_number(5);  // below the marker: not counted
        pushfree();
        for (int k : c.kinds) {
            if (k == STACK_STRING) push_string_copy("s");
            else push_number(1);
        }
        EXPECT_EQ(count_args(c.skip_top), c.expected);
    }
    SetUp();
    push_number(1);
    EXPECT_EQ(count_args(0), -1);  // no marker at all
}

}  // namespace
