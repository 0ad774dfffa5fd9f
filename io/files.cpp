// OPEN, CLOSE, SEEK, TELL and EOF over the stream table. OPEN and SEEK do
// not report by themselves: they leave a code and a text, and only the
// CHECKOPEN/CHECKSEEK after the statement forms turns a failure into an
// error, so the function form of OPEN can return 0 instead.
#include "io/files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

#include "builtins/function.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "io/input.h"
#include "io/stream.h"

// Mode strings OPEN accepts, compared exactly, and the slot mode each gives.
struct FileMode {
    const char* text;
    int mode;
};
static const FileMode valid_modes[] = {
    {"r", STREAM_READ}, {"w", STREAM_WRITE}, {"a", STREAM_WRITE},
    {"rb", STREAM_READ}, {"wb", STREAM_WRITE}, {"ab", STREAM_WRITE},
};

// The automatic stream number never takes the last one: a program that
// names 124 explicitly always finds it free.
static constexpr int LAST_AUTOMATIC_STREAM = LAST_STREAM - 1;

// Absolute value without the overflow of -INT_MIN (which is invalid anyway).
static int absolute(int n) {
    if (n >= 0) return n;
    return n == INT_MIN ? INT_MAX : -n;
}

[[gnu::format(printf, 2, 3)]] static void set_error(int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(errorstring, ERRORSTRING_SIZE, format, args);
    va_end(args);
    errorcode = code;
}

static const char* text_of(const StackEntry* e) { return e->text ? e->text : ""; }

static int mode_of(const char* text) {
    for (const FileMode& m : valid_modes) {
        if (strcmp(m.text, text) == 0) return m.mode;
    }
    return 0;
}

// fopen accepts a directory for reading on Linux, and the reads then fail
// one by one; refusing it here gives one clear reason at OPEN.
static FILE* open_file(const char* name, const char* mode) {
    FILE* handle = fopen(name, mode);
    if (!handle) return nullptr;
    struct stat info;
    if (fstat(fileno(handle), &info) == 0 && S_ISDIR(info.st_mode)) {
        fclose(handle);
        errno = EISDIR;
        return nullptr;
    }
    return handle;
}

// A handler's selection may still hold a slot's old handle (CLOSE or OPEN
// inside a function called from a PRINT #n item list): keep it current.
static void refresh_selection(int slot) {
    if (absolute(currstr) == slot) myswitch(currstr);
}

void myopen(Command* cmd) {
    int flags = cmd->int_arg2;
    char* mode = my_strdup((flags & 2) ? text_of(pop(STACK_STRING)) : "r");
    char* name = my_strdup(text_of(pop(STACK_STRING)));
    int number = 0;
    if (flags & 1) {
        number = truncate_int(pop(STACK_NUMBER)->value);
    } else {
        for (int n = FIRST_STREAM; n <= LAST_AUTOMATIC_STREAM && !number; ++n) {
            if (stream_modes[n] == 0) number = n;
        }
    }
    int result = 0;
    if (!(flags & 1) && number == 0) {
        set_error(5, M_MAX_OPEN_FILES);
    } else if (number < FIRST_STREAM || number > LAST_STREAM) {
        set_error(9, M_INVALID_STREAM_NUMBER, number);
    } else if (stream_modes[number] != 0) {
        set_error(2, M_STREAM_IN_USE);
    } else if (int slot_mode = mode_of(mode); slot_mode == 0) {
        set_error(3, M_INVALID_FILEMODE, mode);
    } else if (FILE* handle = open_file(name, mode); handle == nullptr) {
        set_error(4, M_COULD_NOT_OPEN, name, my_strerror(errno));
    } else {
        streams[number] = handle;
        stream_modes[number] = slot_mode;
        stream_buffered[number] = (slot_mode & STREAM_WRITE) && buffer_if_regular(handle);
        errorcode = 0;
        result = number;
        refresh_selection(number);
    }
    push_number(result);
    free(mode);
    free(name);
}

void checkopen() {
    if (pop(STACK_NUMBER)->value <= 0) error(ERROR, errorstring);
}

// fclose writes out what is still buffered, and an earlier flush may have
// failed already (any fflush of all streams discards what it could not
// write): either way data is lost, which must not pass silently.
static void close_handle(FILE* handle, int mode, int number) {
    int code = (mode & STREAM_WRITE) && ferror(handle) ? EIO : 0;
    if (fclose(handle) != 0) code = errno;
    if (code) errorf(ERROR, M_CLOSE_FAILED, number, my_strerror(code));
}

void myclose() {
    int number = truncate_int(pop(STACK_NUMBER)->value);
    if (absolute(number) == TERMINAL_STREAM) return;
    if (badstream(number, 0)) return;
    if (stream_modes[number] == 0) {
        errorf(WARNING, M_STREAM_ALREADY_CLOSED, number);
        return;
    }
    int mode = stream_modes[number];
    FILE* handle = streams[number];
    streams[number] = nullptr;
    stream_modes[number] = 0;
    stream_buffered[number] = false;
    refresh_selection(number);
    close_handle(handle, mode, number);
}

void myseek(Command* cmd) {
    char* mode = const_cast<char*>("begin");
    if (cmd->type == CommandType::SEEK2) {
        mode = pop(STACK_STRING)->text;
        if (!mode) mode = const_cast<char*>("");
        for (char* c = mode; *c; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    }
    int position = truncate_int(pop(STACK_NUMBER)->value);
    int number = truncate_int(pop(STACK_NUMBER)->value);
    int origin;
    if (strcmp(mode, "begin") == 0) origin = SEEK_SET;
    else if (strcmp(mode, "end") == 0) origin = SEEK_END;
    else if (strcmp(mode, "here") == 0) origin = SEEK_CUR;
    else origin = -1;

    int result = 0;
    if (origin < 0) {
        set_error(12, M_BAD_SEEK_MODE, mode);
    } else if (absolute(number) == TERMINAL_STREAM) {
        // No code for the terminal, but a text that says why CHECKSEEK stops.
        snprintf(errorstring, ERRORSTRING_SIZE, M_SEEK_TERMINAL, number);
    } else if (badstream(number, 0)) {
        // reported; the run stops
    } else if (stream_modes[number] == 0) {
        set_error(11, M_STREAM_NOT_OPEN, number);
    } else if (fseek(streams[number], position, origin) != 0) {
        set_error(10, M_CANT_POSITION, number, position);
    } else {
        result = 1;
    }
    push_number(result);
}

void testeof() {
    int number = truncate_int(pop(STACK_NUMBER)->value);
    if (number == TERMINAL_STREAM) {
        push_number(terminal_eof());
        return;
    }
    if (badstream(number, 0)) return;
    if (!(stream_modes[number] & STREAM_READ)) {
        push_number(1);
        return;
    }
    FILE* handle = streams[number];
    int c = getc(handle);
    if (c == EOF) {
        push_number(1);
        return;
    }
    ungetc(c, handle);
    push_number(0);
}

double tell(int number) {
    if (badstream(number, 0)) return 0;
    // The terminal has no position, as ftell says of any unseekable stream.
    if (number == TERMINAL_STREAM) return -1;
    if (stream_modes[number] == 0) {
        errorf(ERROR, M_STREAM_NOT_OPENED, number);
        return 0;
    }
    return static_cast<double>(ftell(streams[number]));
}

// A handler rather than SIG_IGN: an ignored signal would stay ignored in the
// programs that SYSTEM() starts, and break their own pipes.
static void on_broken_pipe(int) {}

void init_files() {
    struct sigaction action {};
    action.sa_handler = on_broken_pipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

void report_write_error(FILE* handle) {
    int code = errno;
    clearerr(handle);
    if (handle == stdout) {
        errorf(ERROR, M_WRITE_STDOUT_FAILED, my_strerror(code));
        return;
    }
    int number = 0;
    for (int n = FIRST_STREAM; n <= LAST_STREAM && !number; ++n) {
        if (streams[n] == handle) number = n;
    }
    errorf(ERROR, M_WRITE_FAILED, number, my_strerror(code));
}

void close_all_streams() {
    // Standard output stays open: what it holds back is written here, where
    // a failure can still be reported.
    flush_output();
    for (int n = FIRST_STREAM; n <= LAST_STREAM; ++n) {
        if (stream_modes[n] == 0) continue;
        int mode = stream_modes[n];
        FILE* handle = streams[n];
        streams[n] = nullptr;
        stream_modes[n] = 0;
        stream_buffered[n] = false;
        close_handle(handle, mode, n);
    }
    if (absolute(currstr) != TERMINAL_STREAM) cinstr = coutstr = nullptr;
}
