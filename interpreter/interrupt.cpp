// ON INTERRUPT BREAK / CONTINUE: what the interrupt signals do to a run.
//
// Under BREAK an interrupt ends the run with a fatal report. The report
// cannot be written inside the signal handler: a signal that arrives while
// the interpreter allocates would deadlock in the allocator. So the handler
// only notes the signal and stops the execution loop, which ends after the
// command that was running; the report follows outside the handler. A
// command that waits (INPUT on a terminal, a child process) does not return
// soon: for it a timer, aimed at the interpreter's thread, makes the report
// from a second handler after a short grace time, while the thread waits in
// the system rather than in the allocator.
#include <csignal>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/startup.h"
#include "interpreter/state.h"
#include "io/terminal.h"

static const int interrupt_signals[] = {SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGTERM};

// How long a waiting command may delay the report.
static constexpr long GRACE_NANOSECONDS = 100 * 1000 * 1000;

static volatile sig_atomic_t pending_signal = 0;  // received, not yet reported
static volatile sig_atomic_t reporting = 0;       // the report is being written
static Command* volatile interrupted_at = nullptr;  // the command that was running
static timer_t grace_timer;
static bool have_grace_timer = false;

static const char* interrupt_message(int sig) {
    switch (sig) {
        case SIGHUP: return "received signal HANGUP, cannot proceed.";
        case SIGINT: return "keyboard interrupt, cannot proceed.";
        case SIGQUIT: return "received signal QUIT, cannot proceed.";
        default: return "received signal ABORT, cannot proceed.";
    }
}

static void set_grace_timer(long nanoseconds) {
    if (!have_grace_timer) return;
    itimerspec when {};
    when.it_value.tv_nsec = nanoseconds;
    timer_settime(grace_timer, 0, &when, nullptr);
}

// The fatal report, located at the command that was running; ends the process.
[[noreturn]] static void report(int sig) {
    reporting = 1;
    set_grace_timer(0);
    if (interrupted_at) current = interrupted_at;
    program_state = 3;
    error(FATAL, interrupt_message(sig));
    end_it();  // not reached: a fatal report ends the process
}

static void signal_handler(int sig) {
    terminal_default_signal(sig);
    if (program_state == 4) {
        terminal_restore();
        _exit(1);
    }
    // SIGTERM: a second one takes its default effect.
    if (sig == SIGTERM || pending_signal) return;
    pending_signal = sig;
    interrupted_at = current;
    endreason = 1;
    set_grace_timer(GRACE_NANOSECONDS);
}

static void grace_handler(int) {
    if (pending_signal && !reporting) report(pending_signal);
}

// The timer signals the thread that runs the program, whichever thread
// received the interrupt.
static void create_grace_timer() {
    if (have_grace_timer) return;
    struct sigaction action {};
    action.sa_handler = grace_handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    have_grace_timer = timer_create(CLOCK_MONOTONIC, &event, &grace_timer) == 0;
}

void report_interrupt() {
    if (pending_signal) report(pending_signal);
}

void create_exception(int flag) { add_command(CommandType::EXCEPTION, nullptr)->int_arg = flag; }

void exception(Command* cmd) {
    if (cmd->int_arg) create_grace_timer();
    for (int sig : interrupt_signals) signal(sig, cmd->int_arg ? signal_handler : SIG_IGN);
}
