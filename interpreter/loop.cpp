// Conditions, loops, switch, break and continue at run time, and the few
// compile-time helpers the parser uses for them.
#include <cstring>
#include <vector>

#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"

using C = CommandType;

int in_loop = 0;

// ---- compile time

// BREAK_MARK keeps its two deltas in int_arg2, each stored as delta + 2:
// the minor (case) delta in the low four bits, the major (loop or switch)
// delta in the next four.
static int pack_deltas(int minor, int major) { return ((major + 2) & 15) << 4 | ((minor + 2) & 15); }
static int minor_delta(int packed) { return (packed & 15) - 2; }
static int major_delta(int packed) { return ((packed >> 4) & 15) - 2; }

void create_break_mark(int minor, int major) {
    Command* cmd = add_command(C::BREAK_MARK, nullptr);
    cmd->int_arg2 = pack_deltas(minor, major);
    in_loop += major;
}

void create_clean_switch_mark(int keep, int mode) {
    Command* cmd = add_command(C::CLEAN_SWITCH_MARK, nullptr);
    cmd->int_arg = keep;
    cmd->int_arg2 = mode;
}

// Ids of the SWITCH statements open while compiling, innermost last. Ids are
// never reused, so two switches never share one.
static std::vector<int> open_switches;
static int next_switch_id = 1;

void push_switch_id() { open_switches.push_back(next_switch_id++); }

void pop_switch_id() {
    if (!open_switches.empty()) open_switches.pop_back();
}

int get_switch_id() { return open_switches.empty() ? 0 : open_switches.back(); }

// ---- stack helpers

// The top entry as a number, without popping it. A wrong kind is reported by
// pop(), whose substitute is put back on top.
static StackEntry* top_number() {
    StackEntry* top = stackhead->below;
    if (top && top->kind == STACK_NUMBER) return top;
    StackEntry* sub = pop(STACK_NUMBER);
    stackhead = sub->above;
    return sub;
}

// The slots from slot up to old_head have just been popped. push() releases
// the text of plain strings only, so a switch value that NEXT_CASE marked
// gets its plain kind back; its text would leak otherwise.
static void release_marked_strings(StackEntry* slot, StackEntry* old_head) {
    for (; slot && slot != old_head; slot = slot->above) {
        if (slot->kind == STACK_SWITCH_STRING) slot->kind = STACK_STRING;
    }
}

// Pops everything down to and including the nearest switch mark.
static void drop_switch() {
    StackEntry* old_head = stackhead;
    StackEntry* e = stackhead->below;
    while (e && e != stackroot && e->kind != STACK_SWITCH_MARK) e = e->below;
    if (!e || e == stackroot) return;
    stackhead = e;
    release_marked_strings(e, old_head);
}

// ---- conditions

void decide() {
    if (quick_pop(STACK_NUMBER)->value != 0) current = current->next;
}

void logical_shortcut(Command* cmd) {
    double left = top_number()->value;
    bool decided = cmd->type == C::ANDSHORT ? left == 0 : left != 0;
    if (!decided) {
        current = current->next;  // over the GOTO: evaluate the right operand
        return;
    }
    // The AND or OR behind the GOTO sees the left operand twice.
    quick_push_number(left);
    if (infolevel >= DEBUG) errorf(DEBUG, M_SHORTCUT_TAKEN);
}

// ---- FOR

void skiponce(Command* cmd) {
    if (cmd->int_arg2) current = current->next;
    cmd->int_arg2 = 0;
}

void resetskiponce(Command* cmd) {
    if (!cmd->cached_target) {
        for (Command* c = cmd->next; c && c != cmdhead; c = c->next) {
            if (c->type == C::SKIPONCE) {
                cmd->cached_target = c;
                break;
            }
        }
        if (!cmd->cached_target) return;
    }
    cmd->cached_target->int_arg2 = 1;
}

// Stack: step, end, start (top first).
void startfor() {
    const StackEntry* step = stackhead->below;
    const StackEntry* start = step->below->below;
    quick_push_number(start->value - step->value);
}

// Stack: v, step.
void forincrement() {
    StackEntry* v = stackhead->below;
    v->value += v->below->value;
}

// Stack: v, step, end, start; leaves only the verdict, in place of start.
void forcheck() {
    double v = quick_pop(STACK_NUMBER)->value;
    double step = quick_pop(STACK_NUMBER)->value;
    double end = quick_pop(STACK_NUMBER)->value;
    StackEntry* start = top_number();
    double s = start->value;
    bool inside = (s <= v && v <= end && step >= 0) || (end <= v && v <= s && step <= 0);
    start->value = inside ? 1 : 0;
}

// ---- SWITCH

void push_switch_mark() { quick_push()->kind = STACK_SWITCH_MARK; }

void switch_compare() {
    const StackEntry* value = pop(STACK_ANY);
    const StackEntry* subject = stackhead->below;
    double result = 0;
    if (value->kind == STACK_STRING && (subject->kind == STACK_STRING || subject->kind == STACK_SWITCH_STRING)) {
        result = subject->kind == STACK_SWITCH_STRING ||
                 strcmp(subject->text ? subject->text : "", value->text ? value->text : "") == 0;
    } else if (value->kind == STACK_NUMBER &&
               (subject->kind == STACK_NUMBER || subject->kind == STACK_SWITCH_NUMBER)) {
        result = subject->kind == STACK_SWITCH_NUMBER || subject->value == value->value;
    } else {
        errorf(ERROR, M_MIXED_SWITCH);
    }
    quick_push_number(result);
}

// A case body has run: every later case test succeeds (fall-through).
void next_case() {
    StackEntry* subject = stackhead->below;
    if (!subject || subject == stackroot) return;
    bool is_string = subject->kind == STACK_STRING || subject->kind == STACK_SWITCH_STRING;
    subject->kind = is_string ? STACK_SWITCH_STRING : STACK_SWITCH_NUMBER;
}

void clean_switch_mark(Command* cmd) {
    if (stackhead == stackroot) return;
    StackEntry* old_head = stackhead;
    // The kept entries sit above first_removed.
    StackEntry* first_removed = stackhead->below;
    for (int i = 0; i < cmd->int_arg; ++i) {
        if (!first_removed || first_removed == stackroot) return;
        first_removed = first_removed->below;
    }
    StackEntry* kept = first_removed ? first_removed->above : stackhead;

    // dest: the lowest slot that is emptied.
    StackEntry* dest = nullptr;
    if (cmd->int_arg2 == 0) {
        StackEntry* e = first_removed;
        while (e && e != stackroot && e->kind != STACK_SWITCH_MARK) e = e->below;
        dest = (e && e != stackroot) ? e : stackroot->above;
    } else {
        // A gosub RETURN inside a SWITCH cleans down to its own return
        // address; a subroutine return down to the subroutine's.
        uint32_t wanted = cmd->next && cmd->next->type == C::RETURN ? STACK_RETADD : STACK_RETADDCALL;
        StackEntry* e = first_removed;
        while (e && e != stackroot && e->kind != wanted) e = e->below;
        dest = (e && e != stackroot) ? e->above : stackroot->above;
    }
    if (!dest) return;

    // Move the kept entries down onto dest; what was removed ends up above
    // the new head, where the next pushes recycle it.
    for (int i = 0; i < cmd->int_arg; ++i) {
        swap_entries(dest, kept);
        dest = dest->above;
        kept = kept->above;
    }
    stackhead = dest;
    release_marked_strings(dest, old_head);
}

// ---- BREAK and CONTINUE

// BREAK n keeps n in int_arg2 (0 for a plain BREAK, which leaves one level).
// A BREAK that leaves enclosing switches drops their values each time it
// runs, so it stays a BREAK (target cached, switches in int_arg); every
// other one becomes a QGOTO.
void mybreak(Command* cmd) {
    if (cmd->cached_target) {
        for (int i = 0; i < cmd->int_arg; ++i) drop_switch();
        current = cmd->cached_target;
        return;
    }
    int major = cmd->type == C::BREAK ? (cmd->int_arg2 > 1 ? cmd->int_arg2 : 1) : 0;
    int total = 0;
    int opened = 0, left = 0;  // switches started after the BREAK; switches it leaves
    Command* c = cmd;
    for (;; c = c->next) {
        if (!c || c == cmdhead) {
            errorf(FATAL, M_BREAK_LEFT_PROGRAM);
            return;
        }
        if (c->type == C::BREAK_HERE && major == 0 && total == 0) break;
        if (c->type == C::BREAK_MARK) {
            int dminor = minor_delta(c->int_arg2);
            int dmajor = major_delta(c->int_arg2);
            if (major == 0) total += dminor;
            major += dmajor;
            if (infolevel >= DEBUG) errorf(DEBUG, M_SEARCHING_BREAK_MARK, dminor, dmajor, total, major);
        } else if (c->type == C::PUSH_SWITCH_MARK) {
            ++opened;
        } else if (c->type == C::CLEAN_SWITCH_MARK && c->int_arg2 == 0) {
            if (opened > 0) --opened;
            else ++left;
        }
    }
    if (left > 0) {
        cmd->cached_target = c;
        cmd->int_arg = left;
        mybreak(cmd);
        return;
    }
    cmd->type = C::QGOTO;
    cmd->cached_target = c;
    reset_fast(cmd);
    current = c;
    errorf(DEBUG, M_BREAK_TO_QGOTO);
}

// Searches backward for the CONTINUE_HERE of the innermost loop. Loop and
// switch starts raise the level, their ends lower it. The start of a switch
// that encloses the CONTINUE does not count (its CONTINUE_CORRECTION takes
// it back); a switch that is already closed is passed like a closed loop.
// Returns the target and the number of enclosing switches left.
static Command* find_continue_target(Command* cmd, int* switches) {
    int level = -1;
    *switches = 0;
    for (Command* c = cmd; c; c = c->prev) {
        if (c->type == C::CONTINUE_HERE && level == 0) return c;
        if (c->type == C::BREAK_MARK) {
            level += major_delta(c->int_arg2);
        } else if (c->type == C::CONTINUE_CORRECTION && level == -1) {
            --level;
            ++*switches;
        }
    }
    return nullptr;
}

void mycontinue(Command* cmd) {
    if (!cmd->cached_target) {
        int switches = 0;
        Command* target = find_continue_target(cmd, &switches);
        if (!target) {
            errorf(FATAL, M_CONTINUE_LEFT_PROGRAM);
            return;
        }
        cmd->cached_target = target;
        cmd->int_arg = switches;
        if (switches == 0) {
            cmd->type = C::QGOTO;
            reset_fast(cmd);
            errorf(DEBUG, M_CONTINUE_TO_QGOTO);
        }
    }
    // Leaving switches: their values would otherwise pile up on the stack
    // with every pass of the loop.
    for (int i = 0; i < cmd->int_arg; ++i) drop_switch();
    current = cmd->cached_target;
}
