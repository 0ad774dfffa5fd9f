// The command list: appending records while compiling.
#include "interpreter/command.h"

#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"

const char* const explanation[COMMAND_TYPE_COUNT] = {
#define X(id, text) text,
#include "interpreter/commands.def"
#undef X
};

Command* cmdroot = nullptr;
Command* cmdhead = nullptr;
Command* lastcmd = nullptr;
Command* current = nullptr;
int commandcount = 0;
Command* lastref = nullptr;
Command* firstref = nullptr;

// Records are carved out of large blocks: they must keep their address for
// the whole run, and a block keeps neighbours close in memory.
static Command* new_record() {
    static Command* block = nullptr;
    static int left = 0;
    if (left == 0) {
        constexpr int per_block = 1024;
        block = static_cast<Command*>(my_calloc(per_block, sizeof(Command)));
        left = per_block;
    }
    --left;
    return block++;
}

void init_commands() {
    cmdroot = cmdhead = new_record();
    lastcmd = nullptr;
    commandcount = 0;
    lastref = firstref = nullptr;
}

Command* add_command(CommandType type, const char* name) {
    if (infolevel >= DEBUG) std_diag("creating", type, name);
    Command* cmd = cmdhead;
    cmd->type = type;
    cmd->line = yylineno;
    cmd->library = currlib;
    cmd->serial = commandcount++;
    cmd->name = (name && *name) ? my_strdup(name) : nullptr;
    cmd->payload = nullptr;
    cmd->cached_target = nullptr;
    cmd->next_linked = nullptr;
    cmd->switch_id = get_switch_id();
    // The spare may have served as the end sentinel of a run already.
    cmd->op = 0;
    cmd->fnext = nullptr;
    if (currlib && !currlib->first_data && type == CommandType::DATA) {
        currlib->first_data = currlib->data_pointer = cmd;
    }
    if (name) {
        if (lastref) {
            lastref->next_named = cmd;
            ++fast_rewrites;  // what was collected from the chain misses cmd
        }
        lastref = cmd;
    }
    Command* spare = new_record();
    spare->prev = cmd;
    cmd->next = spare;
    lastcmd = cmd;
    cmdhead = spare;
    return cmd;
}

void not_implemented(Command* cmd) {
    uint32_t t = static_cast<uint32_t>(cmd->type);
    const char* after = t + 1 < COMMAND_TYPE_COUNT ? explanation[t + 1] : "???";
    errorf(ERROR, M_NOT_IMPLEMENTED, t < COMMAND_TYPE_COUNT ? explanation[t] : "???", static_cast<int>(t), after);
}

uint64_t fast_rewrites = 0;  // 64 bits: never wraps, so a stale stamp never matches

void reset_fast(Command* cmd) {
    ++fast_rewrites;
    Command* c = cmd;
    for (int i = 0; c && i < 4; ++i, c = c->prev) c->op = 0;
    // An array access fuses with its PUSHFREE and all its indices, up to ten.
    if (cmd->type == CommandType::DOARRAY) {
        for (int i = 0; c && i < 8; ++i, c = c->prev) {
            c->op = 0;
            if (c->type == CommandType::PUSHFREE) break;
        }
    }
}
