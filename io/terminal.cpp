// The full-screen terminal on ncurses. The screen is set up by the first
// CLEAR SCREEN and given back to the shell only when the run ends, by any
// way: the closing routine, exit(), or a signal whose default action ends
// the process. A terminal left in program mode (no echo, cbreak, invisible
// cursor, keypad codes) would be unusable for the user's shell.
#include "io/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

#include "builtins/function.h"
#include "builtins/strings.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "io/input.h"
#include "io/peekpoke.h"
#include "io/print.h"
#include "io/stream.h"

// Only the functions: the pseudo-function macros (clear, erase, move ...)
// would rewrite ordinary C++ names.
#define NCURSES_NOMACROS
#include <curses.h>

// ---- colours

namespace {
struct ColourName {
    const char* name;
    const char* abbreviation;
    const char* short_name;
    short screen_colour;  // the screen library's number
};
}  // namespace

// Indexed by program colour number.
static const ColourName colours[8] = {
    {"black", "bla", "Bla", COLOR_BLACK},  {"white", "whi", "Whi", COLOR_WHITE},
    {"red", "red", "Red", COLOR_RED},      {"blue", "blu", "Blu", COLOR_BLUE},
    {"green", "gre", "Gre", COLOR_GREEN},  {"yellow", "yel", "Yel", COLOR_YELLOW},
    {"cyan", "cya", "Cya", COLOR_CYAN},    {"magenta", "mag", "Mag", COLOR_MAGENTA},
};

int name2yc(char* name) {
    for (char* c = name; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    }
    for (int i = 0; i < 8; ++i) {
        const ColourName& c = colours[i];
        if (strcmp(name, c.name) == 0 || strcmp(name, c.abbreviation) == 0) return i;
    }
    return -1;
}

int yc2oc(int yc) { return yc >= 0 && yc < 8 ? colours[yc].screen_colour : -1; }

int oc2yc(int oc) {
    for (int i = 0; i < 8; ++i) {
        if (colours[i].screen_colour == oc) return i;
    }
    return -1;
}

const char* yc2short(int yc) { return yc >= 0 && yc < 8 ? colours[yc].short_name : "***"; }

// ---- state of the screen

static bool with_colours = false;  // the terminal has colours: pairs are in use
static short stdfc = 1, stdbc = 0; // colours of pair 0 as program numbers
// Set once the terminal has been given back; read by signal handlers.
static volatile sig_atomic_t screen_given_back = 0;

static int pair_of(int fore, int back) { return fore * 8 + back; }

static chtype standard_attribute() {
    return with_colours ? COLOR_PAIR(pair_of(stdfc, stdbc)) : A_NORMAL;
}

static void need_screen() { errorf(ERROR, M_NEED_CLEAR_SCREEN); }

// Printable in the C locale: a cell holds one byte.
static bool printable(int c) { return c >= 32 && c < 127; }

// ---- input that has ended

// True when standard input can give no more keys (end of a file or pipe, a
// terminal hung up, /dev/null): the screen library then reports an error at
// once, and waiting for a key would spin forever. Called right after a read
// gave nothing: input that is ready yet holds no byte has ended.
static bool input_ended() {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLERR | POLLNVAL)) return true;
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return true;  // not a tty, pipe or file
    return waiting == 0;
}

static int64_t now_microseconds() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

static void sleep_until(int64_t deadline) {
    for (int64_t left; (left = deadline - now_microseconds()) > 0;) {
        struct timespec t = {static_cast<time_t>(left / 1000000),
                             static_cast<long>(left % 1000000) * 1000};
        nanosleep(&t, nullptr);
    }
}

// ---- giving the terminal back

void terminal_restore() {
    if (!curinized || screen_given_back) return;
    screen_given_back = 1;
    curinized = 0;  // from here on PRINT writes to standard output again
    screen_to_shell = nullptr;
    screen_to_program = nullptr;
    screen_readline = nullptr;
    // screen_dimension stays: the size is still known, and the end of the
    // run tells by it that the screen was in use.
    endwin();
}

static void terminal_restore_at_exit() { terminal_restore(); }

// Signals whose default action ends the process. SIGKILL and SIGSTOP cannot
// be caught; SIGTSTP and SIGWINCH are the screen library's own business.
static const int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,
                                     SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGALRM,
                                     SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};

// Gives the terminal back, then lets the signal take its default effect, so
// that the parent sees the process killed by that signal.
static void restore_and_die(int sig) {
    terminal_restore();
    signal(sig, SIG_DFL);
    raise(sig);  // delivered when the handler returns; a fault recurs anyway
}

static void catch_signal(int sig) {
    struct sigaction action {};
    action.sa_handler = restore_and_die;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void terminal_default_signal(int sig) {
    if (curinized && !screen_given_back) catch_signal(sig);
    else signal(sig, SIG_DFL);
}

// Takes over only the signals left at their default: what ON INTERRUPT (or
// a sanitizer) installed stays in force. Done before the screen library
// starts, which would otherwise install handlers of its own that exit with
// status 1 instead of dying by the signal.
static void catch_ending_signals(bool catching) {
    for (int sig : ending_signals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0) continue;
        bool ours = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == restore_and_die;
        bool default_action = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
        if (catching && default_action) catch_signal(sig);
        else if (!catching && ours) signal(sig, SIG_DFL);
    }
}

// ---- set-up

static void to_shell_mode() { reset_shell_mode(); }
static void to_program_mode() { reset_prog_mode(); }
static int screen_size(int lines) { return lines ? LINES : COLS; }

static bool row_blank(int row) {
    int y, x;
    getyx(stdscr, y, x);
    bool blank = true;
    for (int column = 0; column < COLS && blank; ++column) {
        blank = (mvwinch(stdscr, row, column) & A_CHARTEXT) == ' ';
    }
    wmove(stdscr, y, x);
    return blank;
}

// The line editor of INPUT: echoes and edits one line of at most size - 2
// characters, then adds the line end the line buffer expects.
static int screen_line(char* buffer, int size) {
    if (size < 2) return 0;
    int row = getcury(stdscr);
    buffer[0] = '\0';
    int result = wgetnstr(stdscr, buffer, size - 2);
    buffer[size - 2] = '\0';
    int n = static_cast<int>(strlen(buffer));
    if (result == ERR && n == 0 && input_ended()) return 0;
    buffer[n++] = '\n';
    buffer[n] = '\0';
    // The next output belongs on a fresh line. At the bottom the editor
    // scrolls by itself when it echoes; if the line read is still there,
    // it did not.
    if (row == LINES - 1 && !row_blank(row)) wscrl(stdscr, 1);
    wrefresh(stdscr);
    return n;
}

static void set_up_colours() {
    start_color();
    for (int f = 0; f < 8; ++f) {
        for (int b = 0; b < 8; ++b) {
            if (f || b) init_pair(static_cast<short>(pair_of(f, b)), yc2oc(f), yc2oc(b));
        }
    }
    init_color(COLOR_YELLOW, 1000, 1000, 0);
    short fore = COLOR_WHITE, back = COLOR_BLACK;
    pair_content(0, &fore, &back);
    // A terminal's "default colour" has no program number: white on black.
    int f = oc2yc(fore), b = oc2yc(back);
    stdfc = static_cast<short>(f < 0 ? 1 : f);
    stdbc = static_cast<short>(b < 0 ? 0 : b);
    wbkgdset(stdscr, ' ' | COLOR_PAIR(pair_of(stdfc, stdbc)));
}

static bool can_place_cursor() {
    const char* cup = tigetstr("cup");
    return cup && cup != reinterpret_cast<const char*>(-1);
}

static bool curinit() {
    // Without these the screen library would write control sequences into
    // a file or end the process with a message of its own.
    if (!isatty(STDOUT_FILENO)) {
        errorf(ERROR, M_SCREEN_NOT_A_TERMINAL);
        return false;
    }
    const char* term = getenv("TERM");
    if (!term || !*term) {
        errorf(ERROR, M_SCREEN_NO_TERM);
        return false;
    }
    catch_ending_signals(true);
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    // A terminal that cannot place the cursor (dumb) cannot show a screen.
    if (screen && !can_place_cursor()) {
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
    if (!screen) {
        catch_ending_signals(false);
        errorf(ERROR, M_SCREEN_BAD_TERM, term);
        return false;
    }
    with_colours = has_colors();
    if (with_colours) set_up_colours();
    wsetscrreg(stdscr, 0, LINES - 1);
    scrollok(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    curs_set(0);
    def_prog_mode();
    curinized = 1;
    screen_to_shell = to_shell_mode;
    screen_to_program = to_program_mode;
    screen_readline = screen_line;
    screen_dimension = screen_size;
    atexit(terminal_restore_at_exit);
    return true;
}

void clearscreen() {
    if (screen_given_back) return;
    if (!curinized && !curinit()) return;
    wclear(stdscr);
    wrefresh(stdscr);
}

// ---- cursor, colours, output

// A coordinate of AT: negative becomes 0, beyond the screen its last cell.
static int clamped(double v, int last) {
    if (!(v > 0)) return 0;
    if (v >= last) return last;
    return static_cast<int>(v);
}

void mymove() {
    double y = pop(STACK_NUMBER)->value;
    double x = pop(STACK_NUMBER)->value;
    if (!curinized) {
        need_screen();
        return;
    }
    wmove(stdscr, clamped(y, LINES - 1), clamped(x, COLS - 1));
    wrefresh(stdscr);
}

static const char* popped_text() {
    const char* text = pop(STACK_STRING)->text;
    return text ? text : "";
}

void screen_colour(int kind) {
    if (kind == 0) {
        wattrset(stdscr, standard_attribute());
        return;
    }
    if (!with_colours) {
        if (kind == 2) pop(STACK_STRING);
        if (kind == 3) {
            pop(STACK_STRING);
            pop(STACK_STRING);
        }
        wattrset(stdscr, A_REVERSE);
        return;
    }
    int fore = stdbc, back = stdfc;
    if (kind == 2 || kind == 3) {
        // Popped entries stay readable until the next push; name2yc
        // lower-cases them in place, as the messages show them.
        char* back_name = nullptr;
        if (kind == 3) back_name = const_cast<char*>(popped_text());
        char* fore_name = const_cast<char*>(popped_text());
        fore = name2yc(fore_name);
        back = back_name ? name2yc(back_name) : stdbc;
        if (fore < 0) errorf(ERROR, M_UNKNOWN_FOREGROUND, fore_name);
        if (back < 0) errorf(ERROR, M_UNKNOWN_BACKGROUND, back_name);
        if (fore < 0 || back < 0) return;
    }
    wattrset(stdscr, COLOR_PAIR(pair_of(fore, back)));
}

void screen_write(const char* text) {
    waddstr(stdscr, text);
    wrefresh(stdscr);
}

void screen_newline() {
    int row = getcury(stdscr);
    if (row >= LINES - 1) {
        wscrl(stdscr, 1);
        row = LINES - 2;
    }
    wmove(stdscr, row + 1, 0);
    wrefresh(stdscr);
}

// ---- keys

namespace {
struct KeyName {
    int code;
    const char* name;
};
}  // namespace

static const KeyName key_names[] = {
    {KEY_UP, "up"},          {KEY_DOWN, "down"},        {KEY_LEFT, "left"},
    {KEY_RIGHT, "right"},    {KEY_DC, "del"},           {127, "del"},
    {KEY_IC, "ins"},         {KEY_IL, "ins"},           {KEY_CLEAR, "clear"},
    {KEY_HOME, "home"},      {KEY_END, "end"},          {KEY_BACKSPACE, "backspace"},
    {KEY_NPAGE, "scrndown"}, {KEY_PPAGE, "scrnup"},     {KEY_ENTER, "enter"},
    {10, "enter"},           {27, "esc"},               {9, "tab"},
};

static std::string key_name(int key) {
    for (const KeyName& k : key_names) {
        if (k.code == key) return k.name;
    }
    if (key >= KEY_F(0) && key <= KEY_F(24)) return "f" + std::to_string(key - KEY_F(0));
    if (printable(key)) return std::string(1, static_cast<char>(key));
    if (key >= 0 && key <= 510) {
        char text[16];
        snprintf(text, sizeof text, "key%x", static_cast<unsigned>(key));
        return text;
    }
    return "";
}

// Longest time limit honoured (about 31 years), as for WAIT.
static constexpr double MAX_KEY_WAIT = 1e9;

// Reads one key in the interpreter itself, with the screen library's own
// time-out; ERR (no key yet) is skipped until the limit passes.
static int read_key(double seconds) {
    bool limited = seconds > 0;
    // Clamped before any conversion: a negative, infinite or NaN limit
    // would overflow the arithmetic below (no limit then: wait for a key).
    if (!limited) seconds = 0;
    if (seconds > MAX_KEY_WAIT) seconds = MAX_KEY_WAIT;
    // Whole seconds and microseconds, both truncated.
    int64_t whole = static_cast<int64_t>(seconds);
    int64_t deadline = now_microseconds() + whole * 1000000 +
                       static_cast<int64_t>((seconds - static_cast<double>(whole)) * 1e6);
    int key = ERR;
    for (;;) {
        int wait_ms = -1;
        if (limited) {
            int64_t left = deadline - now_microseconds();
            if (left <= 0) break;
            int64_t ms = (left + 999) / 1000;  // never shorter than asked
            wait_ms = ms > 1000000 ? 1000000 : static_cast<int>(ms);
        }
        wtimeout(stdscr, wait_ms);
        key = wgetch(stdscr);
        if (key != ERR) break;
        if (input_ended()) {
            if (limited) sleep_until(deadline);
            break;
        }
    }
    wtimeout(stdscr, -1);
    return key;
}

char* inkey(double seconds) {
    if (seconds > 0 && seconds < 0.01) seconds = 0.01;
    if (!curinized) {
        need_screen();
        return my_strdup("");
    }
    fflush(stdout);
    noecho();
    cbreak();
    int key = read_key(seconds);
    echo();  // INPUT's line editor echoes again
    reset_prog_mode();
    return my_strdup(key == ERR ? "" : key_name(key).c_str());
}

// ---- saving and restoring cells

// Coordinates of GETSCREEN$ and PUTSCREEN, truncated; far outside the screen
// they only need to stay far outside.
static int64_t cell_coordinate(double v) {
    if (v != v) return 0;
    if (v < -2147483648.0) return INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return static_cast<int64_t>(v);
}

static bool on_screen(int64_t x, int64_t y) { return x >= 0 && x < COLS && y >= 0 && y < LINES; }

// Far more cells than any screen has; the text stays below 100 MB.
static constexpr int64_t MAX_SCREEN_CELLS = 10000000;

// Without colours a cell's colours are unknown.
static const char* cell_colour_name(int colour) { return with_colours ? yc2short(colour) : "???"; }

static void append_cell(std::string& text, char c, const char* fore, const char* back) {
    text += c;
    text += ':';
    text += fore;
    text += ':';
    text += back;
    text += ',';
}

char* getchars(double x1d, double y1d, double x2d, double y2d) {
    if (!curinized) {
        need_screen();
        return nullptr;
    }
    int64_t x1 = cell_coordinate(x1d), y1 = cell_coordinate(y1d);
    int64_t x2 = cell_coordinate(x2d), y2 = cell_coordinate(y2d);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int64_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w > MAX_SCREEN_CELLS || h > MAX_SCREEN_CELLS || w * h > MAX_SCREEN_CELLS) {
        errorf(ERROR, M_SCREEN_AREA_TOO_LARGE, static_cast<long long>(w),
               static_cast<long long>(h));
        return nullptr;
    }
    std::string text = std::to_string(w) + "," + std::to_string(h) + ":";
    text.reserve(text.size() + static_cast<size_t>(w * h) * 10);
    int row, column;
    getyx(stdscr, row, column);
    for (int64_t x = x1; x <= x2; ++x) {
        for (int64_t y = y1; y <= y2; ++y) {
            // A cell off the screen keeps the layout: a blank in the
            // standard colours.
            if (!on_screen(x, y)) {
                append_cell(text, ' ', cell_colour_name(stdfc), cell_colour_name(stdbc));
                continue;
            }
            chtype cell = mvwinch(stdscr, static_cast<int>(y), static_cast<int>(x));
            int c = static_cast<int>(cell & A_CHARTEXT);
            if (!printable(c)) c = ' ';
            int pair = PAIR_NUMBER(cell);
            int back = pair % 8;
            int fore = (pair - back) / 8;
            append_cell(text, static_cast<char>(c), cell_colour_name(fore), cell_colour_name(back));
        }
    }
    wmove(stdscr, row, column);
    text.pop_back();
    return my_strdup(text.c_str());
}

// "w,h:" at the start of a PUTSCREEN text; cells is where the cells begin.
static bool screen_header(const char* text, int64_t* w, int64_t* h, const char** cells) {
    char* end;
    long long a = strtoll(text, &end, 10);
    if (end == text || *end != ',') return false;
    const char* second = end + 1;
    long long b = strtoll(second, &end, 10);
    if (end == second || *end != ':') return false;
    if (a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX) return false;
    *w = a;
    *h = b;
    *cells = end + 1;
    return true;
}

// Program colour of the three letters at offset, white when not recognised.
static int cell_colour(const char* cells, size_t length, size_t offset) {
    char name[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 3 && offset + i < length; ++i) name[i] = cells[offset + i];
    int colour = name2yc(name);
    return colour < 0 ? 1 : colour;
}

void putchars() {
    double yd = pop(STACK_NUMBER)->value;
    double xd = pop(STACK_NUMBER)->value;
    const char* text = popped_text();
    if (!curinized) {
        need_screen();
        return;
    }
    int64_t w, h;
    const char* cells;
    if (!screen_header(text, &w, &h, &cells)) {
        errorf(ERROR, M_ILLEGAL_SCREEN_STRING);
        return;
    }
    int64_t x = cell_coordinate(xd), y = cell_coordinate(yd);
    size_t length = strlen(cells);
    // Cells are consumed column by column, ten characters each; only the
    // part of the rectangle on the screen is visited.
    int64_t cells_given = static_cast<int64_t>((length + 9) / 10);
    int64_t first_x = x < 0 ? 0 : x, last_x = x + w - 1 < COLS - 1 ? x + w - 1 : COLS - 1;
    int64_t first_y = y < 0 ? 0 : y, last_y = y + h - 1 < LINES - 1 ? y + h - 1 : LINES - 1;
    // Drawing the bottom right cell must not scroll the screen.
    scrollok(stdscr, FALSE);
    for (int64_t cx = first_x; cx <= last_x; ++cx) {
        for (int64_t cy = first_y; cy <= last_y; ++cy) {
            int64_t index = (cx - x) * h + (cy - y);
            int c = ' ';
            if (index >= cells_given) {
                if (with_colours) wattrset(stdscr, COLOR_PAIR(0));
            } else {
                size_t offset = static_cast<size_t>(index) * 10;
                c = static_cast<unsigned char>(cells[offset]);
                if (!printable(c)) c = ' ';  // a control character would move the cursor
                if (with_colours) {
                    int fore = cell_colour(cells, length, offset + 2);
                    int back = cell_colour(cells, length, offset + 6);
                    wattrset(stdscr, COLOR_PAIR(pair_of(fore, back)));
                }
            }
            mvwaddch(stdscr, static_cast<int>(cy), static_cast<int>(cx), static_cast<chtype>(c));
        }
    }
    scrollok(stdscr, TRUE);
    wattrset(stdscr, standard_attribute());
    if (on_screen(x + w, y + h)) wmove(stdscr, static_cast<int>(y + h), static_cast<int>(x + w));
    wrefresh(stdscr);
}

// ---- the dispatcher's terminal functions

bool terminal_function(int code, StackEntry* const* args) {
    double v[4];
    switch (code) {
    case FN_INKEY:
        if (!number_arg(args[0], &v[0])) return true;
        push_string(inkey(v[0]));
        return true;
    case FN_GETSCREEN:
        for (int i = 0; i < 4; ++i) {
            if (!number_arg(args[i], &v[i])) return true;
        }
        if (char* text = getchars(v[0], v[1], v[2], v[3])) push_string(text);
        return true;
    default:
        return false;
    }
}

// ---- the end of the run

void terminal_end(bool ended_by_exit) {
    if (!curinized || screen_given_back) return;
    // A fatal report ends the run while the shell's modes are in force.
    reset_prog_mode();
    if (!ended_by_exit) {
        myswitch(TERMINAL_STREAM);
        wattrset(stdscr, standard_attribute());
        onestring(M_PROGRAM_DONE);
        noecho();
        wtimeout(stdscr, -1);
        while (wgetch(stdscr) == ERR && !input_ended()) {
        }
    }
    terminal_restore();
}
