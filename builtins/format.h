// Numbers to text and back: STR$ with and without a format, the shared
// formatter of STR$ and PRINT ... USING, and base-16 and base-2 digits.
#pragma once
#include <string>

struct StackEntry;

// The formatting functions of the FUNCTION dispatcher: STR$ (all three
// forms), HEX$, BIN$ and DEC (both forms). Same contract as string_function:
// args[0] is the first argument as written; one result is pushed, or an
// ERROR reported and nothing pushed; false, touching nothing, for a code
// that is not one of these.
bool format_function(int code, StackEntry* const* args);

// Formats value by format into out (its old contents are replaced). The
// format is either a restricted printf format ("%" flags, then width and/or
// precision and one of f e E g G) or a picture of "#" digits with grouping
// commas and at most one "." (a picture too small for the value gives the
// picture itself). If separators has two or more characters, the first
// replaces the commas and the second the point of a picture result; it may
// be null. Returns false, leaving out empty, if the format is refused.
bool myformat(std::string& out, double value, const char* format, const char* separators);

// HEX$ (base 16) and BIN$ (base 2): lower-case digits of the floor of the
// magnitude, "-" in front for a negative value. New string.
char* dec2other(double value, int base);

// DEC: the value of a base-2 or base-16 digit string (no sign, no prefix,
// either case). Reports the ERROR of a bad base or digit and sets *ok false.
double other2dec(const char* text, int base, bool* ok);
