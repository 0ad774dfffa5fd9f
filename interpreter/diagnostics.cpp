// The one reporting routine and the traces and dumps built on it.
#include "interpreter/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "io/stream.h"

// Turns a level and a message into a report on stderr and, for errors, into the end of the run.
// error, errorf and errorf_with_line lead to error_with_line, and the traces and dumps are built
// from calls to these. A smaller level is more severe: infolevel is the largest level still shown,
// errorlevel the smallest seen so far. A level of ERROR or below moves program_state to 4, and
// FATAL leaves through end_it. Locations depend on program_state, so it must be current when a
// report is made.
int infolevel = WARNING;
int errorlevel = DEBUG;
int debug_count = 0, note_count = 0, warning_count = 0, error_count = 0;
int bison_trace = 0;

void (*screen_to_shell)() = nullptr;
void (*screen_to_program)() = nullptr;

// Indexed by level, so the order has to follow the values of the level constants.
static const char* const level_prefix[] = {"---Fatal", "---Error", "---Info", "---Dump",
                                           "---Warning", "---Note", "---Debug"};

// Location memory: consecutive reports about one line show it only once.
static bool no_location_yet = true;
static int last_location_line = 0;

// Restarts the tallies and the worst level seen; infolevel and the location memory keep their
// values.
void init_diagnostics() {
    errorlevel = DEBUG;
    debug_count = note_count = warning_count = error_count = 0;
}

// The file and line a report concerns; false when there is none.
static bool report_location(const char** path, int* line) {
    // In state 2 the position comes from the source being compiled, in state 3 from the record
    // being executed. In other states a report carries no location.
    if (program_state == 2) {
        if (!currlib) return false;
        *path = currlib->path;
        *line = yylineno;
        return true;
    }
    if (program_state == 3 && current && current->line > 0 && current->library) {
        *path = current->library->path;
        *line = current->line;
        return true;
    }
    return false;
}

// Called only for reports that are shown, so suppressed ones are not tallied. FATAL and the info
// and dump levels have no counter.
static void count(int level) {
    switch (level) {
        case ERROR: ++error_count; break;
        case WARNING: ++warning_count; break;
        case NOTE: ++note_count; break;
        case DEBUG: ++debug_count; break;
        default: break;
    }
}

void error_with_line(int level, const char* message, int line) {
    bool written = false;
    if (level <= infolevel) {
        // What the program printed comes first, wherever both go.
        flush_output();
        if (screen_to_shell) screen_to_shell();
        std::string text = level_prefix[level < 0 ? 0 : level > DEBUG ? DEBUG : level];
        count(level);
        const char* path = nullptr;
        int where = 0;
        if (line >= 0 && report_location(&path, &where)) {
            if (no_location_yet || where != last_location_line) {
                char buffer[32];
                snprintf(buffer, sizeof buffer, ", line %d", where);
                text += " in ";
                text += path;
                text += buffer;
            }
            last_location_line = where;
            no_location_yet = false;
        }
        text += ": ";
        text += message;
        text += '\n';
        fputs(text.c_str(), stderr);
        written = true;
        // This must come before program_state changes below, since the call dump is meant for
        // state 3 only. dump_sub reports at DUMP, which is above ERROR, so the nested calls do not
        // start another dump.
        if (program_state == 3 && level <= ERROR) dump_sub(1);
    }
    // Done for hidden reports too, so errorlevel also reflects what infolevel kept from the
    // screen.
    if (level < errorlevel) errorlevel = level;
    if (level <= ERROR) {
        program_state = 4;
        endreason = 1;
        exitcode = 1;
    }
    if (level == FATAL) {
        fputs(M_IMMEDIATE_EXIT, stderr);
        end_it();
    }
    if (written && screen_to_program) screen_to_program();
}

void error(int level, const char* message) { error_with_line(level, message, 0); }

static std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf uses up its argument list, so it works on a copy and args stays fresh
    // for a second pass. A result of 511 characters fits in small with its terminator; at 512 or
    // more the text is formatted again into a string of exactly that length.
    va_copy(copy, args);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
    std::string text(static_cast<size_t>(n), '\0');
    vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void errorf(int level, const char* format, ...) {
    // Neither shown nor worse than before, and no stop: nothing to do.
    if (level > ERROR && level > infolevel && level >= errorlevel) return;
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    error(level, text.c_str());
}

void errorf_with_line(int level, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    error_with_line(level, text.c_str(), line);
}

const char* my_strerror(int code) { return strerror(code); }

// One stack entry as the command trace shows it.
static void describe_entry(const StackEntry* e, std::string& out) {
    char buffer[64];
    switch (e->kind) {
        case STACK_GOTO: out += "goto"; break;
        case STACK_STRING: out += '\''; out += e->text ? e->text : ""; out += '\''; break;
        case STACK_STRARRAYREF:
        case STACK_NUMARRAYREF:
            out += e->text ? e->text : "ARRAY";
            out += "()";
            break;
        case STACK_NUMBER: snprintf(buffer, sizeof buffer, "%g", e->value); out += buffer; break;
        case STACK_LABEL: out += "label"; break;
        case STACK_RETADD: out += "retadd"; break;
        case STACK_RETADDCALL: out += "retaddcall"; break;
        case STACK_FREE: out += "free"; break;
        case STACK_ROOT: out += "root"; break;
        case STACK_SWITCH_MARK: out += "switch_mark"; break;
        case STACK_SWITCH_STRING: out += "switch_string"; break;
        case STACK_SWITCH_NUMBER: out += "switch_number"; break;
        default: out += "unknown"; break;
    }
}

void std_diag(const char* action, CommandType type, const char* name) {
    if (infolevel < DEBUG) return;
    uint32_t t = static_cast<uint32_t>(type);
    std::string text = action;
    if (t >= static_cast<uint32_t>(COMMAND_TYPE_COUNT)) {
        text += " Illegal " + std::to_string(t) + " ";
    } else {
        text += " '";
        text += explanation[t];
        text += "' ";
        if (name) {
            text += '(';
            text += name;
            text += ") ";
        }
    }
    // Lists entries from the one below stackhead downwards, stopping before stackroot. Five are
    // described and the rest counted: seven entries end in ";+2".
    if (stackroot && stackhead && stackhead != stackroot && stackhead->below && stackhead->below != stackroot) {
        text += "t[";
        int shown = 0, more = 0;
        for (StackEntry* e = stackhead->below; e && e != stackroot; e = e->below) {
            if (shown < 5) {
                if (shown) text += ',';
                describe_entry(e, text);
                ++shown;
            } else {
                ++more;
            }
        }
        if (more) text += ";+" + std::to_string(more);
        text += "]b";
    }
    error(DEBUG, text.c_str());
}

void dump_sub(int only_calls) {
    if (!only_calls) error(DUMP, M_EXECUTING_IN);
    if (stackhead) {
        for (StackEntry* e = stackhead->below; e; e = e->below) {
            if (e->kind != STACK_RETADDCALL || !e->command) continue;
            const Command* call = e->command;
            if (call->type != CommandType::CALL && call->type != CommandType::QCALL) continue;
            const char* name = call->payload ? static_cast<const char*>(call->payload) : "";
            // Drops everything up to the first dot, so a payload "main.foo" is shown as "foo".
            const char* dot = strchr(name, '.');
            errorf(DUMP, M_SUB_CALLED_IN, dot ? dot + 1 : name,
                   call->library ? call->library->path : "", call->line);
        }
    }
    if (!only_calls) error(DUMP, M_MAIN_PROGRAM);
}

void dump_sym() {
    error(DUMP, M_HEAD_OF_SYMBOLS);
    static const char* const kind_word[] = {" STRING:", " NUMBER:", " FREE:", " ARRAY:"};
    for (SymbolList* list = symhead; list; list = list->older) {
        std::string line;
        for (Symbol* s = list->first; s; s = s->next) {
            line += (s->type >= 0 && s->type <= 3) ? kind_word[s->type] : " ???:";
            line += s->name ? s->name : "";
        }
        error(DUMP, line.c_str());
    }
    error(DUMP, M_ROOT_OF_SYMBOLS);
}

void report_missing(int level, const char* message) {
    // Past this test at least one count is nonzero, so the final else can only mean an open loop
    // of the last kind. Just one is named: with both an IF and a FOR open, the IF.
    if (!missing_endif && !missing_next && !missing_wend && !missing_until && !missing_loop) return;
    error(level, message);
    if (missing_endif) errorf(level, M_OPEN_IF, missing_endif_line);
    else if (missing_next) errorf(level, M_OPEN_FOR, missing_next_line);
    else if (missing_wend) errorf(level, M_OPEN_WHILE, missing_wend_line);
    else if (missing_until) errorf(level, M_OPEN_REPEAT, missing_until_line);
    else errorf(level, M_OPEN_DO, missing_loop_line);
}

void do_error(Command* cmd) {
    // Copies the line and library of the nearest call into cmd, so that when cmd is the current
    // record the report points to the caller. Without a call on the stack, cmd keeps its own
    // position.
    for (StackEntry* e = stackhead->below; e; e = e->below) {
        if (e->kind == STACK_RETADDCALL && e->command) {
            cmd->line = e->command->line;
            cmd->library = e->command->library;
            break;
        }
    }
    StackEntry* message = pop(STACK_STRING);
    error(ERROR, message->text ? message->text : "");
}
