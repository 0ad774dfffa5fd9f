// The fuzz build's side of the interpreter hooks (see fuzz_hooks.h).
#include "tests/fuzz/fuzz_hooks.h"

#include <cstring>

#include "builtins/function.h"
#include "interpreter/command.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"

long fuzz_steps_left = 0;

void fuzz_end_it() { throw FuzzEnd{exitcode}; }

// GUI query functions and the functions that run a shell or read a key.
static bool outside_function(int code) {
    switch (code) {
        case FN_INKEY: case FN_SYSTEM: case FN_SYSTEM_STR:
            return true;
        default:
            break;
    }
    return (code >= FN_MESSAGE && code <= FN_CLIPBOARD_PASTE) ||
           (code >= FN_FILEPANEL_LOAD && code <= FN_TABVIEW_GET) ||
           (code >= FN_FILEPANEL_SAVE2 && code <= FN_THREAD_GET) ||
           (code >= FN_COLUMNBOX_GET && code <= FN_PRINTER) ||
           code == FN_DRAW_IMAGE || code == FN_POPUPMENU || code >= FN_ALERT;
}

// OPEN for anything but reading, or of a device or process file (a read
// of /dev/tty would wait for a key).
static bool outside_open(const Command* cmd) {
    const StackEntry* top = stackhead->below;
    const char* name = nullptr;
    if (cmd->int_arg2 & 2) {
        if (!top || top->kind != STACK_STRING || !top->text || strpbrk(top->text, "wa+")) return true;
        top = top->below;
    }
    if (top && top->kind == STACK_STRING) name = top->text;
    return !name || strncmp(name, "/dev", 4) == 0 || strncmp(name, "/proc", 5) == 0;
}

// COMPILE of a text so long that compiling it alone takes seconds: one
// command, so the step limit cannot cut it short.
static bool long_compile() {
    const StackEntry* top = stackhead->below;
    return top && top->kind == STACK_STRING && top->text && strlen(top->text) > FUZZ_COMPILE_LIMIT;
}

bool fuzz_refuse(Command* cmd) {
    using C = CommandType;
    bool refused = --fuzz_steps_left < 0;
    switch (cmd->type) {
        case C::BIND: case C::WAIT: case C::CLEARSCR: case C::POKEFILE: case C::EXCEPTION:
        case C::OPENWIN ... C::DRAWCURVE:
            refused = true;
            break;
        case C::OPEN: refused = refused || outside_open(cmd); break;
        case C::COMPILE: refused = refused || long_compile(); break;
        case C::FUNCTION: refused = refused || outside_function(cmd->int_arg); break;
        default: break;
    }
    if (refused) endreason = 1;
    return refused;
}
