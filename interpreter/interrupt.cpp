// ON INTERRUPT BREAK / CONTINUE: what the interrupt signals do to a run.
#include <csignal>
#include <unistd.h>

#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/startup.h"
#include "interpreter/state.h"
#include "io/terminal.h"

static const int interrupt_signals[] = {SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGTERM};

static void signal_handler(int sig) {
    terminal_default_signal(sig);
    if (program_state == 4) {
        terminal_restore();
        _exit(1);
    }
    switch (sig) {
        case SIGHUP: error(FATAL, "received signal HANGUP, cannot proceed."); break;
        case SIGINT: error(FATAL, "keyboard interrupt, cannot proceed."); break;
        case SIGQUIT: error(FATAL, "received signal QUIT, cannot proceed."); break;
        case SIGABRT: error(FATAL, "received signal ABORT, cannot proceed."); break;
        default: break;  // SIGTERM: a second one takes its default effect
    }
}

void create_exception(int flag) { add_command(CommandType::EXCEPTION, nullptr)->int_arg = flag; }

void exception(Command* cmd) {
    for (int sig : interrupt_signals) signal(sig, cmd->int_arg ? signal_handler : SIG_IGN);
}
