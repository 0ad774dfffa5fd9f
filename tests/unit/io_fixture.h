// Shared set-up of the input/output tests: a fresh interpreter state that is
// "running" a command of the main program, a temporary directory for files,
// and helpers that drive one handler and collect what it reported.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "io/files.h"
#include "io/input.h"
#include "io/print.h"
#include "io/stream.h"

namespace io_test {

inline testing::AssertionResult Reports(const std::string& err, const std::string& message) {
    if (err.find(message) != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << message << "\" not in:\n" << err;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline char main_path[] = "prog.jov";
inline char main_name[] = "main";

class IoTest : public ::testing::Test {
protected:
    LibraryFile mainlib{};
    Command here{};  // the command "being executed" while a handler runs
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/jov_io_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        mainlib.path = main_path;
        mainlib.name = main_name;
        currlib = &mainlib;
        yylineno = 1;
        init_diagnostics();
        infolevel = WARNING;
        init_commands();
        init_stack();
        init_symbols();
        init_streams();
        init_input();
        here.type = CommandType::NOP;
        here.line = 3;
        here.library = &mainlib;
        start();
    }

    void TearDown() override {
        close_all_streams();
        init_streams();
        // The library record dies with the fixture.
        if (currlib == &mainlib) currlib = nullptr;
        if (current == &here) current = nullptr;
        std::string command = "rm -rf '" + dir + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
    }

    // The state of a run at `here`, before the next handler.
    void start() {
        program_state = 3;
        endreason = exitcode = 0;
        current = &here;
    }

    std::string path(const char* name) const { return dir + "/" + name; }

    // A record for a handler that takes its command, outside the list.
    static Command make(CommandType type, int int_arg = 0, int int_arg2 = 0) {
        Command c{};
        c.type = type;
        c.int_arg = int_arg;
        c.int_arg2 = int_arg2;
        return c;
    }

    // Entries above the root.
    static int depth() {
        int n = 0;
        for (StackEntry* e = stackhead->below; e && e != stackroot; e = e->below) ++n;
        return n;
    }

    // OPEN with the arguments the flags announce; returns its result.
    double open_flags(int flags, double number, const std::string& name, const char* mode = "r") {
        if (flags & 1) push_number(number);
        push_string_copy(name.c_str());
        if (flags & 2) push_string_copy(mode);
        Command cmd = make(CommandType::OPEN, 0, flags);
        myopen(&cmd);
        return pop(STACK_NUMBER)->value;
    }
    double open(double number, const std::string& name, const char* mode) { return open_flags(3, number, name, mode); }
    // The forms without a number: the lowest free stream.
    double open_any(const std::string& name) { return open_flags(0, 0, name); }

    void close(double number) {
        push_number(number);
        myclose();
    }
};

}  // namespace io_test
