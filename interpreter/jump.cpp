// Labels, jumps and subroutines: the label chain, the jump handler with its
// quick forms, the calling convention and the returns.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/symbol.h"

using C = CommandType;

Command* labelroot = nullptr;
Command* labelhead = nullptr;

// Subroutines exported by a library are reachable from the main program
// under this prefix.
static const char MAIN_PREFIX[] = "main";
static constexpr size_t MAIN_PREFIX_LENGTH = sizeof MAIN_PREFIX - 1;

// Every named record of the label chain by its name, so that neither the
// duplicate check of a new label nor the first run of a jump walks the chain.
// Names are unique (the duplicate check keeps them so); the keys point into
// the records' payloads, which live for the whole run.
static std::unordered_map<std::string_view, Command*>& label_index() {
    static std::unordered_map<std::string_view, Command*> index;
    return index;
}

static void link_label(Command* cmd) {
    if (labelhead) labelhead->next_linked = cmd;
    else {
        label_index().clear();  // a chain started afresh has no names yet
        labelroot = cmd;
    }
    labelhead = cmd;
    if (cmd->payload) label_index().emplace(static_cast<const char*>(cmd->payload), cmd);
}

// The part of a qualified name from its first "." on ("" if it has none, so
// that the alias is then "main" plus nothing and matches no real name).
static const char* from_first_dot(const char* name) {
    const char* dot = strchr(name, '.');
    return dot ? dot : "";
}

static Command* search_chain(const char* name, int flags, long length);

static Command* find_main_alias(const char* dotpart) {
    std::string alias = std::string(MAIN_PREFIX) + dotpart;
    return search_chain(alias.c_str(), 2, -1);
}

// The record named by the first length bytes of name (length < 0: all of
// it), if its kind is one the flags ask for.
static Command* search_chain(const char* name, int flags, long length) {
    if (!labelroot) return nullptr;
    std::string_view key = length < 0 ? std::string_view(name) : std::string_view(name, static_cast<size_t>(length));
    auto found = label_index().find(key);
    if (found == label_index().end()) return nullptr;
    Command* c = found->second;
    switch (c->type) {
        case C::USER_FUNCTION: return (flags & 1) ? c : nullptr;
        case C::cSUBLINK: return (flags & 2) ? c->next : nullptr;
        case C::LABEL: return (flags & 4) ? c : nullptr;
        default: return nullptr;
    }
}

Command* search_label(const char* name, int flags) {
    if (!name) return nullptr;
    if (!(flags & 8)) return search_chain(name, flags, -1);
    // Flag 8 alone means a label, as RESTORE asks for it.
    int kinds = (flags & 7) ? (flags & 7) : 4;
    // A data label of the subroutine itself keeps its full name; one of the
    // main program is found by the part before "@".
    if (Command* exact = search_chain(name, kinds, -1)) return exact;
    const char* at = strchr(name, '@');
    if (!at) return nullptr;
    return search_chain(name, kinds, at - name);
}

void create_label(const char* name, CommandType type) {
    if (search_label(name, 1 | 2 | 4)) {
        errorf(ERROR, M_DUPLICATE, type == C::LABEL ? "label" : "subroutine", strip(name));
        return;
    }
    Command* cmd = add_command(type, nullptr);
    cmd->payload = my_strdup(name);
    link_label(cmd);
}

void create_sublink(const char* name) {
    if (!inlib) return;
    const char* dotpart = from_first_dot(name);
    size_t length = MAIN_PREFIX_LENGTH + strlen(dotpart);
    char* alias = static_cast<char*>(my_malloc(length + 1));
    memcpy(alias, MAIN_PREFIX, MAIN_PREFIX_LENGTH);
    memcpy(alias + MAIN_PREFIX_LENGTH, dotpart, strlen(dotpart) + 1);
    if (search_label(alias, 1 | 2 | 4)) {
        errorf(ERROR, M_DUPLICATE_SUB, strip(alias));
        free(alias);
        return;
    }
    Command* cmd = add_command(C::cSUBLINK, nullptr);
    cmd->payload = alias;
    link_label(cmd);
}

static void create_named_jump(CommandType type, const char* name) {
    Command* cmd = add_command(type, nullptr);
    cmd->payload = my_strdup(name ? name : "");
}

void create_goto(const char* name) { create_named_jump(C::GOTO, name); }
void create_gosub(const char* name) { create_named_jump(C::GOSUB, name); }
void create_call(const char* name) { create_named_jump(C::CALL, name); }

void create_endfunction() { link_label(add_command(C::END_FUNCTION, nullptr)); }

void create_retval(int supplied, int expected) {
    Command* cmd = add_command(C::RETVAL, nullptr);
    cmd->int_arg = supplied;
    cmd->int_arg2 = expected;
}

// A GOTO may neither enter, leave nor cross a SWITCH: the switch keeps its
// value on the stack, which the jump would leave behind or miss.
static bool switch_jump_allowed(const Command* from, const Command* to) {
    if (from->switch_id == to->switch_id) return true;
    if (!from->switch_id) errorf(ERROR, M_JUMP_INTO_SWITCH);
    else if (!to->switch_id) errorf(ERROR, M_JUMP_OUT_OF_SWITCH);
    else errorf(ERROR, M_JUMP_BETWEEN_SWITCHES);
    return false;
}

// First execution of GOTO, GOSUB or CALL: find the target by name.
static Command* resolve(Command* cmd) {
    // FUNCTION_OR_ARRAY has found the subroutine already.
    if (cmd->cached_target) return cmd->cached_target;
    const char* name = static_cast<const char*>(cmd->payload);
    if (!name) name = "";
    Command* target = search_label(name, 1 | 2 | 4);
    // An exported subroutine called from inside a library.
    if (!target && cmd->type == C::CALL && strchr(name, '.')) target = find_main_alias(from_first_dot(name));
    if (!target) {
        errorf(ERROR, M_CANT_FIND, cmd->type == C::CALL ? "subroutine" : "label", strip(name),
               strchr(name, '@') ? M_NOT_IN_THIS_SUB : "");
    }
    return target;
}

void jump(Command* cmd) {
    CommandType type = cmd->type;
    if (type == C::QGOTO) {
        current = cmd->cached_target;
        return;
    }
    if (type == C::GOSUB || type == C::QGOSUB) {
        StackEntry* ret = quick_push();
        ret->kind = STACK_RETADD;
        ret->command = cmd;
    } else if (type == C::CALL || type == C::QCALL) {
        StackEntry* ret = quick_push();
        ret->kind = STACK_RETADDCALL;
        ret->command = cmd;
        reshufflestack(ret);
    }
    if (type == C::QGOSUB || type == C::QCALL) {
        current = cmd->cached_target;
        return;
    }
    Command* target = resolve(cmd);
    if (!target) return;
    current = target;
    cmd->cached_target = target;
    cmd->type = type == C::GOTO ? C::QGOTO : type == C::GOSUB ? C::QGOSUB : C::QCALL;
    reset_fast(cmd);
    // Checked once, after the move: a refused jump is reported at its target.
    if (type == C::GOTO) switch_jump_allowed(cmd, target);
}

void reshufflestack(StackEntry* ret) {
    StackEntry* marker = ret->below;
    int n = 0;
    while (marker && marker->kind != STACK_FREE && marker->kind != STACK_ROOT) {
        marker = marker->below;
        ++n;
    }
    // Without an argument-list marker there is nothing to reorder.
    if (!marker || marker->kind != STACK_FREE || ret != stackhead->below) return;

    // Take the return entry off the top and put it right below the marker.
    StackEntry* top = ret->below;
    top->above = stackhead;
    stackhead->below = top;
    ret->below = marker->below;
    ret->above = marker;
    marker->below->above = ret;
    marker->below = ret;

    // Reverse the arguments, so that the first one ends up on top.
    StackEntry* low = marker->above;
    StackEntry* high = stackhead->below;
    for (int i = 0; i < n / 2; ++i) {
        swap_entries(low, high);
        low = low->above;
        high = high->below;
    }
}

void myreturn(Command* cmd) {
    bool from_sub = cmd->type == C::RET_FROM_FUN;
    uint32_t wanted = from_sub ? STACK_RETADDCALL : STACK_RETADD;
    // Looked at before popping: a refused return leaves the stack intact, so
    // the report still shows the true call chain.
    StackEntry* top = stackhead != stackroot ? stackhead->below : nullptr;
    if (!top || top->kind != wanted) {
        errorf(ERROR, from_sub ? M_RETURN_WITHOUT_CALL : M_RETURN_WITHOUT_GOSUB);
        return;
    }
    current = quick_pop(static_cast<int>(wanted))->command;
}

static const char* kind_word(int kind) { return kind == 2 ? "a string" : "a number"; }

void retval(Command* cmd) {
    int supplied = cmd->int_arg;
    int expected = cmd->int_arg2;
    if (supplied != expected) {
        if (supplied != 0) {
            errorf(ERROR, M_SUB_RETURNS, kind_word(supplied), kind_word(expected));
            return;
        }
        if (expected == 2) push_string_copy("");
        else quick_push_number(0.0);
    }
    const StackEntry* value = stackhead->below;
    if (infolevel >= DEBUG && value) {
        if (value->kind == STACK_NUMBER) errorf(DEBUG, M_SUB_RETURNS_NUMBER, value->value);
        else if (value->kind == STACK_STRING) errorf(DEBUG, M_SUB_RETURNS_STRING, value->text ? value->text : "");
        else errorf(DEBUG, M_SUB_RETURNS_STRANGE, static_cast<int>(value->kind));
    }
    swap();
}

static bool is_jump(const Command* c) {
    return c->type == C::GOTO || c->type == C::QGOTO || c->type == C::GOSUB || c->type == C::QGOSUB;
}

void skipper() {
    double n = std::trunc(quick_pop(STACK_NUMBER)->value);
    Command* target = current->next;
    // Each target is a jump followed by FINDNOP; the list ends in NOP.
    for (double i = 2; i <= n; ++i) {
        Command* after = target->next ? target->next->next : nullptr;
        if (!after || !is_jump(after)) break;
        target = after;
    }
    current = target;
}

void findnop() {
    Command* cmd = current;
    if (!cmd->cached_target) {
        Command* c = cmd;
        while (c->type != C::NOP && c->next && c->next != cmdhead) c = c->next;
        cmd->cached_target = c;
    }
    current = cmd->cached_target;
}

void function_or_array(Command* cmd) {
    if (Command* sub = search_label(cmd->name, 1 | 2)) {
        errorf(DEBUG, M_CONVERT_TO_FUNCTION);
        cmd->type = C::CALL;
        cmd->payload = cmd->name;
        cmd->name = nullptr;
        // The jump takes this target instead of searching a second time.
        cmd->cached_target = sub;
        reset_fast(cmd);
        return;
    }
    errorf(DEBUG, M_CONVERT_TO_ARRAY);
    cmd->int_arg2 = cmd->type == C::STRINGFUNCTION_OR_ARRAY ? 2 : 0;
    cmd->int_arg = -1;
    cmd->type = C::DOARRAY;
    reset_fast(cmd);
}
