// INPUT and LINE INPUT. Standard input is read a line at a time into the
// line buffer, so what one INPUT leaves of a line is there for the next; a
// file is read character by character, with at most one character pushed
// back between items.
#include "io/input.h"

#include <cstdio>
#include <cstdlib>

#include "interpreter/command.h"
#include "interpreter/stack.h"
#include "io/print.h"
#include "io/stream.h"

int read_controls = 0;
int (*screen_readline)(char* buffer, int size) = nullptr;

// The line read last from standard input and the reading position in it.
// A piece of input without its own line end (the last line of the input, or
// the first INPUT_BUFFER_SIZE - 1 characters of a longer line) gets one
// added, so that it ends like any other line; a NUL byte is a character of
// the line like any other, which is why the length is kept.
static char linebuffer[INPUT_BUFFER_SIZE];
static int line_length = 0;
static int line_pos = 0;
static bool added_line_end = false;

// One item of INPUT as collected.
static char item[INPUT_BUFFER_SIZE];

void init_input() {
    line_length = line_pos = 0;
    added_line_end = false;
    read_controls = 0;
}

static bool line_used_up() { return line_pos >= line_length; }

static void fill_line() {
    line_pos = 0;
    added_line_end = false;
    if (curinized && screen_readline) {
        int n = screen_readline(linebuffer, INPUT_BUFFER_SIZE);
        line_length = n < 0 ? 0 : n > INPUT_BUFFER_SIZE ? INPUT_BUFFER_SIZE : n;
    } else {
        int n = 0;
        int c = 0;
        while (n < INPUT_BUFFER_SIZE - 1 && (c = getc(stdin)) != EOF) {
            linebuffer[n++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (n > 0 && linebuffer[n - 1] != '\n') {
            linebuffer[n++] = '\n';
            added_line_end = true;
        }
        line_length = n;
    }
    prompted = 0;
}

// Control characters other than tab and line end are dropped unless the
// program asked for them; space is no control character.
static bool dropped(int c) { return !read_controls && c != '\t' && (c < 32 || c == 127); }

// onechar without the stream check, which myread makes once per item.
static int next_char() {
    for (;;) {
        int c;
        if (cinstr == stdin) {
            if (line_used_up()) {
                fill_line();
                if (line_length == 0) return 0;  // end of the input
            }
            c = static_cast<unsigned char>(linebuffer[line_pos++]);
        } else {
            c = getc(cinstr);
            if (c == EOF) return 0;
        }
        if (c == '\n' || c == 0) return 0;
        if (dropped(c)) continue;
        return c;
    }
}

static void put_back(int c) {
    if (cinstr == stdin) {
        if (line_pos > 0) --line_pos;
    } else {
        ungetc(c, cinstr);
    }
}

void readline() {
    if (!checkstream()) return;
    fill_line();
}

int onechar() {
    if (!checkstream()) return 0;
    return next_char();
}

void backchar(int c) {
    if (!checkstream()) return;
    put_back(c);
}

static bool is_blank(int c) { return c == ' ' || c == '\t'; }

void myread(Command* cmd) {
    if (!checkstream()) return;
    bool line_mode = cmd->int_arg == 1;
    bool at_line_end = false;
    int n = 0;
    if (!line_mode) {
        int c;
        do c = next_char(); while (is_blank(c));
        if (c == 0) at_line_end = true;
        else put_back(c);
    }
    if (!at_line_end) {
        for (;;) {
            int c = next_char();
            if (c == 0) {
                at_line_end = true;
                break;
            }
            // The character that does not fit starts the next item.
            if ((!line_mode && is_blank(c)) || n >= INPUT_BUFFER_SIZE - 1) {
                put_back(c);
                break;
            }
            item[n++] = static_cast<char>(c);
        }
        // Blanks after a word belong to no item; a line end after them is
        // consumed so that the next item starts on a new line.
        if (!line_mode && !at_line_end) {
            int c;
            do c = next_char(); while (is_blank(c));
            if (c != 0) put_back(c);
        }
    }
    item[n] = '\0';
    if (cmd->int_arg2 == 's') {
        push_string_copy(item);
    } else {
        char* end = item;
        double value = strtod(item, &end);
        push_number(end == item ? 0.0 : value);
    }
}

void chkprompt() {
    if (cinstr == stdin && line_used_up() && !prompted) onestring("?");
}

int terminal_eof() {
    if (line_pos < line_length && !(added_line_end && line_pos == line_length - 1)) return 0;
    int c = getc(stdin);
    if (c == EOF) return 1;
    ungetc(c, stdin);
    return 0;
}

int terminal_byte() {
    if (added_line_end && line_pos == line_length - 1) ++line_pos;  // not part of the input
    if (line_pos < line_length) return static_cast<unsigned char>(linebuffer[line_pos++]);
    int c = getc(stdin);
    return c == EOF ? -1 : c;
}
