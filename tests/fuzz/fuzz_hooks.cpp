// The fuzz build's side of the interpreter hooks (see fuzz_hooks.h).
#include "tests/fuzz/fuzz_hooks.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "builtins/function.h"
#include "gui/bridge/graphic.h"
#include "interpreter/command.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"

long fuzz_steps_left = 0;
bool fuzz_gui = false;

void fuzz_end_it() { throw FuzzEnd{exitcode}; }

// The texts among the top entries of the stack: a statement's arguments are
// there (a few more looked at only count or refuse a little more).
template <class F>
static bool any_top_text(F&& test) {
    int looked = 0;
    for (const StackEntry* e = stackhead->below; e && looked < 10; e = e->below, ++looked) {
        if (e->kind == STACK_STRING && e->text && test(e->text)) return true;
    }
    return false;
}

// A text on top of the stack that names a device, a pipe or a file of /proc,
// /sys or /dev: the GUI's image readers would wait on it or read without end.
static bool names_device() {
    return any_top_text([](const char* text) {
        char real[PATH_MAX];
        if (!*text || !realpath(text, real)) return false;  // nothing there: the reader reports it
        if (!strncmp(real, "/dev", 4) || !strncmp(real, "/proc", 5) || !strncmp(real, "/sys", 4)) return true;
        struct stat st {};
        return stat(real, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    });
}

// What a GUI statement or function costs: the hop, a window much more, and
// its texts by the byte (a line of text in the editor costs Qt as much as
// dozens of commands).
static long gui_cost(bool window) {
    size_t bytes = 0;
    any_top_text([&](const char* text) {
        bytes += strlen(text);
        return false;
    });
    return (window ? FUZZ_GUI_WINDOW_COST : FUZZ_GUI_STEP_COST) + static_cast<long>(bytes / FUZZ_GUI_BYTES_PER_STEP);
}

// With the GUI target, the GUI statements that wait for a user (alerts, file
// panels, pop-up menus, the printer dialog) or reach outside the process
// (sound, printing, MESSAGE SEND to other programs, THREAD REMOVE).
static bool outside_gui_function(int code) {
    switch (code) {
        case FN_ALERT: case FN_FILEPANEL_LOAD: case FN_FILEPANEL_SAVE: case FN_FILEPANEL_SAVE2:
        case FN_POPUPMENU: case FN_PRINTER: case FN_MESSAGE_SEND: case FN_THREAD_REMOVE:
            return true;
        case FN_DRAW_IMAGE: case FN_DRAW_IMAGE6: case FN_SVG:
            return names_device();
        default:
            return false;
    }
}

static bool outside_gui_statement(CommandType type) {
    using C = CommandType;
    switch (type) {
        case C::CREATEALERT: case C::PRINTERCONFIG: case C::SOUNDPLAY: return true;
        case C::BUTTONIMAGE: case C::CHECKBOXIMAGE: return names_device();
        default: return false;
    }
}

// GUI query functions and the functions that run a shell or read a key.
static bool outside_function(int code) {
    switch (code) {
        case FN_INKEY: case FN_SYSTEM: case FN_SYSTEM_STR:
            return true;
        default:
            break;
    }
    if (fuzz_gui && gui_function_code(code)) return outside_gui_function(code);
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
            refused = true;
            break;
        case C::OPENWIN ... C::DRAWCURVE:
            fuzz_steps_left -= gui_cost(cmd->type == C::OPENWIN);
            refused = refused || !fuzz_gui || outside_gui_statement(cmd->type);
            break;
        case C::OPEN: refused = refused || outside_open(cmd); break;
        case C::COMPILE: refused = refused || long_compile(); break;
        case C::FUNCTION:
            if (fuzz_gui && gui_function_code(cmd->int_arg)) fuzz_steps_left -= gui_cost(false);
            refused = refused || outside_function(cmd->int_arg);
            break;
        default: break;
    }
    if (refused) endreason = 1;
    return refused;
}
