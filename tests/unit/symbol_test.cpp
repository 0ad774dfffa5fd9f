// Symbols and scopes: the lookup modes, qualified names, the variable
// commands with their caches, LOCAL, STATIC and the parameter commands.
#include <gtest/gtest.h>

#include "tests/unit/core_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/array.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace {

using C = CommandType;

class Symbols : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        lastref = firstref = nullptr;
    }
    static Command* named(C type, const char* name, int int_arg = 0) {
        Command* cmd = add_command(type, name);
        cmd->int_arg = int_arg;
        return cmd;
    }
    static void set_number(const char* name, double v) { popdblsym((push_number(v), named(C::POPDBLSYM, name))); }
    static double read_number(const char* name) {
        pushdblsym(named(C::PUSHDBLSYM, name));
        return pop(STACK_NUMBER)->value;
    }
    static std::string read_string(const char* name) {
        pushstrsym(named(C::PUSHSTRSYM, name));
        return pop(STACK_STRING)->text;
    }
    static bool in_list(const SymbolList* list, const Symbol* s) {
        for (Symbol* t = list->first; t; t = t->next)
            if (t == s) return true;
        return false;
    }
    static int depth() {
        int n = 0;
        for (StackEntry* e = stackhead->below; e && e != stackroot; e = e->below) ++n;
        return n;
    }
};

// What f reports at infolevel debug.
std::string debug_output(void (*f)()) {
    infolevel = DEBUG;
    testing::internal::CaptureStderr();
    f();
    std::string text = testing::internal::GetCapturedStderr();
    infolevel = WARNING;
    return text;
}

TEST_F(Symbols, LookupModesSearchTheirLists) {
    auto make = [](SymbolList* list, const char* name, double v) {
        Symbol* s = create_symbol(SYM_NUMBER, name);
        s->value = v;
        if (list->last) list->last->next = s;
        else list->first = s;
        list->last = s;
    };
    make(symroot, "main.g", 10);
    make(symroot, "main.both", 1);
    pushsymlist();
    SymbolList* caller = symhead;
    make(caller, "main.c", 20);
    make(caller, "main.both", 2);
    pushsymlist();
    make(symhead, "main.i", 30);
    make(symhead, "main.both", 3);

    struct Case { const char* name; int mode; double value; };  // value -1: not found
    const Case found[] = {
        {"main.i", 0, 30}, {"main.g", 0, 10}, {"main.c", 0, -1}, {"main.both", 0, 3},
        {"main.c", 1, 20}, {"main.g", 1, 10}, {"main.i", 1, -1}, {"main.both", 1, 2},
        {"main.i", 2, 30}, {"main.both", 2, 3},
        {"main.i", 3, 30}, {"main.g", 3, 10}, {"main.both", 3, 3},
        {"main.i", 4, 30}, {"main.g", 4, -1}, {"main.c", 4, -1},
    };
    for (const Case& c : found) {
        Symbol* s = get_sym(c.name, SYM_NUMBER, c.mode);
        if (c.value < 0) {
            EXPECT_EQ(s, nullptr) << c.name << " mode " << c.mode;
        } else {
            ASSERT_NE(s, nullptr) << c.name << " mode " << c.mode;
            EXPECT_EQ(s->value, c.value) << c.name << " mode " << c.mode;
        }
    }
    // The type is part of the key.
    EXPECT_EQ(get_sym("main.g", SYM_STRING, 0), nullptr);

    // Mode 2 creates in the innermost list even if a global exists; mode 3 globally.
    Symbol* local = get_sym("main.g", SYM_NUMBER, 2);
    EXPECT_TRUE(in_list(symhead, local));
    EXPECT_EQ(local->value, 0);
    EXPECT_EQ(get_sym("main.g", SYM_NUMBER, 4), local);
    Symbol* global = get_sym("main.c", SYM_NUMBER, 3);
    EXPECT_TRUE(in_list(symroot, global));
    EXPECT_EQ(get_sym("main.c", SYM_NUMBER, 1), get_sym("main.c", SYM_NUMBER, 1));
    EXPECT_EQ(get_sym("main.c", SYM_NUMBER, 1)->value, 20);  // the caller's still comes first
}

TEST_F(Symbols, LookupReportsItsSearchAtDebugLevel) {
    get_sym("main.g", SYM_NUMBER, 3);
    // Only the global list: it is searched once.
    EXPECT_EQ(debug_output([] { get_sym("main.nope", SYM_NUMBER, 0); }), "");
    EXPECT_EQ(debug_output([] { get_sym("main.g", SYM_NUMBER, 1); }),
              "---Debug: found symbol 'main.g' after searching 1 symbol(s) in 1 stack(s)\n");
    pushsymlist();
    get_sym("main.l1", SYM_NUMBER, 2);
    get_sym("main.l2", SYM_NUMBER, 2);
    EXPECT_EQ(debug_output([] { get_sym("main.g", SYM_NUMBER, 0); }),
              "---Debug: found symbol 'main.g' after searching 3 symbol(s) in 2 stack(s)\n");
    EXPECT_EQ(debug_output([] { get_sym("main.a", SYM_ARRAY, 2); }), "---Debug: created local symbol main.a()\n");
    EXPECT_EQ(debug_output([] { get_sym("main.b$", SYM_STRING, 3); }), "---Debug: created global symbol main.b$\n");
    link_symbols(get_sym("main.a", SYM_ARRAY, 4), get_sym("main.g", SYM_NUMBER, 0));
    EXPECT_EQ(debug_output([] { EXPECT_STREQ(get_sym("main.a", SYM_ARRAY, 4)->name, "main.g"); }),
              "---Debug: found symbol 'main.a()', linked to main.g after searching 3 symbol(s) in 1 stack(s)\n");
}

TEST_F(Symbols, LookupInAReusedBufferSeesItsCurrentText) {
    // Callers look names up in buffers they rewrite (dotify's, for one).
    char buffer[16];
    for (int i = 0; i < 20; ++i) {
        snprintf(buffer, sizeof buffer, "main.v%d", i);
        get_sym(buffer, SYM_NUMBER, 3)->value = i;
    }
    for (int i = 19; i >= 0; --i) {
        snprintf(buffer, sizeof buffer, "main.v%d", i);
        Symbol* s = get_sym(buffer, SYM_NUMBER, 0);
        ASSERT_NE(s, nullptr) << buffer;
        EXPECT_EQ(s->value, i);
        EXPECT_STREQ(s->name, buffer);
        EXPECT_NE(s->name, buffer);  // created with a copy
    }
}

TEST_F(Symbols, QualifiedAndDisplayNames) {
    LibraryFile lib{};
    lib.name = const_cast<char*>("mylib");
    char function[] = "mylib.f";
    struct Case { LibraryFile* lib; char* function; const char* name; int add_sub; const char* expected; };
    const Case cases[] = {
        {nullptr, nullptr, "x", 0, "main.x"},
        {&lib, nullptr, "x", 0, "mylib.x"},
        {&lib, nullptr, "other.x", 0, "other.x"},
        {&lib, function, "n", 1, "mylib.n@mylib.f"},
        {&lib, function, "n", 0, "mylib.n"},
        {&lib, function, "main.n", 1, "main.n@mylib.f"},
    };
    for (const Case& c : cases) {
        currlib = c.lib;
        current_function = c.function;
        EXPECT_STREQ(dotify(c.name, c.add_sub), c.expected) << c.name;
    }
    currlib = nullptr;
    current_function = nullptr;
    const std::string long_name(20000, 'q');
    EXPECT_EQ(dotify(long_name.c_str(), 0), "main." + long_name);

    struct Strip { const char* name; const char* shown; };
    const Strip strips[] = {
        {"main.x", "x"}, {"x", "x"}, {"main.n@main.f", "n"}, {"lib.a.b", "a.b"}, {"", ""},
    };
    for (const Strip& s : strips) EXPECT_STREQ(strip(s.name), s.shown) << s.name;
    infolevel = DEBUG;
    EXPECT_STREQ(strip("main.n@main.f"), "main.n@main.f");
}

TEST_F(Symbols, UnknownVariablesReadAsZeroOrEmptyAndSpringUpGlobally) {
    EXPECT_EQ(read_number("main.never"), 0);
    EXPECT_EQ(read_string("main.never$"), "");
    EXPECT_NE(get_sym("main.never", SYM_NUMBER, 4), nullptr);
    EXPECT_NE(get_sym("main.never$", SYM_STRING, 4), nullptr);
    EXPECT_EQ(endreason, 0);
}

TEST_F(Symbols, StringVariablesCopyInAndOut) {
    push_string_copy("hello");
    popstrsym(named(C::POPSTRSYM, "main.s$"));
    StackEntry* e = (pushstrsym(named(C::PUSHSTRSYM, "main.s$")), pop(STACK_STRING));
    e->text[0] = 'J';  // a copy: the variable keeps its value
    EXPECT_EQ(read_string("main.s$"), "hello");

    // PUSHSTRPTR hands out the variable's own storage for editing in place.
    Command* ptr = named(C::PUSHSTRPTR, "main.s$");
    pushstrptr(ptr);
    StackEntry* own = pop(STACK_STRING);
    own->text[0] = 'J';
    own->text = nullptr;  // what every consumer does
    EXPECT_EQ(read_string("main.s$"), "Jello");
    pushstrptr(named(C::PUSHSTRPTR, "main.fresh$"));
    StackEntry* fresh = pop(STACK_STRING);
    EXPECT_STREQ(fresh->text, "");
    fresh->text = nullptr;

    // Without a name POPSTRSYM does nothing.
    push_string_copy("kept");
    popstrsym(named(C::POPSTRSYM, nullptr));
    EXPECT_EQ(depth(), 1);
}

TEST_F(Symbols, AccessCommandsCacheTheirCellUntilClearrefs) {
    // A subroutine body: CLEARREFS heads the reference chain of its named records.
    Command* head = add_command(C::CLEARREFS, nullptr);
    lastref = firstref = head;
    Command* write = named(C::POPDBLSYM, "main.v");
    Command* read = named(C::PUSHDBLSYM, "main.v");
    lastref = nullptr;

    push_number(5);
    popdblsym(write);
    Symbol* global = get_sym("main.v", SYM_NUMBER, 4);
    EXPECT_EQ(write->cached_ref, &global->value);
    pushsymlist();
    get_sym("main.v", SYM_NUMBER, 2)->value = 9;  // a local of the same name now hides it
    pushdblsym(read);
    EXPECT_EQ(pop(STACK_NUMBER)->value, 9);
    push_number(6);
    popdblsym(write);  // still the cached global cell
    EXPECT_EQ(global->value, 6);

    static Command* chain_head;
    chain_head = head;
    EXPECT_EQ(debug_output([] { clearrefs(chain_head); }), "---Debug: removed references from 2 symbols\n");
    EXPECT_EQ(write->cached_ref, nullptr);
    EXPECT_EQ(read->cached_ref, nullptr);
    push_number(7);
    popdblsym(write);
    EXPECT_EQ(get_sym("main.v", SYM_NUMBER, 4)->value, 7);
    EXPECT_EQ(global->value, 6);
}

TEST_F(Symbols, LocalsHideGlobalsOnlyInTheirOwnCall) {
    set_number("main.x", 1);
    pushsymlist();  // call of f: LOCAL x
    makelocal(named(C::MAKELOCAL, "main.x", SYM_NUMBER));
    set_number("main.x", 2);
    set_number("main.y", 3);  // undeclared: global
    pushsymlist();  // nested call: sees the global x, not its caller's
    EXPECT_EQ(read_number("main.x"), 1);
    popsymlist();
    EXPECT_EQ(read_number("main.x"), 2);
    popsymlist();
    EXPECT_EQ(read_number("main.x"), 1);
    EXPECT_EQ(read_number("main.y"), 3);
    popsymlist();  // the global list is never dropped
    EXPECT_EQ(symhead, symroot);
    EXPECT_EQ(read_number("main.x"), 1);
}

TEST_F(Symbols, SecondLocalDeclarationIsAnError) {
    Command* local = named(C::MAKELOCAL, "main.x", SYM_NUMBER);
    Command* local_string = named(C::MAKELOCAL, "main.x$", SYM_STRING);
    pushsymlist();
    makelocal(local);
    makelocal(local_string);  // another type: another variable
    EXPECT_EQ(endreason, 0);
    testing::internal::CaptureStderr();
    makelocal(local);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "---Error: local variable 'x' already defined within this subroutine\n");
    EXPECT_EQ(endreason, 1);
}

TEST_F(Symbols, RecycledCallsKeepBorrowedNames) {
    // Every call creates its locals from the records' own names; dropping
    // the scope must not release them.
    Command* local = named(C::MAKELOCAL, "main.s$", SYM_STRING);
    Command* param = named(C::NUMPARAM, "main.numparams");
    for (int call = 0; call < 50; ++call) {
        pushsymlist();
        pushfree();
        push_number(call);
        numparam(param);
        pop(STACK_NUMBER);
        pop(STACK_FREE);
        makelocal(local);
        push_string_copy(std::to_string(call).c_str());
        popstrsym(named(C::POPSTRSYM, "main.s$"));
        EXPECT_EQ(read_string("main.s$"), std::to_string(call));
        popsymlist();
    }
    EXPECT_STREQ(local->name, "main.s$");
    EXPECT_STREQ(param->name, "main.numparams");
    EXPECT_EQ(endreason, 0);
}

TEST_F(Symbols, ScopeRemovalReportsEverySymbolKind) {
    Command* storage_owner = named(C::MAKESTATIC, "main.k@main.f", SYM_NUMBER);
    pushsymlist();
    get_sym("main.n", SYM_NUMBER, 2);
    get_sym("main.s$", SYM_STRING, 2)->data = strdup("text");
    get_sym("main.a", SYM_ARRAY, 2)->data = create_array('s', 0);
    makestatic(storage_owner);
    infolevel = DEBUG;
    testing::internal::CaptureStderr();
    popsymlist();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "---Debug: removing numeric symbol 'main.n'\n"
              "---Debug: removing string symbol 'main.s$'\n"
              "---Debug: removing array symbol 'main.a()'\n"
              "---Debug: removing linked symbol 'main.k'\n"
              "---Debug: removed symbol list with 4 symbols\n");
    infolevel = WARNING;
    EXPECT_NE(get_sym("main.k@main.f", SYM_NUMBER, 4), nullptr);  // the storage stays
}

TEST_F(Symbols, StaticKeepsItsValueAcrossCalls) {
    Command* head = add_command(C::CLEARREFS, nullptr);
    lastref = firstref = head;
    Command* declare = named(C::MAKESTATIC, "main.n@main.f", SYM_NUMBER);
    Command* read = named(C::PUSHDBLSYM, "main.n");
    Command* write = named(C::POPDBLSYM, "main.n");
    lastref = nullptr;
    Command* one = add_command(C::PUSHDBL, nullptr);
    double one_value = 1;
    one->payload = &one_value;
    Command* add = add_command(C::DBLADD, nullptr);

    set_number("main.n", 100);  // a global of the plain name is not the static
    for (int call = 1; call <= 3; ++call) {
        pushsymlist();
        clearrefs(head);
        makestatic(declare);
        pushdblsym(read);
        pushdbl(one);
        dblbin(add);
        popdblsym(write);
        clearrefs(head);
        popsymlist();
    }
    EXPECT_EQ(get_sym("main.n@main.f", SYM_NUMBER, 0)->value, 3);
    EXPECT_EQ(read_number("main.n"), 100);
    EXPECT_EQ(endreason, 0);

    pushsymlist();
    makestatic(declare);
    testing::internal::CaptureStderr();
    makestatic(declare);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "---Error: static variable 'n' already defined within this subroutine\n");
    EXPECT_EQ(endreason, 1);
}

TEST_F(Symbols, NumparamCountsEntriesAboveTheMarker) {
    Command* cmd = named(C::NUMPARAM, "main.numparams");
    push_number(99);  // the caller's, below the marker
    pushfree();
    push_number(1);
    push_string_copy("two");
    StackEntry* ref = push();
    ref->kind = STACK_NUMARRAYREF;
    pushsymlist();
    numparam(cmd);
    EXPECT_EQ(get_sym("main.numparams", SYM_NUMBER, 4)->value, 3);
    EXPECT_EQ(depth(), 5);  // nothing popped
    ref->kind = STACK_FREE;
}

TEST_F(Symbols, RequireFillsMissingArgumentsAndRejectsWrongOnes) {
    struct Case {
        int on_top;          // kind pushed above the marker (STACK_FREE: nothing)
        int expected;
        const char* error;   // null: accepted
    };
    const Case cases[] = {
        {STACK_NUMBER, STACK_NUMBER, nullptr},
        {STACK_STRING, STACK_STRING, nullptr},
        {STACK_NUMARRAYREF, STACK_NUMARRAYREF, nullptr},
        {STACK_FREE, STACK_FREE, nullptr},
        {STACK_FREE, STACK_NUMBER, nullptr},
        {STACK_FREE, STACK_STRING, nullptr},
        {STACK_FREE, STACK_STRARRAYREF, nullptr},
        {STACK_FREE, STACK_NUMARRAYREF, nullptr},
        {STACK_STRING, STACK_NUMBER, "invalid subroutine call: number expected, string supplied"},
        {STACK_NUMBER, STACK_FREE, "invalid subroutine call: nothing expected, number supplied"},
        {STACK_NUMARRAYREF, STACK_STRARRAYREF,
         "invalid subroutine call: string array expected, numeric array supplied"},
        {STACK_STRARRAYREF, STACK_NUMBER, "invalid subroutine call: number expected, string array supplied"},
        {STACK_RETADD, STACK_STRING, "invalid subroutine call: string expected, something strange supplied"},
    };
    for (const Case& c : cases) {
        SetUp();
        pushfree();
        if (c.on_top != STACK_FREE) {
            StackEntry* e = push();
            e->kind = c.on_top;
            if (c.on_top == STACK_STRING) e->text = strdup("s");
        }
        int before = depth();
        testing::internal::CaptureStderr();
        require(named(C::REQUIRE, nullptr, c.expected));
        std::string err = testing::internal::GetCapturedStderr();
        if (c.error) {
            EXPECT_EQ(err, std::string("---Error: ") + c.error + "\n");
            EXPECT_EQ(endreason, 1);
            continue;
        }
        EXPECT_EQ(err, "");
        EXPECT_EQ(endreason, 0);
        if (c.on_top != STACK_FREE || c.expected == STACK_FREE) {
            EXPECT_EQ(depth(), before);
            continue;
        }
        // The default of the expected kind was pushed above the marker.
        ASSERT_EQ(depth(), before + 1);
        StackEntry* d = pop(c.expected);
        EXPECT_EQ(d->kind, static_cast<uint32_t>(c.expected));
        if (c.expected == STACK_NUMBER) EXPECT_EQ(d->value, 0);
        else if (c.expected == STACK_STRING) EXPECT_STREQ(d->text, "");
        else EXPECT_EQ(d->text, nullptr);
    }
}

TEST_F(Symbols, ArrayParameterLinksToTheCallersArray) {
    Symbol* a = get_sym("main.a", SYM_ARRAY, 3);
    Array* arr = create_array('d', 1);
    arr->bounds[0] = 3;
    arr->elements = calloc(3, sizeof(double));
    a->data = arr;

    Command* link = named(C::ARRAYLINK, "main.p", STACK_NUMARRAYREF);
    Command* ref = named(C::PUSHARRAYREF, "main.a", STACK_NUMARRAYREF);
    pusharrayref(ref);
    EXPECT_EQ(stackhead->below->kind, STACK_NUMARRAYREF);
    EXPECT_STREQ(stackhead->below->text, "main.a");
    pushsymlist();
    arraylink(link);
    EXPECT_EQ(get_sym("main.p", SYM_ARRAY, 0), a);
    EXPECT_EQ(depth(), 0);

    // The same parameter twice in one call.
    pusharrayref(ref);
    testing::internal::CaptureStderr();
    arraylink(link);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "---Error: 'p()' already defined within this subroutine\n");
    popsymlist();
    EXPECT_EQ(a->data, arr);  // the caller's array survives the callee's scope
}

TEST_F(Symbols, UnsuppliedArrayParameterGetsADummy) {
    struct Case { int kind; const char* ref_name; char elem_type; };
    const Case cases[] = {
        {STACK_NUMARRAYREF, nullptr, 'd'},     // missing argument: REQUIRE pushed a nameless reference
        {STACK_STRARRAYREF, nullptr, 's'},
        {STACK_NUMARRAYREF, "main.none", 'd'},  // no such array
    };
    for (const Case& c : cases) {
        SetUp();
        StackEntry* e = push();
        e->kind = c.kind;
        e->text = c.ref_name ? strdup(c.ref_name) : nullptr;
        pushsymlist();
        infolevel = DEBUG;
        testing::internal::CaptureStderr();
        arraylink(named(C::ARRAYLINK, "main.p", c.kind));
        std::string err = testing::internal::GetCapturedStderr();
        infolevel = WARNING;
        EXPECT_NE(err.find("---Debug: creating dummy array\n---Debug: creating 0-dimensional dummy array 'main.p()'\n"),
                  std::string::npos)
            << err;
        Symbol* p = get_sym("main.p", SYM_ARRAY, 4);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->link, nullptr);
        auto* dummy = static_cast<Array*>(p->data);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->dims, 0);
        EXPECT_EQ(dummy->elem_type, c.elem_type);
        popsymlist();
    }
}

}  // namespace
