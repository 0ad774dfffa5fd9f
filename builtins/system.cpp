// Shell commands (SYSTEM$, SYSTEM), WAIT, the bell, DATE$ and TIME$.
#include "builtins/system.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/select.h>
#include <sys/time.h>

#include "builtins/function.h"
#include "builtins/maths.h"
#include "builtins/strings.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/startup.h"

// ---- the output chain

// Chunks are large so that megabytes of output take few allocations.
static constexpr size_t BUFF_CHUNK = 16384;

namespace {
struct Buff {
    Buff* next;
    size_t used;                 // bytes of output in data
    char data[BUFF_CHUNK + 1];   // the output and a terminator behind it
};
}  // namespace

static Buff* buff_first = nullptr;
static Buff* buff_last = nullptr;
static size_t buff_total = 0;

void clear_buff() {
    for (Buff* b = buff_first; b;) {
        Buff* next = b->next;
        free(b);
        b = next;
    }
    buff_first = buff_last = nullptr;
    buff_total = 0;
}

void store_buff(const char* chunk, size_t used) {
    while (used > 0) {
        size_t n = used < BUFF_CHUNK ? used : BUFF_CHUNK;
        auto* b = static_cast<Buff*>(my_malloc(sizeof(Buff)));
        b->next = nullptr;
        b->used = n;
        memcpy(b->data, chunk, n);
        b->data[n] = '\0';
        if (buff_last)
            buff_last->next = b;
        else
            buff_first = b;
        buff_last = b;
        buff_total += n;
        chunk += n;
        used -= n;
    }
}

char* recall_buff() {
    auto* text = static_cast<char*>(my_malloc(buff_total + 1));
    size_t at = 0;
    for (Buff* b = buff_first; b; b = b->next) {
        memcpy(text + at, b->data, b->used);
        at += b->used;
    }
    text[at] = '\0';
    clear_buff();
    // A NUL byte in the output ends the string: keep no dead tail.
    size_t len = strlen(text);
    if (len + 4096 < at) text = static_cast<char*>(my_realloc(text, len + 1));
    return text;
}

// ---- shell commands

char* do_system(const char* command) {
    clear_buff();
    fflush(stdout);  // what the program printed comes before the command's own output
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr) {
        errorf(ERROR, M_COULDNT_EXECUTE, command);
        return nullptr;
    }
    char chunk[BUFF_CHUNK];
    for (;;) {
        size_t got = fread(chunk, 1, sizeof chunk, pipe);
        if (got) store_buff(chunk, got);
        if (got == sizeof chunk) continue;
        if (ferror(pipe) && errno == EINTR) {
            clearerr(pipe);
            continue;
        }
        break;  // end of the output (or a read error: keep what came)
    }
    pclose(pipe);
    return recall_buff();
}

int do_system2(const char* command) {
    fflush(stdout);
    // The command gets the terminal as the shell left it.
    if (screen_to_shell) screen_to_shell();
    int status = system(command);
    if (screen_to_program) screen_to_program();
    return status;
}

// ---- date and time

static const char* const weekday_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static struct tm local_now(time_t* now) {
    *now = time(nullptr);
    struct tm t = {};
    localtime_r(now, &t);
    return t;
}

// The names are those of the C locale whatever locale the GUI library sets.
char* date_text() {
    time_t now;
    struct tm t = local_now(&now);
    int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
    int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
    char text[100];
    snprintf(text, sizeof text, "%d-%02d-%02d-%d-%s-%s", wday, mon + 1, t.tm_mday,
             t.tm_year + 1900, weekday_names[wday], month_names[mon]);
    return my_strdup(text);
}

char* time_text() {
    time_t now;
    struct tm t = local_now(&now);
    char text[100];
    snprintf(text, sizeof text, "%02d-%02d-%02d-%ld", t.tm_hour, t.tm_min, t.tm_sec,
             static_cast<long>(now - get_compilation_start()));
    return my_strdup(text);
}

// ---- the dispatcher's system functions

bool system_function(int code, StackEntry* const* args) {
    const char* command;
    switch (code) {
    case FN_DATE:
        push_string(date_text());
        return true;
    case FN_TIME:
        push_string(time_text());
        return true;
    case FN_SYSTEM_STR:
        if (!string_arg(args[0], &command)) return true;
        if (char* output = do_system(command)) push_string(output);
        return true;
    case FN_SYSTEM:
        if (!string_arg(args[0], &command)) return true;
        push_number(do_system2(command));
        return true;
    default:
        return false;
    }
}

// ---- WAIT and the bell

// Longest pause honoured (about 31 years): keeps the conversion to the
// timeout defined for huge and infinite arguments.
static constexpr double MAX_WAIT = 1e9;

void mywait() {
    double seconds = pop(STACK_NUMBER)->value;
    if (!(seconds > 0)) seconds = 0;  // negative and NaN: no pause
    if (seconds > MAX_WAIT) seconds = MAX_WAIT;
    double whole = std::floor(seconds);
    struct timeval timeout;
    timeout.tv_sec = static_cast<time_t>(whole);
    // Rounded up: the pause is never shorter than asked.
    timeout.tv_usec = static_cast<suseconds_t>(maths::ceil((seconds - whole) * 1e6));
    if (timeout.tv_usec >= 1000000) {
        ++timeout.tv_sec;
        timeout.tv_usec -= 1000000;
    }
    // No descriptors: the pause is tied to no input. After a signal Linux
    // leaves the remaining time in the timeout, so the pause goes on.
    while (select(0, nullptr, nullptr, nullptr, &timeout) < 0 && errno == EINTR) {
    }
}

void bell() {
    fputc('\a', stdout);
    fflush(stdout);
}
