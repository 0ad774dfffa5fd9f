// Programs of GUI statements and functions, run with the real GUI module on
// the offscreen platform. The process has jov's own structure: the main
// thread is the GUI thread (gui_process_main), and libFuzzer runs on the
// interpreter thread, started from this main through LLVMFuzzerRunDriver.
// A GUI error unwinds to the harness like the end of a run; between two
// inputs every window is closed and the GUI's shared state reset. Alerts,
// file panels, pop-up menus, PRINTER, PRINTER SETUP, SOUNDPLAY, MESSAGE SEND
// and THREAD REMOVE are refused (fuzz_hooks.cpp): an input never waits for a
// user nor reaches outside the process.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/bridge/gui_loader.h"
#include "tests/fuzz/fuzz_hooks.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*one_input)(const uint8_t*, size_t));
extern "C" [[noreturn]] void __real_exit(int code);

namespace {

// Fewer than the interpreter target's: a GUI statement costs a hop and a
// widget, and FUZZ_GUI_STEP_COST steps.
constexpr long STEP_LIMIT = 50000;

pthread_t g_driver;                // the interpreter thread, where libFuzzer runs
std::atomic<bool> g_driving{false};
int (*g_reset)() = nullptr;        // the module's jov_gui_fuzz_reset

void reset_gui() {
    int windows = g_reset();
    // The bridge counts the windows the module reports opened and closed.
    if (windows >= 0 && windows != winopened) {
        fprintf(stderr, "fuzz_gui: WINDOW COUNT was %d with %d windows open\n", winopened, windows);
        abort();
    }
    winopened = 0;
}

int one_input(const uint8_t* data, size_t size) {
    fuzz_setup();
    fuzz_reset();
    if (fuzz_compile(fuzz_text(data, size))) fuzz_run(STEP_LIMIT);
    reset_gui();
    return 0;
}

// libFuzzer's timeout is a SIGALRM that it ignores on any thread but its
// own: the main thread, and the Qt threads it starts, never take it.
void alarm_mask(int how) {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(how, &alarm, nullptr);
}

int drive(int argc, char** argv) {
    g_driver = pthread_self();
    g_driving = true;
    alarm_mask(SIG_UNBLOCK);
    fuzz_setup();  // before the module learns the main file's name
    // Loaded before the driver starts, so that its coverage counts from the
    // first input; the application itself starts with the first statement
    // that needs it (the parent of -fork never starts it).
    ji_gui();
    void* module = dlopen(JOV_FUZZ_GUI_MODULE, RTLD_NOW | RTLD_NOLOAD);
    g_reset = module ? reinterpret_cast<int (*)()>(dlsym(module, "jov_gui_fuzz_reset")) : nullptr;
    if (!g_reset) {
        fprintf(stderr, "fuzz_gui: %s has no jov_gui_fuzz_reset\n", JOV_FUZZ_GUI_MODULE);
        abort();
    }
    return LLVMFuzzerRunDriver(&argc, &argv, one_input);
}

}  // namespace

// libFuzzer ends with exit() on its own thread while the GUI thread is in
// the event loop: the program's end (ji_exit) closes the windows and lets
// the main thread leave the loop and exit with the code, as in jov.
extern "C" [[noreturn]] void __wrap_exit(int code) {
    static std::atomic<bool> ending{false};
    if (g_driving && pthread_equal(pthread_self(), g_driver) && !ending.exchange(true)) ji_exit(code);
    __real_exit(code);
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("JOV_TEST_ACTIONS");
    // The scripting socket of these processes is private to them: a running
    // program of the same signature neither reaches them nor is replaced.
    std::string runtime = std::string("/tmp/jov-fuzz-") + std::to_string(getuid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    fuzz_gui = true;
    alarm_mask(SIG_BLOCK);
    gui_set_module_path(JOV_FUZZ_GUI_MODULE);
    return gui_process_main(argc, argv, drive);
}
