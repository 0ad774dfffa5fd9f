// DATA, READ and RESTORE over the chain of DATA records.
#include "io/data.h"

#include <cstdlib>

#include "frontend/frontend.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/symbol.h"

Command* lastdata = nullptr;

void link_data(Command* cmd) {
    if (lastdata) lastdata->next_linked = cmd;
    cmd->next_linked = nullptr;
    lastdata = cmd;
}

// The first DATA record at or after cmd in program order, or the end
// sentinel: records that COMPILE appends later are then still found.
static Command* data_from(Command* cmd) {
    while (cmd != cmdhead && cmd->type != CommandType::DATA) cmd = cmd->next;
    return cmd;
}

void readdata(Command* cmd) {
    LibraryFile* lib = cmd->library;
    Command* item = lib ? lib->data_pointer : nullptr;
    // A RESTORE target that is no DATA record (a label with no DATA after it
    // when it was resolved, or the old end of a list that COMPILE has grown
    // since) is followed in program order, never along another chain.
    if (item && item->type != CommandType::DATA) item = data_from(item);
    while (item && item != cmdhead && item->library != lib) item = item->next_linked;
    if (lib) lib->data_pointer = item;
    if (!item || item == cmdhead) {
        errorf(ERROR, M_OUT_OF_DATA);
        return;
    }
    if (item->int_arg2 != cmd->int_arg2) {
        errorf(ERROR, M_DATA_TYPE_MISMATCH);
        return;
    }
    if (item->int_arg2 == 's') {
        const char* text = static_cast<const char*>(item->payload);
        push_string_copy(text ? text : "");
    } else {
        push_number(item->payload ? *static_cast<const double*>(item->payload) : 0.0);
    }
    lib->data_pointer = item->next_linked;
}

void restore(Command* cmd) {
    LibraryFile* lib = cmd->library;
    if (cmd->type == CommandType::QRESTORE) {
        if (lib) lib->data_pointer = static_cast<Command*>(cmd->payload);
        return;
    }
    const char* label = static_cast<const char*>(cmd->payload);
    Command* target;
    if (label && *label) {
        target = search_label(label, 4 | 8);
        if (!target) {
            errorf(ERROR, M_CANT_FIND, "label", strip(label), "");
            return;
        }
        // The next READ starts at the first item written after the label.
        if (lastdata) target = data_from(target);
    } else {
        target = lib ? lib->first_data : nullptr;
    }
    if (lib) lib->data_pointer = target;
    free(cmd->payload);  // the label's name, not needed once its target is known
    cmd->payload = target;
    cmd->type = CommandType::QRESTORE;
}
