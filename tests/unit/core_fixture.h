// A fresh interpreter state for tests that drive the core's handlers
// directly: an empty stack and symbol table, default diagnostics, nothing
// running.
#pragma once
#include <gtest/gtest.h>

#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (cmdhead == nullptr) init_commands();
        init_diagnostics();
        init_symbols();
        init_stack();
        infolevel = WARNING;
        program_state = 0;
        endreason = exitcode = 0;
    }
};
