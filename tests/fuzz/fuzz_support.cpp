#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/frontend.h"
#include "interpreter/bind.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "builtins/function.h"
#include "interpreter/flow.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/startup.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "io/files.h"
#include "io/stream.h"
#include "tests/fuzz/fuzz_hooks.h"

static char fuzz_file_name[] = "fuzz.jov";

void fuzz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // INPUT meets the end of its input at once, and PRINT costs no terminal.
    if (!freopen("/dev/null", "r", stdin)) abort();
    if (!freopen("/dev/null", "w", stdout)) abort();
    main_file_name = fuzz_file_name;
    progname = fuzz_file_name;
    interpreter_path = fuzz_file_name;
    setenv("HOME", "/nonexistent", 1);
}

void fuzz_reset() {
    // A run cut short by a FATAL error left its files open.
    try {
        close_all_streams();
    } catch (const FuzzEnd&) {
    }
    program_state = 0;
    endreason = exitcode = 0;
    check_compat = interactive = print_docu = hold_docu = enterkeyflag = 0;
    is_bound = 0;
    bound_program = nullptr;
    program_argc = 0;
    program_argv = nullptr;
    application = nullptr;
    // initialize(), except that the value stack and the signal set-up are
    // made once: the stack is emptied instead of being leaked per input.
    static bool first = true;
    init_diagnostics();
    // The values of the last input (a run stopped deep in recursion leaves
    // its frames) are released: leaked, they would add up to the memory
    // limit within a few dozen inputs.
    while (symhead && symhead != symroot) popsymlist();
    if (symroot) {
        for (Symbol* s = symroot->first; s; s = s->next) freesym(s);
    }
    init_symbols();
    if (first) {
        init_random();
        init_stack();
        init_files();
        first = false;
    }
    // The slots are emptied without freeing their texts: a run cut short by
    // FATAL may leave a text in a slot that its handler has freed already.
    for (StackEntry* e = stackroot->above; e; e = e->above) {
        e->kind = STACK_FREE;
        e->text = nullptr;
    }
    stackhead = stackroot->above;
    init_commands();
    init_docu();
    init_streams();
    infolevel = WARNING;
    labelroot = labelhead = nullptr;
    in_loop = 0;
    while (get_switch_id()) pop_switch_id();
    function_type = 0;
    current_function = nullptr;
    exported = 0;
    tileol = 0;
    fi_pending = 0;
    missing_endif = missing_next = missing_wend = missing_until = missing_loop = missing_endsub = 0;
    yylineno = 1;
    program_state = 1;
}

bool fuzz_compile(const std::string& text) {
    try {
        open_main(nullptr, text.c_str(), fuzz_file_name);
        program_state = 2;
        int parsed = parse_program();
        if (parsed != 0 && errorlevel > ERROR) error(ERROR, M_COULDNT_PARSE);
        if (errorlevel > ERROR) create_docu_array();
        add_command(CommandType::END, nullptr);
    } catch (const FuzzEnd&) {
        return false;
    }
    return errorlevel > ERROR;
}

void fuzz_run(long steps) {
    fuzz_steps_left = steps;
    try {
        program_state = 3;
        run_it(nullptr);
    } catch (const FuzzEnd&) {
    }
    program_state = 4;
}

std::string fuzz_text(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}
