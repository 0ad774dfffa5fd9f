// Code chosen at run time: COMPILE a text, EXECUTE a subroutine by name.
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/startup.h"

// Turns strings into code to run, in two ways. One pops a program text, parses it and closes it
// with an END command. The other looks up a subroutine by a name found below its arguments on the
// stack and redirects current to it, using the library prefix that create_execute stored in the
// command.
void compile() {
    StackEntry* e = pop(STACK_STRING);
    // The parser pushes its pending labels over this slot: keep the text.
    std::string text = e->text ? e->text : "";
    open_string(text.c_str());
    parse_program();
    add_command(CommandType::END, nullptr);
}

// The prefix is fixed when the command is created, so a bare "foo" outside any library becomes
// "main.foo" whatever currlib is later.
void create_execute(int is_string) {
    Command* cmd = add_command(is_string ? CommandType::EXECUTE_STR : CommandType::EXECUTE, nullptr);
    std::string prefix = currlib ? currlib->name : "main";
    prefix += '.';
    cmd->payload = my_strdup(prefix.c_str());
}

void execute(Command* cmd) {
    StackEntry* marker = stackhead->below;
    while (marker && marker->kind != STACK_FREE) marker = marker->below;
    // The name sits directly above the nearest marker; if the marker is itself the top entry, this
    // is stackhead and no name was given.
    StackEntry* name_entry = marker ? marker->above : nullptr;
    if (!name_entry || name_entry == stackhead || name_entry->kind != STACK_STRING) {
        error(ERROR, M_NEED_FUNCTION_NAME);
        return;
    }
    const char* name = name_entry->text ? name_entry->text : "";
    size_t n = strlen(name);
    bool is_string = cmd->type == CommandType::EXECUTE_STR;
    if (is_string && (n == 0 || name[n - 1] != '$')) {
        errorf(ERROR, M_EXPECT_STRING_FUNCTION, name);
        return;
    }
    // An empty name passes here and fails at the label lookup instead.
    if (!is_string && n > 0 && name[n - 1] == '$') {
        errorf(ERROR, M_EXPECT_NUMERIC_FUNCTION, name);
        return;
    }
    // A name that is already qualified is taken as written.
    std::string full = strchr(name, '.') ? std::string(name) : static_cast<const char*>(cmd->payload) + std::string(name);
    // The name's slot becomes the argument-list marker, so numparam counts 2 for "foo", 1, 2. The
    // full name had to be built first, as name points into this text.
    free(name_entry->text);
    name_entry->text = nullptr;
    name_entry->kind = STACK_FREE;
    Command* target = search_label(full.c_str(), 1 | 2);
    if (!target) {
        errorf(ERROR, M_SUB_NOT_DEFINED, full.c_str());
        return;
    }
    StackEntry* ret = push();
    ret->kind = STACK_RETADDCALL;
    // Saved before current is overwritten below.
    ret->command = current;
    reshufflestack(ret);
    current = target;
}
