// PEEK, PEEK$ and POKE. Names are lower-cased and compared exactly, so an
// unknown name is an error only when it is used.
#include "io/peekpoke.h"

#include <cmath>
#include <ctime>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "builtins/function.h"
#include "frontend/frontend.h"
#include "interpreter/bind.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "io/files.h"
#include "io/input.h"
#include "io/stream.h"

// Looks up interpreter settings, measures, arguments and environment values by name, and moves
// single bytes or texts to and from streams. The POKE handlers pop their operands themselves,
// value first and then name or stream number, whereas io_function gets its arguments already
// popped and pushes the one result. Names are folded to lower case in the operand's own buffer and
// then matched by a chain of exact comparisons; a name that falls through the chain reports an
// error, and the functions then give a neutral 0 or empty text. The state lives in globals shared
// with the rest of the interpreter, such as infolevel, read_controls and the program argument
// list, which PEEK$ shortens as it reads.
int (*screen_dimension)(int lines) = nullptr;
bool (*gui_measure)(const char* name, double* result) = nullptr;

static constexpr double SCROLLBAR_WIDTH = 14;
static constexpr double VERSION_NUMBER = 1.0;

// The cast matters for bytes above 127: where char is signed they would reach tolower as negative
// values, for which its behaviour is undefined.
static void lower_in_place(char* text) {
    for (; *text; ++text) *text = static_cast<char>(tolower(static_cast<unsigned char>(*text)));
}

static bool is(const char* name, const char* word) { return strcmp(name, word) == 0; }

// Gives an entry without text a writable one-byte buffer instead of null, because callers run
// lower_in_place and strcmp on the result. The buffer is shared by all calls, so nothing longer
// than the terminator may be stored in it.
static char* text_of(StackEntry* e) {
    static char empty[1];
    if (e->text) return e->text;
    empty[0] = '\0';
    return empty;
}

// ---- POKE

// d n w e f, as the option -infolevel reads them; -1 for any other letter.
static int level_of_letter(char letter) {
    switch (letter) {
    case 'd': return DEBUG;
    case 'n': return NOTE;
    case 'w': return WARNING;
    case 'e': return ERROR;
    case 'f': return FATAL;
    default: return -1;
    }
}

// True means the name was dealt with, even if its value was refused with an error of its own;
// false makes poke report the general error. An unknown value for "dump" returns false, a bad
// "infolevel" returns true, so each mistake is reported once.
static bool poke_text(const char* name, const char* value) {
    if (is(name, "dump")) {
        if (is(value, "symbols")) {
            dump_sym();
            return true;
        }
        if (is(value, "sub") || is(value, "subs") || is(value, "subroutine") || is(value, "subroutines")) {
            dump_sub(0);
            return true;
        }
        return false;
    }
    if (is(name, "infolevel")) {
        // Only the first letter counts, in either case: "Debug" and "d" are the same. An empty
        // text yields the terminator, which no level matches, and so ends in the error below.
        char letter = static_cast<char>(tolower(static_cast<unsigned char>(value[0])));
        int level = level_of_letter(letter);
        if (level < 0) {
            errorf(ERROR, M_INVALID_INFOLEVEL);
            return true;
        }
        infolevel = level;
        if (level == DEBUG) errorf(DEBUG, M_SWITCHING_INFOLEVEL, letter);
        return true;
    }
    if (is(name, "stdout")) {
        // Flushed at once like every PRINT item, so both keep their order.
        if (fputs(value, stdout) == EOF || fflush(stdout) == EOF) report_write_error(stdout);
        return true;
    }
    return false;
}

void poke(Command* cmd) {
    bool is_text = cmd->int_arg2 == 's';
    char* text = nullptr;
    double number = 0;
    // The value was pushed after the name, so it has to come off the stack first.
    if (is_text) text = text_of(pop(STACK_STRING));
    else number = pop(STACK_NUMBER)->value;
    char* name = text_of(pop(STACK_STRING));
    lower_in_place(name);
    if (is_text) {
        if (poke_text(name, text)) return;
    } else if (is(name, "read_controls")) {
        read_controls = number != 0;
        return;
    }
    // A known name with the wrong kind of value also ends here, for instance a number for
    // "infolevel" or a text for "read_controls".
    errorf(ERROR, name[0] == '#' ? M_POKE_QUOTES : M_INVALID_POKE);
}

void pokefile(Command* cmd) {
    bool is_text = cmd->int_arg2 == 'S';
    const char* text = nullptr;
    double number = 0;
    if (is_text) text = text_of(pop(STACK_STRING));
    else number = pop(STACK_NUMBER)->value;
    // Both operands are off the stack before the first check can return, so a refused stream
    // leaves nothing behind on it.
    int stream = truncate_int(pop(STACK_NUMBER)->value);
    if (badstream(stream, 0)) return;
    // The terminal has no slot: its output is standard output.
    FILE* handle = stream == TERMINAL_STREAM ? stdout : streams[stream];
    if (stream != TERMINAL_STREAM && !(stream_modes[stream] & STREAM_WRITE)) {
        errorf(ERROR, M_POKE_NOT_FOR_WRITING, stream);
        return;
    }
    int written;
    if (is_text) {
        written = fputs(text, handle);
    } else {
        // NaN is no byte either.
        if (!(number >= 0 && number <= 255)) {
            errorf(ERROR, M_POKE_BYTE_RANGE);
            return;
        }
        written = fputc(truncate_int(number), handle);
    }
    // One test serves both branches, since fputs and fputc each return EOF on failure and a
    // non-negative value otherwise.
    if (written == EOF) report_write_error(handle);
}

// ---- PEEK

double peekfile(int number) {
    // Number 0 reads standard input directly, while TERMINAL_STREAM goes through terminal_byte and
    // so sees the line buffer first.
    if (number == 0) {
        int c = getc(stdin);
        return c == EOF ? -1 : c;
    }
    if (badstream(number, 0)) return 0;
    if (number == TERMINAL_STREAM) return terminal_byte();
    if (!(stream_modes[number] & STREAM_READ)) {
        errorf(ERROR, M_STREAM_NOT_FOR_READING, number);
        return 0;
    }
    // The byte is consumed, not put back: the next call on the same stream gives the following
    // one.
    int c = getc(streams[number]);
    return c == EOF ? -1 : c;
}

static double gui_peek(const char* name) {
    double result = 0;
    if (gui_measure && gui_measure(name, &result)) return result;
    errorf(ERROR, M_FUNCTION_NOT_IMPLEMENTED);
    return 0;
}

bool peek_is_gui_measure(const char* name) {
    return is(name, "desktopwidth") || is(name, "desktopheight") || is(name, "menuheight") ||
           is(name, "tabheight");
}

// CLOCK_MONOTONIC: what the running time reports never jumps with the
// wall clock.
static double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Negative means not yet marked.
static double program_start = -1;

void peek_mark_start() {
    if (program_start < 0) program_start = monotonic_seconds();
}

static double seconds_running() {
    // If nothing has marked the start before, the first query does so and the running time counts
    // from there.
    peek_mark_start();
    return monotonic_seconds() - program_start;
}

double peek(char* name) {
    lower_in_place(name);
    if (is(name, "screenheight")) return screen_dimension ? screen_dimension(1) : 0;
    if (is(name, "screenwidth")) return screen_dimension ? screen_dimension(0) : 0;
    if (peek_is_gui_measure(name)) return gui_peek(name);
    if (is(name, "scrollbarwidth")) return SCROLLBAR_WIDTH;
    // This is the number of arguments still unread: with three given, it is 2 after one
    // PEEK$("argument").
    if (is(name, "argument") || is(name, "arguments")) return program_argc;
    if (is(name, "version")) return VERSION_NUMBER;
    if (is(name, "error")) return errorcode;
    if (is(name, "read_controls")) return read_controls;
    if (is(name, "isbound")) return is_bound;
    if (is(name, "millisrunning")) return std::floor(seconds_running() * 1000);
    if (is(name, "secondsrunning")) return std::floor(seconds_running());
    errorf(ERROR, name[0] == '#' ? M_PEEK_QUOTES : M_INVALID_PEEK);
    return 0;
}

static const char* infolevel_name() {
    switch (infolevel) {
    case DEBUG: return "debug";
    case NOTE: return "note";
    case WARNING: return "warning";
    case ERROR: return "error";
    case FATAL: return "fatal";
    default: return "";
    }
}

// The directory of the running executable (bound programs included);
// empty when the system cannot tell.
static const char* application_directory() {
    static std::string directory;
    static bool known = false;
    if (!known) {
        // Set before the attempt, so a failed lookup is remembered as the empty text and not tried
        // again.
        known = true;
        std::string path(PATH_MAX, '\0');
        ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        // readlink adds no terminator and cuts a long path silently; a result that fills the whole
        // buffer may be cut and is therefore dropped.
        if (n > 0 && static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            size_t slash = path.rfind('/');
            // "/usr/bin/app" has its last slash at 8 and gives "/usr/bin"; "/app" has it at 0,
            // where one character is kept to give "/".
            if (slash != std::string::npos) directory = path.substr(0, slash ? slash : 1);
        }
    }
    return directory.c_str();
}

// The next program argument, taken off the list.
static const char* next_argument() {
    if (program_argc <= 0 || !program_argv) return "";
    const char* argument = program_argv[0];
    ++program_argv;
    --program_argc;
    return argument ? argument : "";
}

char* peek2(char* name, Command* cmd) {
    lower_in_place(name);
    const char* result;
    if (is(name, "infolevel")) result = infolevel_name();
    else if (is(name, "error")) result = errorstring;
    else if (is(name, "library")) result = (cmd && cmd->library && cmd->library->name) ? cmd->library->name : "main";
    else if (is(name, "os")) result = "ZETA";
    else if (is(name, "directory")) result = application_directory();
    else if (is(name, "argument") || is(name, "arguments")) result = next_argument();
    else {
        errorf(ERROR, M_INVALID_PEEK);
        result = "";
    }
    // The branches yield borrowed pointers, among them literals and the static directory text, so
    // the copy is made here for all of them, the error case included.
    return my_strdup(result);
}

char* peek3(char* name, const char* argument) {
    lower_in_place(name);
    if (!is(name, "env") && !is(name, "environment")) {
        errorf(ERROR, M_INVALID_PEEK);
        return my_strdup("");
    }
    // The variable's name is passed on as written, since environment names are case-sensitive.
    const char* value = getenv(argument);
    return my_strdup(value ? value : "");
}

// The parser picks the code by the argument's kind; a mismatch is reported
// like any other wrong operand, with the neutral result.
static bool wrong_kind(const StackEntry* e, int wanted) {
    if (e->kind == static_cast<uint32_t>(wanted)) return false;
    char expected[64], found[64];
    stackdesc(wanted, expected);
    stackdesc(static_cast<int>(e->kind), found);
    errorf(ERROR, M_EXPECTED_FOUND, expected, found);
    return true;
}

bool io_function(int code, StackEntry* const* args) {
    switch (code) {
    case FN_PEEK:
        push_number(wrong_kind(args[0], STACK_STRING) ? 0 : peek(text_of(args[0])));
        return true;
    case FN_PEEK_STR:
        push_string(wrong_kind(args[0], STACK_STRING) ? my_strdup("") : peek2(text_of(args[0]), current));
        return true;
    case FN_PEEK_STREAM:
        push_number(wrong_kind(args[0], STACK_NUMBER) ? 0 : peekfile(truncate_int(args[0]->value)));
        return true;
    case FN_TELL:
        push_number(wrong_kind(args[0], STACK_NUMBER) ? 0 : tell(truncate_int(args[0]->value)));
        return true;
    case FN_PEEK_STR2: {
        // The second argument is not checked once the first has failed, so at most one mismatch is
        // reported.
        char* result = (wrong_kind(args[0], STACK_STRING) || wrong_kind(args[1], STACK_STRING))
                           ? my_strdup("")
                           : peek3(text_of(args[0]), text_of(args[1]));
        push_string(result);
        return true;
    }
    default:
        return false;
    }
}
