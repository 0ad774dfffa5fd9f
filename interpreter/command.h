// The compiled program: one doubly linked list of Command records, appended
// only by add_command and walked by run_it.
#pragma once
#include <cstdint>

struct LibraryFile;

enum class CommandType : uint32_t {
#define X(id, text) id,
#include "interpreter/commands.def"
#undef X
};

inline constexpr int COMMAND_TYPE_COUNT = static_cast<int>(CommandType::LAST_COMMAND) + 1;

// Display name of each command kind ("???" for the unnamed ones).
extern const char* const explanation[COMMAND_TYPE_COUNT];

inline const char* explain(CommandType t) { return explanation[static_cast<uint32_t>(t)]; }

struct Command {
    CommandType type;          // what this record does
    int serial;                // commandcount when filled; shown in diagnostics only
    Command* prev;             // previous record; null for the first
    Command* next;             // next record; the last real one points to the sentinel
    void* payload;             // operand that is not a symbol name (label name, literal cell, ...)
    void* cached_ref;          // resolved at first execution: value cell, array symbol, ...
    Command* cached_target;    // resolved jump target
    char* name;                // qualified symbol name, or null
    Command* next_named;       // reference chain of records created with a name
    Command* next_linked;      // label chain, documentation chain or DATA chain
    int int_arg;               // first integer parameter (-1: count at first execution)
    int int_arg2;              // second integer parameter (kind, letter, flag)
    int line;                  // source line when filled
    LibraryFile* library;      // source file compiled when filled
    int switch_id;             // innermost open SWITCH when filled, 0 outside any

    // The fast loop's view of the record (fast.cpp), derived from the fields
    // above the first time the record runs there and derived anew whenever
    // the record or one of the three before it is rewritten (reset_fast).
    uint16_t op;               // fast operation, possibly fused with successors; 0: not derived
    uint16_t plain;            // the record's own operation, for when a fused one does not apply
    int op_arg;                // operator or function code of a fused operation
    Command* fnext;            // next record to execute: next, with markers passed over
    Command* resume;           // record after a fused sequence
    double k;                  // literal operand of a fused operation
    void* op_data;             // owned data of the fast operation (the chain of a CLEARREFS)
    const void* frame_owner;   // variable commands naming a symbol of a frame: the FramePool
    int frame_offset;          // and where the symbol lies in the frame (frame_symbol)
    Command* deferred_from;    // a string function or CONCAT: the PUSHSTRSYM whose copy it can do without
};

// Counts the rewrites of records and the records added to reference
// chains, so that what was derived from them can tell that it is out of
// date.
extern uint64_t fast_rewrites;

// Makes the fast loop derive its operation for cmd anew, and for the
// records before it whose fused operations may have taken cmd's old form.
void reset_fast(Command* cmd);

extern Command* cmdroot;       // first record
extern Command* cmdhead;       // spare record after the last real one: the end sentinel
extern Command* lastcmd;       // record filled last
extern Command* current;       // record being executed
extern int commandcount;       // records filled so far
extern Command* lastref;       // tail of the reference chain
extern Command* firstref;      // head saved at the start of a subroutine definition

// Creates the empty list (cmdroot == cmdhead, the spare record).
void init_commands();

// Fills the spare record with type and a copy of name (null or empty: no
// name) and appends a new spare record. Only while compiling.
Command* add_command(CommandType type, const char* name);

// Reports "not implemented" for a command kind without a handler.
void not_implemented(Command* cmd);
