// The parser's bookkeeping: generated labels kept on the value stack, the
// open-block counts, the separator between statements and the syntax-error
// report.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "parser.h"

int function_type = 0;
char* current_function = nullptr;
int exported = 0;
int labelcount = 0;
int tileol = 0;

int missing_endif = 0, missing_endif_line = 0;
int missing_next = 0, missing_next_line = 0;
int missing_wend = 0, missing_wend_line = 0;
int missing_until = 0, missing_until_line = 0;
int missing_loop = 0, missing_loop_line = 0;
int missing_endsub = 0, missing_endsub_line = 0;

// ---- generated labels

// "***" and the counter: no user label can be written like this.
static char* new_label_name() {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "***%d", labelcount++);
    return my_strdup(buffer);
}

static void push_name(char* name, StackKind kind) {
    StackEntry* e = push();
    e->kind = kind;
    e->text = name;
}

// Pops a pending name and takes it over from the stack slot.
static char* pop_name(StackKind kind) {
    StackEntry* e = pop(kind);
    char* name = e->text;
    e->text = nullptr;
    return name;
}

void pushlabel() {
    char* name = new_label_name();
    create_goto(name);
    push_name(name, STACK_LABEL);
}

void poplabel() {
    char* name = pop_name(STACK_LABEL);
    create_label(name ? name : "", CommandType::LABEL);
    free(name);
}

void pushgoto() {
    char* name = new_label_name();
    create_label(name, CommandType::LABEL);
    push_name(name, STACK_GOTO);
}

void popgoto() {
    char* name = pop_name(STACK_GOTO);
    create_goto(name ? name : "");
    free(name);
}

void storelabel() { push_name(new_label_name(), STACK_LABEL); }

void matchgoto() {
    StackEntry* top = stackhead->below;
    create_goto(top && top->text ? top->text : "");
}

// ---- open blocks

void open_block(int& count, int& line) {
    ++count;
    line = yylineno;
}

void close_block(int& count) { --count; }

void report_unclosed(int count, int line, const char* message) {
    if (count) errorf(ERROR, message, count, line);
}

// ---- statements

bool at_separator(int value) {
    // Compilation stops at the end of the statement with the first error.
    if (errorlevel <= ERROR) return false;
    if (value >= 0) yylineno += value;
    else switchlib();
    return true;
}

int parse_program() {
    yydebug = bison_trace;
    return yyparse();
}

// "parse error at" and the place: the token read last, quoted up to its
// first unprintable character, or "end of line".
void yyerror(const char* message) {
    std::string text = strcmp(message, "memory exhausted") == 0 ? M_PARSER_STACK_OVERFLOW : M_PARSE_ERROR;
    text += " at ";
    int length = 0;
    const char* token = scanner_token_text(&length);
    if (length <= 0 || *token == '\n') {
        text += "end of line";
    } else {
        text += '"';
        for (int i = 0; i < length; ++i) {
            unsigned char c = static_cast<unsigned char>(token[i]);
            if (!isprint(c)) {
                char hex[8];
                snprintf(hex, sizeof hex, "0x%02x", c);
                text += hex;
                break;
            }
            text += static_cast<char>(c);
        }
        text += '"';
    }
    error(ERROR, text.c_str());
}

