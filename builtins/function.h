// The built-in function dispatcher: one FUNCTION command per call, the code
// in int_arg tells the function and its argument count.
#pragma once
#include <cstdint>

struct Command;

// Function codes, grouped in bands by argument count. The code closing each
// band (FN_BAND_*) is never generated; the dispatcher only uses it to count
// the arguments. A trailing digit tells overloads apart by argument count.
enum FunctionCode : int {
    // no argument
    FN_RAN = 0, FN_DATE = 1, FN_TIME = 2, FN_MESSAGE = 3, FN_WINDOW_COUNT = 4,
    FN_CLIPBOARD_PASTE = 5,
    FN_BAND_0 = 6,
    // one argument
    FN_INKEY = 7, FN_SIN = 8, FN_ASIN = 9, FN_COS = 10, FN_ACOS = 11, FN_TAN = 12,
    FN_ATAN = 13, FN_SYSTEM_STR = 14, FN_SYSTEM = 15, FN_PEEK = 16, FN_PEEK_STR = 17,
    FN_PEEK_STREAM = 18, FN_TELL = 19, FN_EXP = 20, FN_LOG = 21, FN_LEN = 22,
    FN_STR = 23, FN_SQRT = 24, FN_SQR = 25, FN_FRAC = 26, FN_ABS = 27, FN_SIG = 28,
    FN_RAN1 = 29, FN_INT = 30, FN_VAL = 31, FN_ASC = 32, FN_HEX = 33, FN_BIN = 34,
    FN_DEC = 35, FN_UPPER = 36, FN_LOWER = 37, FN_LTRIM = 38, FN_RTRIM = 39,
    FN_TRIM = 40, FN_CHR = 41, FN_TRANSLATE = 42, FN_FILEPANEL_LOAD = 43,
    FN_FILEPANEL_SAVE = 44, FN_MOUSE_MESSAGE = 45, FN_ISMOUSEIN = 46,
    FN_TEXTCONTROL_GET = 47, FN_KEYBOARD_MESSAGE = 48, FN_COLUMNBOX_COUNT = 49,
    FN_CALENDAR_GET = 50, FN_LISTBOX_COUNT = 51, FN_TREEBOX_COUNT = 52,
    FN_STACKVIEW_GET = 53, FN_SPINCONTROL_GET = 54, FN_DROPBOX_COUNT = 55,
    FN_SLIDER_GET = 56, FN_TEXTEDIT_GET_STR = 57, FN_DRAW_GET_STR = 58,
    FN_TABVIEW_GET = 59,
    FN_BAND_1 = 60,
    // two arguments
    FN_DEC2 = 61, FN_ATAN2 = 62, FN_LEFT = 63, FN_AND = 64, FN_OR = 65, FN_XOR = 66,
    FN_LOG2 = 67, FN_RIGHT = 68, FN_INSTR = 69, FN_RINSTR = 70, FN_STR2 = 71,
    FN_MOD = 72, FN_MIN = 73, FN_MAX = 74, FN_PEEK_STR2 = 75, FN_MID2 = 76,
    FN_FILEPANEL_SAVE2 = 77, FN_WINDOW_GET = 78, FN_LISTBOX_GET = 79,
    FN_TREEBOX_GET = 80, FN_SCROLLBAR_GET = 81, FN_SPLITVIEW_GET = 82,
    FN_DROPBOX_GET = 83, FN_COLORCONTROL_GET = 84, FN_TEXTEDIT_GET = 85,
    FN_DRAW_GET = 86, FN_TEXTEDIT_GET_STR2 = 87, FN_MESSAGE_SEND = 88,
    FN_THREAD_REMOVE = 89, FN_THREAD_GET = 90,
    FN_BAND_2 = 91,
    // three arguments
    FN_MID = 92, FN_INSTR3 = 93, FN_RINSTR3 = 94, FN_STR3 = 95, FN_COLUMNBOX_GET = 96,
    FN_DRAW_GET3 = 97, FN_TEXTEDIT_GET_NUM3 = 98, FN_TEXTEDIT_GET_STR3 = 99,
    FN_PRINTER = 100,
    FN_BAND_3 = 101,
    // four arguments
    FN_GETSCREEN = 102, FN_DRAW_IMAGE = 103, FN_POPUPMENU = 104,
    FN_BAND_4 = 105,
    // five arguments
    FN_ALERT = 106,
    FN_BAND_5 = 107,
    // six arguments
    FN_SVG = 108, FN_DRAW_IMAGE6 = 109,
};

// Number of arguments a function code pops, by its band.
constexpr int function_arguments(int code) {
    return code > FN_BAND_5 ? 6 : code > FN_BAND_4 ? 5 : code > FN_BAND_3 ? 4
         : code > FN_BAND_2 ? 3 : code > FN_BAND_1 ? 2 : code > FN_BAND_0 ? 1 : 0;
}

// Drops the fraction toward zero and gives a 32-bit integer; anything outside
// the 32-bit range (infinities and NaN included) gives INT32_MIN. Every
// number-to-integer conversion of built-ins, streams and GUI arguments goes
// through here, so that none of them is undefined behaviour.
inline int truncate_int(double x) {
    // NaN fails both comparisons.
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int>(x);
    return INT32_MIN;
}

void create_function(int code);
// CHANGESTRING (MID$(v, ...) = s$ and the like): int_arg is the code of the
// matching substring function (FN_MID, FN_MID2, FN_LEFT or FN_RIGHT).
void create_changestring(int code);

// Handler of FUNCTION.
void function(Command* cmd, void* app);

// Seeds the random generator (part of initialize).
void init_random();

// ---- numeric functions (numeric.cpp)
double num_ran(double scale);        // RAN(): scale 1; 0 <= result <= scale
double num_int(double x);            // toward zero, no 32-bit limit
double num_frac(double x);           // x - INT(x)
double num_sig(double x);            // -1, 0 or 1
double num_mod(double a, double b);  // a - INT(a / b) * b; MOD(a, 0) is a
double num_min(double a, double b);
double num_max(double a, double b);
double num_and(double a, double b);  // bitwise on the truncated arguments
double num_or(double a, double b);
double num_xor(double a, double b);
double num_log(double x, double base);
