// Shared set-up of the string, formatting and system built-in tests: a fresh
// stack and symbol table, a run "at" a command of prog.jov, and a driver that
// hands arguments to a dispatcher routine the way the FUNCTION dispatcher
// does (pushed in source order, popped last first, still readable).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace builtins_test {

// One argument or result: a string or a number.
struct Value {
    bool is_string;
    std::string text;
    double number;
};
inline Value S(std::string text) { return {true, std::move(text), 0}; }
inline Value N(double number) { return {false, {}, number}; }

// What one call did.
struct Outcome {
    bool handled = false;   // the routine claimed the code
    bool pushed = false;    // exactly one entry was pushed
    int depth_change = 0;   // entries pushed minus arguments taken
    Value result{};         // the pushed entry, if any
    std::string err;        // standard error during the call
};

inline char prog_path[] = "prog.jov";
inline char prog_name[] = "main";

using Routine = bool (*)(int, StackEntry* const*);

class BuiltinTest : public ::testing::Test {
protected:
    LibraryFile lib{};
    Command here{};  // the command "being executed"

    void SetUp() override {
        lib.path = prog_path;
        lib.name = prog_name;
        currlib = &lib;
        init_diagnostics();
        infolevel = WARNING;
        if (cmdhead == nullptr) init_commands();
        // Stack and symbols are made once and emptied between tests, so that
        // nothing of theirs is lost (the leak checker stays quiet).
        if (stackroot == nullptr) init_stack();
        while (stackhead != stackroot && stackhead != stackroot->above) pop(STACK_ANY);
        if (stackhead == stackroot) push()->kind = STACK_ROOT;
        if (symroot == nullptr) init_symbols();
        here.type = CommandType::FUNCTION;
        here.library = &lib;
        start();
    }

    // A fresh run state at a new line: consecutive reports about one line
    // would show the location only once. The lines are far from those of
    // other tests, which may have reported last.
    void start() {
        static int next_line = 900000;
        here.line = ++next_line;
        program_state = 3;
        endreason = exitcode = 0;
        errorlevel = DEBUG;
        current = &here;
    }

    // The report an ERROR at the current line writes.
    std::string error_line(const std::string& message) const {
        return "---Error in prog.jov, line " + std::to_string(here.line) + ": " + message + "\n";
    }

    static void push_value(const Value& v) {
        if (v.is_string)
            push_string(my_strdup(v.text.c_str()));
        else
            push_number(v.number);
    }

    static int depth() {
        int n = 0;
        for (StackEntry* e = stackhead->below; e && e != stackroot; e = e->below) ++n;
        return n;
    }

    // Calls routine for code with args, as the dispatcher would.
    Outcome call(Routine routine, int code, const std::vector<Value>& args) {
        start();
        for (const Value& v : args) push_value(v);
        int before = depth();
        StackEntry* popped[6] = {};
        for (size_t i = args.size(); i > 0; --i) popped[i - 1] = pop(STACK_STRING_OR_NUMBER);
        Outcome o;
        testing::internal::CaptureStderr();
        o.handled = routine(code, popped);
        o.err = testing::internal::GetCapturedStderr();
        o.depth_change = depth() - before;
        o.pushed = o.depth_change == 1 - static_cast<int>(args.size());
        if (o.pushed) {
            StackEntry* e = pop(STACK_ANY);
            if (e->kind == STACK_STRING)
                o.result = S(e->text ? e->text : "");
            else
                o.result = N(e->value);
        }
        return o;
    }
};

}  // namespace builtins_test
