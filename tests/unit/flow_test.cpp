// Labels, jumps, subroutines and the control structures at run time. Each
// test builds the command sequence the parser emits for a construct, runs it
// and looks at what it did: a trace string appended to by the program, the
// variables, the value stack and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace {

using C = CommandType;
using Emit = std::function<void()>;

// Whether a report holds the message; shown with the whole report if not.
testing::AssertionResult Reports(const std::string& err, const std::string& message) {
    if (err.find(message) != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << message << "\" not in:\n" << err;
}

// ---- emitting

void num(double v) { create_pushdbl(v); }
void str(const char* s) { create_pushstr(s); }
// Variable names carry their library in front, as in "main.n". These helpers merely append
// commands; values move when the list is run.
void load(const char* var) { add_command(C::PUSHDBLSYM, var); }
void store(const char* var) { add_command(C::POPDBLSYM, var); }
void op(CommandType t) { add_command(t, nullptr); }

// Appends text to the string variable main.log.
void trace(const char* text) {
    // The old text is pushed first and the new one on top, so CONCAT puts the new text at the end.
    // The stack is left as it was, which lets a trace stand anywhere in a program.
    add_command(C::PUSHSTRSYM, "main.log$");
    str(text);
    op(C::CONCAT);
    add_command(C::POPSTRSYM, "main.log$");
}

// var = var + delta
void bump(const char* var, double delta = 1) {
    load(var);
    num(delta);
    op(C::DBLADD);
    store(var);
}

// The counter is not reset by SetUp, so generated names stay distinct within the process and
// cannot be refused as duplicates.
std::string new_label() {
    static int count = 0;
    return "main.L" + std::to_string(++count);
}

void label(const std::string& name) { create_label(name.c_str(), C::LABEL); }

// IF cond THEN then ENDIF
void if_then(const Emit& cond, const Emit& then) {
    std::string skip = new_label();
    cond();
    // DECIDE skips the command behind it when the condition is true. Here that is the goto, so a
    // true condition enters the body and a false one jumps past it. The loops below rely on the
    // same rule.
    op(C::DECIDE);
    create_goto(skip.c_str());
    then();
    label(skip);
}

void while_loop(const Emit& cond, const Emit& body) {
    std::string top = new_label(), out = new_label();
    // CONTINUE looks for this point in front of the condition, so the condition is tested again.
    // The marks with 1 and -1 bracket the loop, which lets a BREAK tell the end of its own loop
    // from the end of a nested one.
    op(C::CONTINUE_HERE);
    create_break_mark(0, 1);
    label(top);
    cond();
    op(C::DECIDE);
    create_goto(out.c_str());
    body();
    create_goto(top.c_str());
    label(out);
    // The closing mark comes directly before BREAK_HERE, so a BREAK lands behind the loop with its
    // level already closed. The normal exit through the label passes the same two commands.
    create_break_mark(0, -1);
    op(C::BREAK_HERE);
}

void repeat_loop(const Emit& body, const Emit& cond) {
    std::string top = new_label();
    // This stands in front of the body, and the condition comes after it. A CONTINUE therefore
    // starts the body again without testing the condition.
    op(C::CONTINUE_HERE);
    create_break_mark(0, 1);
    label(top);
    body();
    cond();
    op(C::DECIDE);
    // Runs when the condition is false. A true one skips this jump and leaves the loop, the
    // reverse of while_loop.
    create_goto(top.c_str());
    create_break_mark(0, -1);
    op(C::BREAK_HERE);
}

void for_loop(const char* var, const Emit& start, const Emit& end, const Emit& step, const Emit& body) {
    std::string l1 = new_label(), l2 = new_label(), l3 = new_label();
    // Stands outside the part that is repeated, so it takes effect once per entry into the loop. A
    // nested loop thus begins with its start value each time it is entered.
    op(C::RESETSKIPONCE);
    label(l1);
    // Lies behind RESETSKIPONCE, so a CONTINUE goes on with the next value. Landing before the
    // reset would begin the loop anew.
    op(C::CONTINUE_HERE);
    create_break_mark(0, 1);
    // Start, end and step are evaluated on each pass, which is why the body can move the end of
    // its own loop.
    start();
    end();
    step();
    // On the first pass this skips the goto, so STARTFOR sets the variable. On later passes the
    // goto is taken and the variable keeps its value.
    op(C::SKIPONCE);
    create_goto(l2.c_str());
    op(C::STARTFOR);
    store(var);
    label(l2);
    // The first pass comes through here as well, so even the start value is checked. With 3 to 1
    // step 1 the body is not entered at all.
    load(var);
    op(C::FORINCREMENT);
    store(var);
    load(var);
    op(C::FORCHECK);
    op(C::DECIDE);
    // Taken when the check fails. The variable has been stored by then, so it keeps the first
    // value that did not pass, for example 4 after 1 to 3.
    create_goto(l3.c_str());
    body();
    create_goto(l1.c_str());
    label(l3);
    create_break_mark(0, -1);
    op(C::BREAK_HERE);
}

void for_loop(const char* var, double start, double end, double step, const Emit& body) {
    for_loop(var, [=] { num(start); }, [=] { num(end); }, [=] { num(step); }, body);
}

struct Case {
    // Appends the commands that leave the case value on the stack; body appends what runs when it
    // matches.
    Emit value;
    Emit body;
};

void switch_stmt(const Emit& value, const std::vector<Case>& cases, const Emit* deflt = nullptr) {
    // Commands appended until pop_switch_id carry the id of this switch. A jump can then be
    // recognised as entering, leaving or crossing a switch by comparing ids.
    push_switch_id();
    op(C::PUSH_SWITCH_MARK);
    // A switch opens the same kind of level as a loop, so a BREAK inside leaves the switch.
    // CONTINUE must pass over that level to reach the loop around it, which the next command
    // accounts for.
    create_break_mark(0, 1);
    op(C::CONTINUE_CORRECTION);
    value();
    for (const Case& c : cases) {
        // Landing point for the MINOR_BREAK of the case before, whose value did not match. Control
        // then goes on with the comparison of this case.
        create_break_mark(-1, 0);
        op(C::BREAK_HERE);
        c.value();
        op(C::SWITCH_COMPARE);
        // On a match this skips the MINOR_BREAK and enters the body. Otherwise the MINOR_BREAK
        // leads to the next case, the default or the end.
        op(C::DECIDE);
        op(C::MINOR_BREAK);
        create_break_mark(1, 0);
        c.body();
        // Lets a body without BREAK run on into the next body whatever value stands there: a
        // switch on 2 with cases 1, 2, 3 runs the bodies of 2 and 3.
        op(C::NEXT_CASE);
    }
    if (deflt) {
        create_break_mark(-1, 0);
        op(C::BREAK_HERE);
        (*deflt)();
    }
    // The first mark and BREAK_HERE catch the last case that failed to match, the second pair
    // catches a BREAK from a body. All ways out then meet at the clean-up, which removes the
    // switch value from the stack.
    create_break_mark(-1, 0);
    op(C::BREAK_HERE);
    create_break_mark(0, -1);
    op(C::BREAK_HERE);
    create_clean_switch_mark(0, 0);
    pop_switch_id();
}

// SUB name(params) body END SUB; params: 'n' number, 's' string.
// type: 1 numeric, 2 string subroutine.
void define_sub(const char* name, const std::vector<std::pair<char, const char*>>& params, int type,
                const Emit& body, bool exported = false) {
    // The body lies in the middle of the program, so a program running through the text has to
    // jump over it. It is entered through its label alone.
    std::string skip = new_label();
    create_goto(skip.c_str());
    // The link must come directly in front of the label, because the exported name leads to the
    // command that follows it.
    if (exported) create_sublink(name);
    create_label(name, C::USER_FUNCTION);
    op(C::PUSHSYMLIST);
    Command* head = add_command(C::CLEARREFS, nullptr);
    // Has to be set before body() is called: sub_return emits exits inside the body and points
    // them at firstref, as the exit at the end does.
    firstref = lastref = head;
    create_numparam();
    for (auto [kind, param] : params) {
        bool is_string = kind == 's';
        // For each parameter the kind of the top entry is checked, the local variable made and the
        // value popped into it. Argument 1 lies on top at this point, so popping in declaration
        // order binds them correctly.
        create_require(is_string ? STACK_STRING : STACK_NUMBER);
        create_makelocal(param, is_string ? SYM_STRING : SYM_NUMBER);
        add_command(is_string ? C::POPSTRSYM : C::POPDBLSYM, param);
    }
    // With the arguments gone, the marker from PUSHFREE must be on top. A surplus argument would
    // still lie above it and be noticed here.
    create_require(STACK_FREE);
    op(C::POP);
    body();
    add_command(C::CLEARREFS, nullptr)->next_named = firstref;
    op(C::POPSYMLIST);
    // Reached when the body ends without a RETURN. No value was supplied, so the default of the
    // subroutine's type is returned, 0 for a number or an empty string.
    create_retval(0, type);
    op(C::RET_FROM_FUN);
    lastref = nullptr;
    create_endfunction();
    label(skip);
}

// RETURN [value] inside a subroutine; supplied 0 none, 1 number, 2 string.
void sub_return(int supplied, int type, bool in_switch = false) {
    // The first argument counts the entries on top that must survive the clean-up. A supplied
    // return value lies above the switch value and would be lost with it otherwise.
    if (in_switch) create_clean_switch_mark(supplied ? 1 : 0, 1);
    add_command(C::CLEARREFS, nullptr)->next_named = firstref;
    op(C::POPSYMLIST);
    create_retval(supplied, type);
    op(C::RET_FROM_FUN);
}

// name(args) in an expression (leaves the result) or as a statement.
void call_expr(const char* name, const Emit& args) {
    // The marker goes below the arguments, so the callee can tell where they end and a call may
    // pass fewer than declared.
    op(C::PUSHFREE);
    args();
    add_command(C::FUNCTION_OR_ARRAY, name);
}

void call_stmt(const char* name, const Emit& args) {
    op(C::PUSHFREE);
    args();
    create_call(name);
    // A call leaves a result even when the subroutine supplied none. A statement has no use for
    // it, so it is dropped to keep the stack level.
    op(C::POP);
}

// ---- observing

std::string logged() {
    Symbol* s = get_sym("main.log$", SYM_STRING, 0);
    // A variable never assigned has no symbol or no text and counts as empty, so tests can compare
    // with "" without preparing it.
    return s && s->data ? static_cast<const char*>(s->data) : "";
}

double var(const char* name) {
    Symbol* s = get_sym(name, SYM_NUMBER, 0);
    // NAN tells a missing variable from one that holds 0, because NAN compares unequal to every
    // number.
    return s ? s->value : NAN;
}

// Numbers on the stack from the bottom up (the root not counted).
std::vector<double> stack_numbers() {
    std::vector<double> out;
    // stackhead is the free slot above the top entry, so the walk stops before it.
    for (StackEntry* e = stackroot->above; e && e != stackhead; e = e->above) out.push_back(e->value);
    return out;
}

int stack_depth() {
    int n = 0;
    for (StackEntry* e = stackroot->above; e && e != stackhead; e = e->above) ++n;
    return n;
}

char library_path_text[] = "flow.jov";
char library_name_text[] = "main";
LibraryFile library;

class Flow : public ::testing::Test {
protected:
    // Tests with a table of cases call this again for each row, so it must renew every global that
    // a run changes, not just those needed once per test.
    void SetUp() override {
        library = LibraryFile{};
        library.path = library_path_text;
        library.name = library_name_text;
        currlib = &library;
        inlib = 0;
        yylineno = 1;
        init_diagnostics();
        infolevel = WARNING;
        init_commands();
        init_stack();
        init_symbols();
        // Rows reuse names such as main.top. Labels left in the chain by the previous row would
        // make them duplicates.
        labelroot = labelhead = nullptr;
        in_loop = 0;
        program_state = 2;
        endreason = 0;
        exitcode = 0;
    }

    // Appends END, runs the list and returns what was written to stderr.
    std::string run() {
        // Appended even if the program has its own END, so that a program which runs through to
        // its last command stops there.
        add_command(C::END, nullptr);
        program_state = 3;
        testing::internal::CaptureStderr();
        run_it(nullptr);
        return testing::internal::GetCapturedStderr();
    }

    // The same, for a run that must end normally.
    void run_ok() {
        std::string err = run();
        EXPECT_EQ(err, "");
        EXPECT_EQ(endreason, 3);
    }
};

using Jump = Flow;

// ---- labels and jumps

TEST_F(Jump, GotoForwardAndBackwardResolveOnceAndTurnQuick) {
    // n = 0: label top: n = n + 1: trace "x": if n < 3 goto top
    // goto out: trace "never": label out
    label("main.top");
    Command* top = lastcmd;
    bump("main.n");
    trace("x");
    std::string skip = new_label();
    load("main.n");
    num(3);
    op(C::LT);
    // The comparison is negated because DECIDE skips on true. After the first pass n is 1, 1 < 3
    // gives 1, NOT gives 0 and the jump back is made; at n = 3 the result is 1 and it is skipped.
    op(C::NOT);
    op(C::DECIDE);  // n >= 3: skip the jump back
    create_goto("main.top");
    Command* back = lastcmd;
    create_goto("main.out");
    Command* forward = lastcmd;
    trace("never");
    label("main.out");
    Command* out = lastcmd;
    run_ok();

    EXPECT_EQ(logged(), "xxx");
    // Both records were changed in place by their first execution. The backward one ran again in
    // that form and still reached the same label.
    EXPECT_EQ(back->type, C::QGOTO);
    EXPECT_EQ(back->cached_target, top);
    EXPECT_EQ(forward->type, C::QGOTO);
    EXPECT_EQ(forward->cached_target, out);
}

// The label is the last command before the END that run appends, so the jump target has nothing
// but END behind it.
TEST_F(Jump, JumpToLastLabelRunsIntoEnd) {
    create_goto("main.last");
    trace("skipped");
    label("main.last");
    run_ok();
    EXPECT_EQ(logged(), "");
}

// Two separate GOSUB records call the same label, and each return must go behind its own: a, b, c,
// b, d. The END in front of the label keeps the main program from running into the subroutine
// without a call.
TEST_F(Jump, GosubReturnsBehindTheCall) {
    trace("a");
    create_gosub("main.s");
    Command* gosub = lastcmd;
    trace("c");
    create_gosub("main.s");
    trace("d");
    op(C::END);
    label("main.s");
    trace("b");
    op(C::RETURN);
    run_ok();

    EXPECT_EQ(logged(), "abcbd");
    EXPECT_EQ(gosub->type, C::QGOSUB);
    EXPECT_EQ(stack_depth(), 0);
}

struct MissingTarget {
    CommandType type;
    const char* name;
    const char* message;
};

TEST_F(Jump, MissingTargetsAreReportedWithTheirKind) {
    const MissingTarget cases[] = {
        {C::GOTO, "main.nowhere", ": can't find label 'nowhere'\n"},
        {C::GOSUB, "main.nowhere", ": can't find label 'nowhere'\n"},
        {C::CALL, "main.nosub", ": can't find subroutine 'nosub'\n"},
        // Inside a subroutine the name carries the subroutine: a label of the
        // main program is not visible there.
        {C::GOTO, "main.top@main.f", ": can't find label 'top' (not in this sub)\n"},
    };
    for (const MissingTarget& c : cases) {
        SetUp();
        label("main.top");
        // A CALL expects the marker of the calling convention on the stack; a GOTO or GOSUB takes
        // no arguments and gets none.
        if (c.type == C::CALL) op(C::PUSHFREE);
        Command* jump = add_command(c.type, nullptr);
        jump->payload = strdup(c.name);
        trace("after");
        std::string err = run();
        EXPECT_TRUE(Reports(err, c.message)) << c.name;
        EXPECT_EQ(endreason, 1) << c.name;
        EXPECT_EQ(exitcode, 1) << c.name;
        EXPECT_EQ(jump->type, c.type) << "an unresolved jump stays slow: " << c.name;
        // The trace behind the jump must not have run: the error ends the program at the jump and
        // does not fall through to the next command.
        EXPECT_EQ(logged(), "") << c.name;
    }
}

// GOSUB and CALL leave different kinds of return address. A return must check the kind of the
// entry it finds, and not merely whether there is one.
TEST_F(Jump, ReturnsNeedTheirKindOfReturnAddress) {
    struct {
        Emit program;
        const char* message;
    } cases[] = {
        {[] { op(C::RETURN); }, ": RETURN without GOSUB\n"},
        // RETURN inside a subroutine body pops a subroutine address; a GOSUB
        // address is the wrong kind.
        {[] {
             create_gosub("main.s");
             op(C::END);
             label("main.s");
             op(C::RET_FROM_FUN);
         },
         ": RETURN from a subroutine without CALL\n"},
        {[] { op(C::RET_FROM_FUN); }, ": RETURN from a subroutine without CALL\n"},
    };
    for (auto& c : cases) {
        SetUp();
        c.program();
        std::string err = run();
        EXPECT_TRUE(Reports(err, c.message));
        EXPECT_EQ(endreason, 1);
    }
}

// Labels and subroutines share one set of names, so each is also refused when the other kind has
// the name. An unchanged command count and chain end show that a refused label leaves nothing half
// linked.
TEST_F(Jump, DuplicateLabelsAndSubroutinesCreateNothing) {
    label("main.a");
    create_label("main.f", C::USER_FUNCTION);
    int before = commandcount;
    Command* chain_end = labelhead;
    testing::internal::CaptureStderr();
    label("main.a");
    create_label("main.a", C::USER_FUNCTION);
    label("main.f");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Reports(err, ": duplicate label 'a'\n"));
    EXPECT_TRUE(Reports(err, ": duplicate subroutine 'a'\n"));
    EXPECT_TRUE(Reports(err, ": duplicate label 'f'\n"));
    EXPECT_EQ(commandcount, before);
    EXPECT_EQ(labelhead, chain_end);
    // The same name inside a subroutine is another label.
    label("main.a@main.f");
    EXPECT_EQ(commandcount, before + 1);
}

// As the results show, 1 finds subroutines, 4 finds labels, and 8 also tries the part of the name
// before "@". Without 8, a name with "@" must match as a whole.
TEST_F(Jump, SearchLabelFlags) {
    label("main.data");
    Command* main_label = lastcmd;
    label("main.own@main.f");
    Command* sub_label = lastcmd;
    create_label("main.f", C::USER_FUNCTION);
    Command* sub = lastcmd;

    EXPECT_EQ(search_label("main.data", 4), main_label);
    EXPECT_EQ(search_label("main.data", 1), nullptr);
    EXPECT_EQ(search_label("main.f", 1), sub);
    EXPECT_EQ(search_label("main.f", 4), nullptr);
    EXPECT_EQ(search_label("main.data@main.f", 4), nullptr);
    // Flag 8: RESTORE inside a subroutine finds the main program's data
    // label, and its own.
    EXPECT_EQ(search_label("main.data@main.f", 4 | 8), main_label);
    EXPECT_EQ(search_label("main.data@main.f", 8), main_label);
    EXPECT_EQ(search_label("main.own@main.f", 4 | 8), sub_label);
    // "main.dat" is merely the beginning of "main.data", so the comparison must cover the whole
    // part in front of "@".
    EXPECT_EQ(search_label("main.dat@main.f", 4 | 8), nullptr);
}

TEST_F(Jump, ExportedLibrarySubroutineIsReachableUnderMain) {
    // Library "tools": export sub sum(): trace "s": end sub
    char tools_name[] = "tools";
    LibraryFile tools = library;
    tools.name = tools_name;
    currlib = &tools;
    inlib = 1;
    define_sub("tools.sum", {}, 1, [] { trace("s"); }, true);
    Command* sub = search_label("tools.sum", 1);
    ASSERT_NE(sub, nullptr);
    // The exported name is kept in a record of its own directly before the subroutine. The lookup
    // with flag 2 goes through that record and returns the subroutine, not the link.
    ASSERT_EQ(sub->prev->type, C::cSUBLINK);
    EXPECT_STREQ(static_cast<const char*>(sub->prev->payload), "main.sum");
    EXPECT_EQ(search_label("main.sum", 2), sub);

    // In the main program EXPORT has no effect.
    currlib = &library;
    inlib = 0;
    int before = commandcount;
    create_sublink("main.other");
    EXPECT_EQ(commandcount, before);

    // sum() in the main program, and sum() in another library, which finds
    // no lib2.sum and takes the exported one.
    call_stmt("main.sum", [] {});
    call_stmt("lib2.sum", [] {});
    // From inside a library only a CALL looks for the export.
    create_gosub("lib2.sum");
    std::string err = run();
    // Both calls ran the one exported body, and then the GOSUB failed. The error must come last in
    // this program, since nothing behind it would be executed.
    EXPECT_EQ(logged(), "ss");
    EXPECT_TRUE(Reports(err, ": can't find label 'sum'\n"));

    // A second export of that name is refused.
    init_diagnostics();
    // EXPORT does nothing with inlib at 0, as shown above, so this must be set for the duplicate
    // check to be reached.
    inlib = 1;
    testing::internal::CaptureStderr();
    create_sublink("other.sum");
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), ": duplicate subroutine 'sum'\n"));
}

// ---- the calling convention

TEST_F(Jump, ReshufflestackPutsReturnBelowMarkerAndReversesArguments) {
    // For n = 2 the stack is built as -1, marker, 1, 2, return address and becomes -1, return
    // address, marker, 2, 1. With n = 0 the marker itself ends on top.
    for (int n : {0, 1, 2, 5}) {
        SetUp();
        push_number(-1);  // something of the caller's
        pushfree();
        for (int i = 1; i <= n; ++i) push_number(i);
        StackEntry* ret = push();
        ret->kind = STACK_RETADDCALL;
        ret->command = cmdroot;
        reshufflestack(ret);

        // Bottom up: caller's entry, return address, marker, n .. 1.
        std::vector<uint32_t> kinds;
        std::vector<double> values;
        for (StackEntry* e = stackroot->above; e != stackhead; e = e->above) {
            kinds.push_back(e->kind);
            values.push_back(e->value);
            // The function relinks entries of a doubly linked list, so a wrong back link could go
            // unnoticed in a walk upwards.
            EXPECT_EQ(e->above->below, e) << "links stay consistent";
        }
        ASSERT_EQ(kinds.size(), static_cast<size_t>(n + 3)) << n;
        EXPECT_EQ(values[0], -1);
        EXPECT_EQ(kinds[1], STACK_RETADDCALL);
        EXPECT_EQ(kinds[2], STACK_FREE);
        for (int i = 0; i < n; ++i) EXPECT_EQ(values[3 + i], n - i) << n;
        if (n) {
            EXPECT_EQ(stackhead->below->value, 1) << "argument 1 on top";
        }
    }
}

// The first call gives 1 * 10 + 2 = 12, the second 7 * 10 + 0 = 70. main.seen is overwritten by
// each call and ends with the parameter count of the second, 1.
TEST_F(Jump, CallBindsArgumentsInDeclarationOrder) {
    // sub f(a, b): return a * 10 + b: end sub
    define_sub("main.f", {{'n', "main.a"}, {'n', "main.b"}}, 1, [] {
        load("main.a");
        num(10);
        op(C::DBLMUL);
        load("main.b");
        op(C::DBLADD);
        load("main.numparams");
        store("main.seen");  // global: numparams is local to the call
        sub_return(1, 1);
    });
    call_expr("main.f", [] { num(1); num(2); });
    store("main.r");
    call_expr("main.f", [] { num(7); });  // b gets its default 0
    store("main.s");
    run_ok();
    EXPECT_EQ(var("main.r"), 12);
    EXPECT_EQ(var("main.s"), 70);
    EXPECT_EQ(var("main.seen"), 1);
    EXPECT_EQ(stack_depth(), 0);
    EXPECT_TRUE(std::isnan(var("main.a"))) << "parameters are local";
}

TEST_F(Jump, ReturnValueDefaultsAndMismatch) {
    define_sub("main.n", {}, 1, [] {});
    define_sub("main.s$", {}, 2, [] {});
    define_sub("main.t", {}, 1, [] {
        str("text");
        sub_return(2, 1);
    });
    // A nonzero value goes in first. Without it, the 0 expected below could be the initial value
    // of the variable and not the result of the call. The string "old" serves the same purpose.
    num(5);
    store("main.x");
    call_expr("main.n", [] {});
    store("main.x");
    str("old");
    add_command(C::POPSTRSYM, "main.log$");
    op(C::PUSHFREE);
    add_command(C::STRINGFUNCTION_OR_ARRAY, "main.s$");
    add_command(C::POPSTRSYM, "main.log$");
    trace("<");
    call_stmt("main.t", [] {});
    trace("not reached");
    // The mismatch is found when the subroutine returns, not when it is defined, so everything
    // before that call has run and the log holds "<".
    std::string err = run();
    EXPECT_EQ(var("main.x"), 0);
    EXPECT_EQ(logged(), "<");
    EXPECT_TRUE(Reports(err, ": subroutine returns a string but should return a number\n"));
    EXPECT_EQ(endreason, 1);
}

TEST_F(Jump, RecursionThroughFunctionOrArray) {
    // sub fact(n): if n <= 1 return 1: return n * fact(n - 1): end sub
    define_sub("main.fact", {{'n', "main.n"}}, 1, [] {
        if_then(
            [] {
                load("main.n");
                num(1);
                op(C::LE);
            },
            [] {
                num(1);
                sub_return(1, 1);
            });
        // This n is pushed before the recursive call and waits on the stack, below the marker and
        // arguments of the inner call. The inner call has its own local main.n, so neither copy is
        // overwritten.
        load("main.n");
        call_expr("main.fact", [] {
            load("main.n");
            num(1);
            op(C::DBLMIN);
        });
        op(C::DBLMUL);
        sub_return(1, 1);
    });
    call_expr("main.fact", [] { num(6); });
    Command* outer = lastcmd;
    store("main.r");
    run_ok();
    EXPECT_EQ(var("main.r"), 720);
    // The record turns quick after its first execution but keeps the name as payload.
    EXPECT_EQ(outer->type, C::QCALL);
    EXPECT_STREQ(static_cast<const char*>(outer->payload), "main.fact");
    EXPECT_EQ(stack_depth(), 0);
}

// With no subroutine of that name, the record is rewritten in place as an array access. int_arg2
// then tells a numeric array, 0, from a string array, 2. The handler is called directly, so no
// array has to exist.
TEST_F(Jump, FunctionOrArrayWithoutSubroutineBecomesArrayAccess) {
    struct {
        CommandType type;
        int mode;
    } cases[] = {{C::FUNCTION_OR_ARRAY, 0}, {C::STRINGFUNCTION_OR_ARRAY, 2}};
    for (auto c : cases) {
        Command* cmd = add_command(c.type, "main.a");
        function_or_array(cmd);
        EXPECT_EQ(cmd->type, C::DOARRAY);
        EXPECT_EQ(cmd->int_arg2, c.mode);
        EXPECT_EQ(cmd->int_arg, -1);
        EXPECT_STREQ(cmd->name, "main.a");
    }
}

// ---- ON GOTO and ON GOSUB

// ON selector GOTO/GOSUB a, b, c
void on_jump(const Emit& selector, bool gosub, const std::vector<const char*>& targets) {
    selector();
    // SKIPPER uses the selector to pick one of the jumps that follow. The list relies on strict
    // pairs of a jump and a FINDNOP, so nothing else may be emitted between them.
    op(C::SKIPPER);
    for (const char* t : targets) {
        if (gosub) create_gosub(t);
        else create_goto(t);
        // A GOSUB returns to this command, which leads on to the NOP at the end. Without it the
        // next jump of the list would be taken as well.
        op(C::FINDNOP);
    }
    op(C::NOP);
}

// Fractions are dropped and the rest is clamped to 1 to 3: 2.9 takes b, 7 and 1e300 take c, 0 and
// -3 take a. 1e300 is far outside the range of an int and NAN has no integer value, so neither can
// simply be converted.
TEST_F(Jump, OnGotoSelectsByTruncatedValueClampedToTheList) {
    struct {
        double selector;
        const char* taken;
    } cases[] = {{0, "a"}, {1, "a"}, {2.9, "b"}, {3, "c"}, {7, "c"}, {-3, "a"}, {1e300, "c"}, {NAN, "a"}};
    for (auto c : cases) {
        SetUp();
        on_jump([&] { num(c.selector); }, false, {"main.a", "main.b", "main.c"});
        trace("fell through");
        // An END after the ON statement and one after each target keep the log to a single letter,
        // so a second jump or a missed one would show.
        op(C::END);
        for (const char* t : {"a", "b", "c"}) {
            label(std::string("main.") + t);
            trace(t);
            op(C::END);
        }
        run_ok();
        EXPECT_EQ(logged(), c.taken) << c.selector;
    }
}

TEST_F(Jump, OnGosubContinuesBehindTheWholeStatement) {
    // for i = 1 to 3: on i gosub a, b: trace ".": next
    for_loop("main.i", 1, 3, 1, [] {
        // The third pass selects 3 from a list of two and is clamped to b. The dot after each
        // letter shows that control came back behind the whole list, once per pass.
        on_jump([] { load("main.i"); }, true, {"main.a", "main.b"});
        trace(".");
    });
    op(C::END);
    label("main.a");
    trace("a");
    op(C::RETURN);
    label("main.b");
    trace("b");
    op(C::RETURN);
    run_ok();
    EXPECT_EQ(logged(), "a.b.b.");
    EXPECT_EQ(stack_depth(), 0);
}

// ---- conditions

TEST_F(Flow, ShortCircuitEvaluatesTheRightOperandOnlyWhenNeeded) {
    // 0.5 is the telling value. For AND it is not exactly 0, so the right side is evaluated, and
    // AND then truncates 0.5 to 0. For OR it is not 0 either, so the right side is skipped, yet OR
    // truncates it and gives 0.
    struct {
        CommandType kind;
        double left, right;
        double result;
        bool right_evaluated;
    } cases[] = {
        {C::ANDSHORT, 0, 1, 0, false},
        {C::ANDSHORT, 1, 1, 1, true},
        {C::ANDSHORT, 0.5, 1, 0, true},  // the shortcut test is exact, AND truncates
        {C::ANDSHORT, -0.0, 1, 0, false},
        {C::ORSHORT, 1, 0, 1, false},
        {C::ORSHORT, 0, 1, 1, true},
        {C::ORSHORT, 0, 0, 0, true},
        {C::ORSHORT, 0.5, 0, 0, false},
    };
    for (auto c : cases) {
        SetUp();
        std::string l1 = new_label();
        num(c.left);
        op(c.kind);
        create_goto(l1.c_str());
        trace("r");
        num(c.right);
        label(l1);
        // This operator runs on both paths and takes two operands. The shortcut therefore has to
        // leave two on the stack even though the right side was not evaluated.
        op(c.kind == C::ANDSHORT ? C::AND : C::OR);
        store("main.x");
        run_ok();
        EXPECT_EQ(var("main.x"), c.result) << c.left << " " << c.right;
        EXPECT_EQ(logged(), c.right_evaluated ? "r" : "") << c.left << " " << c.right;
        EXPECT_EQ(stack_depth(), 0);
    }
}

// ---- FOR

TEST_F(Flow, ForRunsItsBodyForEachValueAndLeavesTheFirstFailingOne) {
    // after is the value that failed the check: 2 + 0.5 = 2.5 in the fourth row. In the second row
    // the body never runs and the variable still holds the start value 3. All values are exact in
    // binary, so they can be compared with ==.
    struct {
        double start, end, step;
        std::vector<double> values;
        double after;
    } cases[] = {
        {1, 3, 1, {1, 2, 3}, 4},
        {3, 1, 1, {}, 3},
        {3, 1, -1, {3, 2, 1}, 0},
        {1, 2, 0.5, {1, 1.5, 2}, 2.5},
        {0, 0, 1, {0}, 1},
        {1, 1, -1, {1}, 0},
        {-2, 2, 2, {-2, 0, 2}, 4},
    };
    for (auto& c : cases) {
        SetUp();
        // The body leaves the variable on the stack: the loop itself keeps
        // nothing there between passes.
        for_loop("main.i", c.start, c.end, c.step, [] { load("main.i"); });
        run_ok();
        EXPECT_EQ(stack_numbers(), c.values) << c.start << " to " << c.end << " step " << c.step;
        EXPECT_EQ(var("main.i"), c.after) << c.start << " to " << c.end << " step " << c.step;
    }
}

TEST_F(Flow, ForReevaluatesItsBoundsOnEveryPass) {
    // n = 3: for i = 1 to n: n = n + 0.5: next
    num(3);
    store("main.n");
    for_loop("main.i", [] { num(1); }, [] { load("main.n"); }, [] { num(1); },
             [] {
                 // The variable is pushed before n grows. The end is 3, 3.5, 4, 4.5 and 5 for i =
                 // 1 to 5, and 5.5 for i = 6.
                 load("main.i");
                 bump("main.n", 0.5);
             });
    run_ok();
    // i = 5 still passes against n = 5; i = 6 fails against 5.5.
    EXPECT_EQ(stack_numbers(), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(var("main.i"), 6);
}

// A step of 0 has no direction, so neither 1 to 3 nor 3 to 1 may end by the check. The counter n
// stops the loop through BREAK at 4, while i stays at its start value.
TEST_F(Flow, ForWithStepZeroLoopsUntilBreakInEitherDirection) {
    // for i = start to end step 0: n = n + 1: if n >= 4 break: next
    for (auto [start, end] : {std::pair{1.0, 3.0}, std::pair{3.0, 1.0}}) {
        SetUp();
        for_loop("main.i", start, end, 0, [] {
            bump("main.n");
            if_then(
                [] {
                    load("main.n");
                    num(4);
                    op(C::GE);
                },
                [] { op(C::BREAK); });
        });
        run_ok();
        EXPECT_EQ(var("main.n"), 4) << start << " to " << end;
        EXPECT_EQ(var("main.i"), start);
        EXPECT_EQ(stack_depth(), 0);
    }
}

TEST_F(Flow, NestedForLoopsAreReenteredFromTheStart) {
    // for i = 1 to 2: for j = 1 to 2: push i*10+j
    for_loop("main.i", 1, 2, 1, [] {
        // When the outer loop comes round, j is still 3 from the first time. Had the inner loop
        // not been reset, it would go on from there to 4 and fail at once, so 21 and 22 would be
        // missing.
        for_loop("main.j", 1, 2, 1, [] {
            load("main.i");
            num(10);
            op(C::DBLMUL);
            load("main.j");
            op(C::DBLADD);
        });
    });
    run_ok();
    EXPECT_EQ(stack_numbers(), (std::vector<double>{11, 12, 21, 22}));
}

// ---- SWITCH

Emit number(double v) {
    // The emitters are called after these functions have returned, so they must capture by value.
    // A reference to the parameter would dangle.
    return [v] { num(v); };
}
Emit text(const char* s) {
    return [s] { str(s); };
}
Emit traced(const char* s, bool then_break = false) {
    return [s, then_break] {
        trace(s);
        if (then_break) op(C::BREAK);
    };
}

TEST_F(Flow, SwitchFallsThroughUntilBreak) {
    Emit deflt = traced("d");
    struct {
        Emit value;
        std::vector<Case> cases;
        bool with_default;
        const char* expected;
    } cases[] = {
        {number(2), {{number(1), traced("a")}, {number(2), traced("b")}, {number(3), traced("c")}}, true, "bcd"},
        {number(2), {{number(1), traced("a")}, {number(2), traced("b", true)}, {number(3), traced("c")}}, true, "b"},
        {number(9), {{number(1), traced("a")}, {number(2), traced("b")}}, true, "d"},
        {number(9), {{number(1), traced("a")}, {number(2), traced("b")}}, false, ""},
        {text("y"), {{text("x"), traced("x")}, {text("y"), traced("y", true)}, {text("z"), traced("z")}}, true, "y"},
        {text("x"), {{text("x"), traced("x")}, {text("y"), traced("y")}}, false, "xy"},
    };
    for (auto& c : cases) {
        SetUp();
        // Lies under the switch value on the stack. Whether a switch ends by BREAK, by falling
        // through or without a match, the clean-up must remove its own value and stop above this
        // one.
        num(42);  // something below the switch that must survive it
        switch_stmt(c.value, c.cases, c.with_default ? &deflt : nullptr);
        trace("|");
        run_ok();
        EXPECT_EQ(logged(), std::string(c.expected) + "|");
        EXPECT_EQ(stack_numbers(), std::vector<double>{42}) << c.expected;
    }
}

// The kinds clash at the first comparison, so the program ends there and the body leaves no trace.
TEST_F(Flow, SwitchRejectsMixedKinds) {
    for (auto [value, label] : {std::pair{text("a"), number(1)}, std::pair{number(1), text("a")}}) {
        SetUp();
        switch_stmt(value, {{label, traced("body")}});
        std::string err = run();
        EXPECT_TRUE(Reports(err, ": Cannot mix strings and numbers in a single switch statement\n"));
        EXPECT_EQ(endreason, 1);
        EXPECT_EQ(logged(), "");
    }
}

TEST_F(Flow, GotoMayNotEnterLeaveOrCrossASwitch) {
    struct {
        int from, to;  // 0 outside, 1 first switch, 2 second switch
        const char* message;
    } cases[] = {
        {0, 1, "cannot jump into switch-statement"},
        {1, 0, "cannot jump out of switch-statement"},
        {1, 2, "cannot jump between switch statements"},
        {2, 1, "cannot jump between switch statements"},
        {1, 1, nullptr},
    };
    int goto_line = 700;
    for (auto c : cases) {
        SetUp();
        // Gives each row fresh lines: the first has its GOTO on 701 and its label on 901. The gap
        // of 200 keeps the two groups apart, so a report naming the wrong one cannot match.
        ++goto_line;
        // The GOTO and the label stand on lines of their own: the report names
        // the label's line, since the jump has been made when it is refused.
        auto place = [&, c](int where) {
            if (c.from == where) {
                yylineno = goto_line;
                create_goto("main.t");
            }
            if (c.to == where) {
                yylineno = goto_line + 200;
                label("main.t");
            }
            yylineno = 1;
        };
        // A GOTO from outside stands before both switches and a label outside stands behind them.
        // The jump from the second switch to the first goes backwards, the others forwards.
        if (c.from == 0) place(0);
        // Both switches match their single case, so each body is run when control gets there, and
        // the GOTO placed in it is really executed.
        for (int sw = 1; sw <= 2; ++sw) switch_stmt(number(1), {{number(1), [&, sw] { place(sw); }}});
        if (c.to == 0) place(0);
        trace("end");
        std::string err = run();
        if (c.message) {
            EXPECT_TRUE(Reports(err, "line " + std::to_string(goto_line + 200) + ": " + c.message + "\n"))
                << c.from << "->" << c.to;
            EXPECT_EQ(endreason, 1);
            EXPECT_EQ(logged(), "");
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(logged(), "end");
        }
    }
}

// ---- BREAK and CONTINUE

TEST_F(Flow, BreakLeavesTheInnermostLoopAndTurnsQuick) {
    // while (1): i = i + 1: while (1): break: wend: if i >= 3 break: wend
    while_loop([] { num(1); }, [] {
        // The inner loop has no other end than its BREAK. That BREAK must stop at the inner loop,
        // or "o" and the test of i would not be reached; three passes give "io" each.
        bump("main.i");
        while_loop([] { num(1); }, [] {
            trace("i");
            op(C::BREAK);
        });
        trace("o");
        if_then(
            [] {
                load("main.i");
                num(3);
                op(C::GE);
            },
            [] { op(C::BREAK); });
    });
    trace("|");
    run_ok();
    EXPECT_EQ(logged(), "ioioio|");
    EXPECT_EQ(var("main.i"), 3);
    for (Command* k = cmdroot; k != cmdhead; k = k->next) {
        EXPECT_NE(k->type, C::BREAK) << "every executed BREAK became a QGOTO";
        // The other quick jumps of these loops lead to labels, so a target of type BREAK_HERE
        // singles out the former BREAKs. The command before it must be the mark that closes the
        // loop.
        if (k->type == C::QGOTO && k->cached_target->type == C::BREAK_HERE) {
            EXPECT_EQ(k->cached_target->prev->type, C::BREAK_MARK);
        }
    }
}

// The BREAK of case 2 ends the switch and skips the default, but the loop goes on, so i = 3 still
// gives its "*".
TEST_F(Flow, BreakInsideASwitchInsideALoopLeavesOnlyTheSwitch) {
    // for i = 1 to 3: switch i: case 2: trace "two": break: default: trace "*": end switch: next
    Emit deflt = traced("*");
    for_loop("main.i", 1, 3, 1, [&] {
        switch_stmt([] { load("main.i"); }, {{number(2), traced("two", true)}}, &deflt);
    });
    run_ok();
    EXPECT_EQ(logged(), "*two*");
    EXPECT_EQ(stack_depth(), 0);
}

// The condition is always true and would end the loop the first time it is tested. That i reaches
// 3 shows the two CONTINUEs went around the test; "x" appears in the third pass.
TEST_F(Flow, ContinueInRepeatSkipsTheConditionTest) {
    // repeat: i = i + 1: if i < 3 continue: trace "x": until (1)
    repeat_loop(
        [] {
            bump("main.i");
            if_then(
                [] {
                    load("main.i");
                    num(3);
                    op(C::LT);
                },
                [] { op(C::CONTINUE); });
            trace("x");
        },
        [] { num(1); });
    run_ok();
    EXPECT_EQ(var("main.i"), 3);
    EXPECT_EQ(logged(), "x");
}

TEST_F(Flow, ContinueFindsItsLoopPastClosedAndEnclosingSwitches) {
    // for i = 1 to 4
    //   switch i: case 1: trace "a": end switch      (closed before the continue)
    //   switch i: case 2: switch 0: case 0: continue: end switch: end switch
    //   if i = 3 continue
    //   trace i-digit
    // next
    for_loop("main.i", 1, 4, 1, [] {
        // For i = 1 this gives "a" and then the dot at the end. For i = 2 the CONTINUE after "c"
        // leaves two nested switches, i = 3 is skipped by the last one, and i = 4 gives the final
        // dot.
        switch_stmt([] { load("main.i"); }, {{number(1), traced("a")}});
        switch_stmt([] { load("main.i"); },
                    {{number(2), [] {
                          switch_stmt(number(0), {{number(0), [] {
                                                       trace("c");
                                                       op(C::CONTINUE);
                                                   }}});
                      }}});
        if_then(
            [] {
                load("main.i");
                num(3);
                op(C::EQ);
            },
            [] { op(C::CONTINUE); });
        trace(".");
    });
    run_ok();
    EXPECT_EQ(logged(), "a.c.");
    EXPECT_EQ(var("main.i"), 5);
    // The switch values the continue left behind are not piling up.
    EXPECT_EQ(stack_depth(), 0);
}

// The CONTINUE at i = 5 must come back to the condition, which then ends the loop. Landing behind
// the test would let i run past 5. The trace is reached for i = 1 and 2.
TEST_F(Flow, ContinueInAWhileLoopRetestsTheCondition) {
    // while (i < 5): i = i + 1: if i > 2 continue: trace "x": wend
    while_loop(
        [] {
            load("main.i");
            num(5);
            op(C::LT);
        },
        [] {
            bump("main.i");
            if_then(
                [] {
                    load("main.i");
                    num(2);
                    op(C::GT);
                },
                [] { op(C::CONTINUE); });
            trace("x");
        });
    run_ok();
    EXPECT_EQ(var("main.i"), 5);
    EXPECT_EQ(logged(), "xx");
}

using FlowDeathTest = Flow;

TEST_F(FlowDeathTest, ContinueWithOnlyASwitchAroundItLeavesTheProgram) {
    // This loop lies in front of the CONTINUE and holds a landing point for it, but it is closed.
    // The search must not stop there.
    while_loop([] { num(0); }, [] {});  // a closed loop before does not count
    switch_stmt(number(1), {{number(1), [] { op(C::CONTINUE); }}});
    add_command(C::END, nullptr);
    program_state = 3;
    // The error ends the process, so the list is run in the child that EXPECT_EXIT creates. It
    // matches the child's stderr itself, which is why run with its own capture is not used here.
    EXPECT_EXIT(run_it(nullptr), testing::ExitedWithCode(1),
                "continue has left program");
}

TEST_F(FlowDeathTest, BreakWithoutAnEnclosingLoopLeavesTheProgram) {
    op(C::BREAK);
    add_command(C::END, nullptr);
    program_state = 3;
    EXPECT_EXIT(run_it(nullptr), testing::ExitedWithCode(1), "break has left program");
}

// ---- RETURN inside a SWITCH

TEST_F(Flow, SubroutineReturnFromInsideASwitchCleansTheSwitchAway) {
    // sub f$(x): switch x: case 1: return "one": default: return: end switch: end sub
    Emit deflt = [] { sub_return(0, 2, true); };
    // Both ways out stand inside the switch: case 1 supplies "one", the default supplies nothing
    // and yields an empty string. In each, the switch value must be gone before the return address
    // is looked for.
    define_sub("main.f$", {{'n', "main.x"}}, 2, [&] {
        switch_stmt([] { load("main.x"); }, {{number(1), [] {
                                                    str("one");
                                                    sub_return(2, 2, true);
                                                }}},
                    &deflt);
    });
    num(42);
    op(C::PUSHFREE);
    num(1);
    add_command(C::STRINGFUNCTION_OR_ARRAY, "main.f$");
    add_command(C::POPSTRSYM, "main.log$");
    // Filled beforehand so that the empty string checked below must have come from the second
    // call.
    str("old");
    add_command(C::POPSTRSYM, "main.e$");
    op(C::PUSHFREE);
    num(2);
    add_command(C::STRINGFUNCTION_OR_ARRAY, "main.f$");
    add_command(C::POPSTRSYM, "main.e$");
    trace("|");
    run_ok();
    EXPECT_EQ(logged(), "one|");
    Symbol* e = get_sym("main.e$", SYM_STRING, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(static_cast<const char*>(e->data), "");
    EXPECT_EQ(stack_numbers(), std::vector<double>{42});
}

TEST_F(Flow, GosubReturnFromInsideASwitchStopsAtItsOwnReturnAddress) {
    num(42);
    create_gosub("main.s");
    trace("back");
    op(C::END);
    label("main.s");
    switch_stmt(number(1), {{number(1), [] {
                                 trace("in ");
                                 // No value is returned here, so nothing has to be kept on top.
                                 // The clean-up must end at the address the GOSUB left; going
                                 // further down would lose both the way back and the 42.
                                 create_clean_switch_mark(0, 1);
                                 op(C::RETURN);
                             }}});
    op(C::RETURN);
    run_ok();
    EXPECT_EQ(logged(), "in back");
    EXPECT_EQ(stack_numbers(), std::vector<double>{42});
}

// ---- compile-time helpers

TEST_F(Flow, BreakMarksPackTheirDeltasAndCountOpenLoops) {
    struct {
        int minor, major, packed, in_loop_after;
    } cases[] = {{0, 1, 50, 1}, {1, 0, 35, 1}, {-1, 0, 33, 1}, {0, 1, 50, 2}, {0, -1, 18, 1}, {0, -1, 18, 0}};
    for (auto c : cases) {
        create_break_mark(c.minor, c.major);
        EXPECT_EQ(lastcmd->type, C::BREAK_MARK);
        EXPECT_EQ(lastcmd->int_arg2, c.packed);
        EXPECT_EQ(in_loop, c.in_loop_after);
    }
}

TEST_F(Flow, SwitchIdsNestAndAreNeverReused) {
    EXPECT_EQ(get_switch_id(), 0);
    push_switch_id();
    int outer = get_switch_id();
    EXPECT_GT(outer, 0);
    EXPECT_EQ(add_command(C::NOP, nullptr)->switch_id, outer);
    push_switch_id();
    int inner = get_switch_id();
    EXPECT_NE(inner, outer);
    pop_switch_id();
    EXPECT_EQ(get_switch_id(), outer);
    pop_switch_id();
    EXPECT_EQ(get_switch_id(), 0);
    EXPECT_EQ(add_command(C::NOP, nullptr)->switch_id, 0);
    // No switch is open here, yet the id must be new. If two switches in a row shared an id, a
    // jump from one to the other would look like a jump within a single switch.
    push_switch_id();
    EXPECT_NE(get_switch_id(), outer);
    EXPECT_NE(get_switch_id(), inner);
    pop_switch_id();
}

}  // namespace
