// The string functions: substrings and searches, case and trimming, codes
// and characters, wildcard matching, splitting into arrays, taking tokens
// off a variable, and the substring assignments. Strings are bytes and
// positions seen by programs are 1-based byte positions.
#pragma once
#include <cstdint>

struct Command;
struct StackEntry;

// The string functions of the FUNCTION dispatcher: LEN VAL ASC UPPER$
// LOWER$ LTRIM$ RTRIM$ TRIM$ CHR$ LEFT$ RIGHT$ MID$ INSTR RINSTR. args[0] is
// the first argument as written, already popped and still readable. Pushes
// one result, or reports an ERROR and pushes nothing. Returns false, having
// touched nothing, if code is not one of these functions.
bool string_function(int code, StackEntry* const* args);

// INSTR(s$, t$, x): the 1-based position of t in s, searching from x (from
// set; x as given) or from the start (from clear, x ignored); 0 if none.
double string_instr(const char* s, const char* t, int64_t x, bool from);

// Argument checks shared by the built-ins: the text (never null) or the
// number of a popped entry; on the wrong kind the ERROR "expected %s but
// found %s" is reported and false returned.
bool string_arg(const StackEntry* e, const char** text);
bool number_arg(const StackEntry* e, double* value);

// GLOB(string$, pattern$): whole-string match with "?" (one byte) and "*"
// (any run of bytes, also none); every other byte matches itself.
bool do_glob(const char* string, const char* pattern);

// Handlers.
void token(Command* cmd);         // TOKEN, TOKEN2, SPLIT, SPLIT2: pieces into an array, count pushed
void tokenalt(Command* cmd);      // TOKENALT(2), SPLITALT(2): first token off a variable
void changestring(Command* cmd);  // MID$(v, ...) = s$, LEFT$(v, n) = s$, RIGHT$(v, n) = s$
void glob();                      // GLOB: pushes 1 or 0
