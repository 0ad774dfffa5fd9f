// The stream table and the selection of the stream that PRINT and INPUT
// work on. The selection is a bracket: cPUSHSTREAM saves the old number on
// the value stack and cPOPSTREAM restores it, so nested prints (a user
// function printing inside a PRINT #n item list) never disturb each other.
#include "io/stream.h"

#include <climits>
#include <sys/stat.h>

#include "builtins/function.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "io/files.h"

FILE* streams[STREAM_SLOTS];
int stream_modes[STREAM_SLOTS];
int currstr = TERMINAL_STREAM;
FILE* cinstr = nullptr;
FILE* coutstr = nullptr;

bool stream_buffered[STREAM_SLOTS];
bool stdout_buffered = false;
bool coutstr_buffered = false;
bool output_pending = false;

int errorcode = 0;
char errorstring[ERRORSTRING_SIZE];

static constexpr int MODE_READ = 1;
static constexpr int MODE_WRITE = 2;

// Absolute value without the overflow of -INT_MIN; INT_MAX is invalid anyway.
static int stream_number(int n) {
    if (n >= 0) return n;
    return n == INT_MIN ? INT_MAX : -n;
}

void init_streams() {
    for (int i = 0; i < STREAM_SLOTS; ++i) {
        streams[i] = nullptr;
        stream_modes[i] = 0;
    }
    streams[0] = stdin;
    stream_modes[0] = MODE_READ | MODE_WRITE;
    currstr = TERMINAL_STREAM;
    cinstr = stdin;
    coutstr = stdout;
    for (bool& b : stream_buffered) b = false;
    stdout_buffered = buffer_if_regular(stdout);
    coutstr_buffered = stdout_buffered;
    errorcode = 0;
    errorstring[0] = '\0';
}

int badstream(int number, int code) {
    if (number == TERMINAL_STREAM || (number >= FIRST_STREAM && number <= LAST_STREAM)) return 0;
    if (code == 0) {
        errorf(ERROR, M_INVALID_STREAM, number, LAST_STREAM);
    } else {
        snprintf(errorstring, ERRORSTRING_SIZE, M_INVALID_STREAM, number, LAST_STREAM);
        errorcode = code;
    }
    return 1;
}

void myswitch(int number) {
    currstr = number;
    int slot = stream_number(number);
    if (badstream(slot, 0)) return;
    if (slot == TERMINAL_STREAM) {
        cinstr = stdin;
        coutstr = stdout;
        coutstr_buffered = stdout_buffered;
        return;
    }
    // A closed slot gives a null handle; checkstream refuses it before use.
    cinstr = coutstr = nullptr;
    coutstr_buffered = false;
    if (number <= 0) {
        coutstr = streams[slot];
        coutstr_buffered = coutstr && stream_buffered[slot];
    } else {
        cinstr = streams[slot];
    }
}

int checkstream() {
    int slot = stream_number(currstr);
    if (slot == TERMINAL_STREAM) return 1;
    // Only a failed selection leaves a number outside the table here.
    if (slot >= STREAM_SLOTS) {
        badstream(slot, 0);
        return 0;
    }
    if (currstr > 0 && !(stream_modes[slot] & MODE_READ)) {
        errorf(ERROR, M_STREAM_NOT_FOR_READING, slot);
        return 0;
    }
    if (currstr <= 0 && !(stream_modes[slot] & MODE_WRITE)) {
        errorf(ERROR, M_STREAM_NOT_FOR_WRITING, slot);
        return 0;
    }
    return 1;
}

void push_switch(Command* cmd) {
    int number = truncate_int(pop(STACK_NUMBER)->value);
    if (badstream(number, 0)) return;
    if (cmd->int_arg == 0) number = -number;  // output direction
    int saved = currstr;
    push_number(saved);
    if (infolevel >= DEBUG) errorf(DEBUG, M_PUSHING_STREAM, saved, number);
    myswitch(number);
}

void pop_switch() {
    int number = truncate_int(pop(STACK_NUMBER)->value);
    if (infolevel >= DEBUG) errorf(DEBUG, M_POPPING_STREAM, number);
    myswitch(number);
}

bool buffer_if_regular(FILE* handle) {
    struct stat info;
    if (fstat(fileno(handle), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Fewer, larger writes; stdio allows this before the first output.
    setvbuf(handle, nullptr, _IOFBF, 1 << 16);
    return true;
}

void flush_output() {
    if (!output_pending) return;
    // Cleared first: a failure is reported through error(), which flushes too.
    output_pending = false;
    if (stdout_buffered && fflush(stdout) != 0) report_write_error(stdout);
    for (int n = FIRST_STREAM; n <= LAST_STREAM; ++n) {
        if (stream_buffered[n] && streams[n] && fflush(streams[n]) != 0) report_write_error(streams[n]);
    }
}
