// Programs of GUI statements and functions, run with the real GUI module on
// the offscreen platform. The process has jov's own structure: the main
// thread is the GUI thread (gui_process_main), and libFuzzer runs on the
// interpreter thread, started from this main through LLVMFuzzerRunDriver.
// A GUI error unwinds to the harness like the end of a run; between two
// inputs every window is closed and the GUI's shared state reset.
//
// An input is a program text, or, after a first byte GENERATED, the choices
// of a generator that writes GUI statements and functions (every form the
// grammar has) with IDs from a small pool, the dictionary's words and
// numbers from the edges, and runs them one by one on the same windows.
//
// Alerts, file panels, pop-up menus, PRINTER, PRINTER SETUP, SOUNDPLAY,
// MESSAGE SEND and THREAD REMOVE are refused (fuzz_hooks.cpp): an input
// never waits for a user nor reaches outside the process.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "gui/bridge/gui_loader.h"
#include "tests/fuzz/fuzz_hooks.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*one_input)(const uint8_t*, size_t));
extern "C" [[noreturn]] void __real_exit(int code);

namespace {

// Half the interpreter target's: a GUI statement costs a hop to the GUI
// thread, and FUZZ_GUI_STEP_COST steps or more.
constexpr long STEP_LIMIT = 50000;

pthread_t g_driver;                // the interpreter thread, where libFuzzer runs
std::atomic<bool> g_driving{false};
int (*g_reset)() = nullptr;        // the module's jov_gui_fuzz_reset

// ---- the generator

constexpr uint8_t GENERATED = 1;
// Lines of a generated input at most.
constexpr int GENERATED_LINES = 40;

// Every GUI statement and function: {n} takes a number, {s} a text.
const char* const FORMS[] = {
#include "gui_forms.inc"
};

// IDs a few, so that statements meet the windows and views of others.
const char* const IDS[] = {"w", "w2", "v", "t", "t2", ""};

// Numbers where coordinates, sizes and counts have their edges; n is the
// last numeric function's result in a loop, i the loop's counter.
const char* const NUMBERS[] = {"0", "1", "-1", "2", "10", "100", "0.5", "-0.5", "2147483647", "-2147483648",
                               "1e9", "1e308", "-1e308", "sqrt(-1)", "10^400", "-10^400", "n", "i"};

// The dictionary's words: the keywords and option words of the GUI.
std::vector<std::string> dictionary_words() {
    std::vector<std::string> words;
    std::ifstream dict(JOV_FUZZ_DICT);
    for (std::string line; std::getline(dict, line);) {
        if (line.size() < 3 || line[0] != '"' || line.back() != '"') continue;
        std::string word = line.substr(1, line.size() - 2);
        if (word.find_first_of("\\\"") == std::string::npos) words.push_back(word);
    }
    return words;
}

std::string text_argument(FuzzedDataProvider& in) {
    static const std::vector<std::string> words = dictionary_words();
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0: case 1: case 2: case 3: case 4:
            return std::string("\"") + IDS[in.ConsumeIntegralInRange<size_t>(0, std::size(IDS) - 1)] + "\"";
        case 5: case 6:
            if (words.empty()) break;
            return "\"" + words[in.ConsumeIntegralInRange<size_t>(0, words.size() - 1)] + "\"";
        case 7: return "t$";
        case 8: return "t$ + \",\" + str$(i)";
        default: break;
    }
    std::string text = in.ConsumeRandomLengthString(24);
    for (char& c : text) {
        if (c == '"' || c == '\\' || c == '\n' || c == '\0') c = ' ';
    }
    return "\"" + text + "\"";
}

std::string number_argument(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return std::to_string(in.ConsumeIntegralInRange(-20, 400));
    return NUMBERS[in.ConsumeIntegralInRange<size_t>(0, std::size(NUMBERS) - 1)];
}

// Units of GUI lines: a line, or a few lines in a loop. The first opens a
// window to work in (without one, most statements are refused at once).
std::vector<std::string> generated_units(FuzzedDataProvider& in) {
    std::vector<std::string> units{"window open 10, 10 to 400, 300, \"w\", \"w\"\n"};
    std::string loop;  // the unit being written while a loop is open
    int open_loops = 0;
    for (int lines = 0; lines < GENERATED_LINES && in.remaining_bytes() > 0; ++lines) {
        const uint8_t control = in.ConsumeIntegral<uint8_t>();
        if (control < 8 && open_loops < 3) {
            loop += "for i = 1 to " + std::to_string(control + 2) + "\n";
            ++open_loops;
            continue;
        }
        if (control < 16 && open_loops > 0) {
            loop += "next\n";
            if (--open_loops == 0) units.push_back(std::exchange(loop, std::string()));
            continue;
        }
        std::string form = FORMS[in.ConsumeIntegralInRange<size_t>(0, std::size(FORMS) - 1)];
        std::string line;
        for (size_t at = 0; at < form.size();) {
            if (form.compare(at, 3, "{n}") == 0) {
                line += number_argument(in);
                at += 3;
            } else if (form.compare(at, 3, "{s}") == 0) {
                line += text_argument(in);
                at += 3;
            } else {
                line += form[at++];
            }
        }
        if (open_loops > 0) loop += line + "\n";
        else units.push_back(line + "\n");
    }
    if (open_loops > 0) {
        while (open_loops-- > 0) loop += "next\n";
        units.push_back(std::move(loop));
    }
    return units;
}

// ---- the harness

void reset_gui() {
    int windows = g_reset();
    // The bridge counts the windows the module reports opened and closed.
    if (windows >= 0 && windows != winopened) {
        fprintf(stderr, "fuzz_gui: WINDOW COUNT was %d with %d windows open\n", winopened, windows);
        abort();
    }
    winopened = 0;
}

// A generated input: its units run one after another on the same windows,
// each compiled and run as a program of its own, so that an error ends its
// unit only; together they have the steps of one input. FUZZ_GUI_SHOW=1
// writes each unit to standard error (a finding's input as program text).
void run_generated(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    static const bool show = getenv("FUZZ_GUI_SHOW") != nullptr;
    long steps = STEP_LIMIT;
    for (const std::string& unit : generated_units(in)) {
        if (show) fprintf(stderr, "%s", unit.c_str());
        fuzz_reset();
        if (fuzz_compile(unit)) {
            fuzz_run(steps);
            steps = fuzz_steps_left;
        }
        if (steps <= 0) break;
    }
}

int one_input(const uint8_t* data, size_t size) {
    fuzz_setup();
    if (size > 0 && data[0] == GENERATED) {
        run_generated(data + 1, size - 1);
    } else {
        fuzz_reset();
        if (fuzz_compile(fuzz_text(data, size))) fuzz_run(STEP_LIMIT);
    }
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
