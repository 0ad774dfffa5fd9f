// The FUNCTION command: pops the arguments its code asks for, computes the
// result by the code and pushes it.
#include "builtins/function.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "builtins/format.h"
#include "builtins/maths.h"
#include "builtins/strings.h"
#include "builtins/system.h"
#include "gui/bridge/graphic.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "io/peekpoke.h"
#include "io/stream.h"
#include "io/terminal.h"

void create_function(int code) {
    add_command(CommandType::FUNCTION, nullptr)->int_arg = code;
}

void init_random() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void function(Command* cmd, void* app) {
    const int code = cmd->int_arg;

    // Arguments lie in source order, so the last one is on top. The popped
    // entries stay readable until the result is pushed.
    StackEntry* arg[6];
    for (int i = function_arguments(code); i > 0; --i) arg[i - 1] = pop(STACK_STRING_OR_NUMBER);

    double result;
    switch (code) {
    case FN_RAN:   result = num_ran(1); break;
    case FN_SIN:   result = maths::sin(arg[0]->value); break;
    case FN_ASIN:  result = maths::asin(arg[0]->value); break;
    case FN_COS:   result = maths::cos(arg[0]->value); break;
    case FN_ACOS:  result = maths::acos(arg[0]->value); break;
    case FN_TAN:   result = maths::tan(arg[0]->value); break;
    case FN_ATAN:  result = maths::atan(arg[0]->value); break;
    case FN_EXP:   result = maths::exp(arg[0]->value); break;
    case FN_LOG:   result = maths::log(arg[0]->value); break;
    case FN_SQRT:  result = maths::sqrt(arg[0]->value); break;
    case FN_SQR:   result = arg[0]->value * arg[0]->value; break;
    case FN_FRAC:  result = num_frac(arg[0]->value); break;
    case FN_ABS:   result = std::fabs(arg[0]->value); break;
    case FN_SIG:   result = num_sig(arg[0]->value); break;
    case FN_RAN1:  result = num_ran(arg[0]->value); break;
    case FN_INT:   result = num_int(arg[0]->value); break;
    case FN_ATAN2: result = maths::atan2(arg[0]->value, arg[1]->value); break;
    case FN_AND:   result = num_and(arg[0]->value, arg[1]->value); break;
    case FN_OR:    result = num_or(arg[0]->value, arg[1]->value); break;
    case FN_XOR:   result = num_xor(arg[0]->value, arg[1]->value); break;
    case FN_LOG2:  result = num_log(arg[0]->value, arg[1]->value); break;
    case FN_MOD:   result = num_mod(arg[0]->value, arg[1]->value); break;
    case FN_MIN:   result = num_min(arg[0]->value, arg[1]->value); break;
    case FN_MAX:   result = num_max(arg[0]->value, arg[1]->value); break;
    default:
        if (string_function(code, arg) || format_function(code, arg)) return;
        // Whatever the other functions can observe has seen every PRINT item.
        if (output_pending) flush_output();
        if (system_function(code, arg) || io_function(code, arg) || terminal_function(code, arg) ||
            gui_function(code, arg, cmd)) {
            return;
        }
        // Also the band-closing codes, which are never generated.
        errorf(ERROR, M_FUNCTION_NOT_IMPLEMENTED);
        return;
    }
    push_number(result);
}
