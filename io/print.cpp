// The output side of PRINT. Every item reaches its stream at once, as far as
// anyone can observe (see flush_output), so output interleaves correctly
// with standard error, child processes and other streams.
#include "io/print.h"

#include <cstdio>
#include <string>

#include "builtins/format.h"
#include "builtins/function.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "io/files.h"
#include "io/stream.h"
#include "io/terminal.h"

int prompted = 0;
int curinized = 0;

// Kind of the item printed last, over all streams and statements: a number
// right after a number is set off by one space.
static int last = 'n';

void format_number(double x, char* buffer) {
    // The bounds are excluded: 2147483647 itself prints as 2.14748e+09.
    if (x > -2147483648.0 && x < 2147483647.0 && x == truncate_int(x)) {
        // What "%ld" writes, without interpreting a format for every number.
        long v = truncate_int(x);
        unsigned long u = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        char digits[16];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) *buffer++ = '-';
        while (n) *buffer++ = digits[--n];
        *buffer = '\0';
    } else {
        snprintf(buffer, NUMBER_TEXT_SIZE, "%g", x);
    }
}

// A number item, set off by a space from a number printed right before it.
static void number_item(double x) {
    char text[NUMBER_TEXT_SIZE + 1];
    char* number = text;
    if (last == 'd') *number++ = ' ';
    format_number(x, number);
    onestring(text);
}

void print_number(double x) {
    if (!checkstream()) return;
    number_item(x);
    last = 'd';
}

void print_text(const char* text) {
    if (!checkstream()) return;
    onestring(text ? text : "");
    last = 's';
}

void print(Command* cmd) {
    if (!checkstream()) return;
    int kind = cmd->int_arg2;
    switch (kind) {
    case 'd':
        number_item(quick_pop(STACK_NUMBER)->value);
        break;
    case 's': {
        const char* text = quick_pop(STACK_STRING)->text;
        onestring(text ? text : "");
        break;
    }
    case 'u':
    case 'U': {
        // The popped texts stay readable: the formatter pushes nothing.
        const char* chars = kind == 'U' ? pop(STACK_STRING)->text : nullptr;
        const char* format = pop(STACK_STRING)->text;
        if (!format) format = "";
        double x = pop(STACK_NUMBER)->value;
        std::string text;
        if (!myformat(text, x, format, chars)) {
            errorf(ERROR, M_INVALID_FORMAT, format);
        } else {
            if (last == 'd') text.insert(0, 1, ' ');
            onestring(text.c_str());
        }
        kind = 'd';  // a formatted number counts as a number for the spacing
        break;
    }
    case 'n':
        if (curinized && coutstr == stdout) screen_newline();
        else onestring("\n");
        break;
    case 't':
        onestring("\t");
        break;
    default:
        not_implemented(cmd);
        return;
    }
    last = kind;
}

void onestring(const char* text) {
    if (!text || !checkstream()) return;
    if (curinized && (currstr == TERMINAL_STREAM || currstr == -TERMINAL_STREAM)) {
        screen_write(text);
        prompted = 1;
        return;
    }
    // A terminal or a pipe gets each item at once, and after what files
    // still hold back; a regular file keeps it until it can be observed
    // (flush_output). A full disk must not swallow output unnoticed.
    bool buffered = coutstr_buffered;
    if (!buffered && output_pending) flush_output();
    if (fputs(text, coutstr) < 0 || (!buffered && fflush(coutstr) != 0)) report_write_error(coutstr);
    else if (buffered) output_pending = true;
    prompted = 1;
}

void colour(Command* cmd) {
    if (!curinized) {
        if (cmd->int_arg != 0) errorf(ERROR, M_NEED_CLEAR_SCREEN);
        return;
    }
    screen_colour(cmd->int_arg);
}
