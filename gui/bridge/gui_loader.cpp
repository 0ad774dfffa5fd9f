// Process structure and module loading; see gui_loader.h.
#include "gui/bridge/gui_loader.h"

#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "builtins/function.h"
#include "frontend/frontend.h"
#include "gui/bridge/embedded_module.h"
#include "gui/bridge/graphic.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/state.h"
#include "io/peekpoke.h"

int winopened = 0;

namespace {

// Where the application is. Guarded by g_lock; the interpreter thread
// requests, the main thread answers.
enum class AppState { None, Requested, Running, Failed };

// Plain pthread objects with static initialisers: they have no destructors,
// so a plain exit() on the interpreter thread never destroys a mutex or a
// condition that the waiting main thread still uses.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_changed = PTHREAD_COND_INITIALIZER;
AppState g_state = AppState::None;
char g_failure[512];

int g_argc = 0;
char** g_argv = nullptr;
int (*g_body)(int, char**) = nullptr;
void (*g_run)() = nullptr;  // the compiled program's run, when it went to the thread
bool g_threaded = false;    // the interpreter thread exists

void* g_handle = nullptr;
const JiTable* g_table = nullptr;
const char* g_module_path = nullptr;
JiHost g_host;

const char* const MODULE_FILE = "libjovgui.so";

[[noreturn]] void stop_run(const char* format, const char* detail) {
    errorf(ERROR, format, detail);
    error(ERROR, M_PROGRAM_STOPPED);
    end_it();
}

// The display variable the platform Qt will pick needs, when it is missing;
// null when Qt can be started. QT_QPA_PLATFORM may list fallbacks ("a;b"):
// one usable entry is enough.
const char* missing_display() {
    auto set = [](const char* name) {
        const char* v = getenv(name);
        return v && *v;
    };
    const char* platform = getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) {
        if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return nullptr;
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    const char* missing = nullptr;
    std::string list = platform;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        entry = entry.substr(0, entry.find(':'));  // "xcb:option=value"
        if (entry == "xcb") {
            if (set("DISPLAY")) return nullptr;
            missing = "DISPLAY is not set";
        } else if (entry.rfind("wayland", 0) == 0) {
            if (set("WAYLAND_DISPLAY")) return nullptr;
            missing = "WAYLAND_DISPLAY is not set";
        } else if (!entry.empty()) {
            return nullptr;  // offscreen, minimal, vnc, eglfs ...: no display variable
        }
        start = end + 1;
    }
    return missing ? missing : "DISPLAY is not set";
}

// Interpreter thread: have the main thread start the application.
void start_application() {
    pthread_mutex_lock(&g_lock);
    AppState state = g_state;
    pthread_mutex_unlock(&g_lock);
    if (state == AppState::Running) return;
    // Only a run that may use the GUI has the main thread waiting to serve
    // it (gui_run_program): asking without one would wait for ever.
    if (!g_threaded) stop_run(M_GUI_NOT_FORESEEN, nullptr);
    if (const char* missing = missing_display()) stop_run(M_GUI_NO_DISPLAY, missing);

    pthread_mutex_lock(&g_lock);
    g_state = AppState::Requested;
    pthread_cond_broadcast(&g_changed);
    while (g_state == AppState::Requested) pthread_cond_wait(&g_changed, &g_lock);
    state = g_state;
    pthread_mutex_unlock(&g_lock);
    if (state == AppState::Failed) stop_run(M_GUI_START_FAILED, g_failure);
}

// Main thread, from inside run_application.
void application_ready(const char* failure) {
    pthread_mutex_lock(&g_lock);
    if (failure) {
        snprintf(g_failure, sizeof g_failure, "%s", failure);
        g_state = AppState::Failed;
    } else {
        g_state = AppState::Running;
    }
    pthread_cond_broadcast(&g_changed);
    if (failure) {
        // The interpreter thread reports and ends the process; the main
        // thread is inside Qt's half-built application and stays out of it.
        for (;;) pthread_cond_wait(&g_changed, &g_lock);
    }
    pthread_mutex_unlock(&g_lock);
}

void leave_terminal() {
    if (screen_to_shell) screen_to_shell();
}

std::string executable_directory() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string();
    self[n] = '\0';
    std::string path = self;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Code that another user could have put there is not loaded: the module and
// its directory must belong to this user or to root and be writable by no
// one else (a bound program in a shared directory such as /tmp would
// otherwise load whatever library someone placed beside it).
bool trusted(const std::string& file) {
    auto safe = [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && only_owner_can_change(st);
    };
    size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? "." : file.substr(0, slash ? slash : 1);
    return safe(file) && safe(dir);
}

// Beside the executable (the build tree, or a bound program placed there),
// then the installed library directory, then the copy the executable
// carries (a bound program on a machine without jov).
void* open_module(std::string& failure) {
    std::string candidates[4];
    int count = 0;
    if (g_module_path) {
        candidates[count++] = g_module_path;
    } else {
        std::string dir = executable_directory();
        if (!dir.empty()) {
            candidates[count++] = dir + "/" + MODULE_FILE;
            // An installation moved as a whole: bin/jov and lib/jov/.
            candidates[count++] = dir + "/../lib/jov/" + MODULE_FILE;
        }
        candidates[count++] = std::string(JOV_GUI_MODULE_DIR) + "/" + MODULE_FILE;
    }
    for (int i = 0; i < count; ++i) {
        if (access(candidates[i].c_str(), R_OK) != 0 || !trusted(candidates[i])) continue;
        if (void* handle = dlopen(candidates[i].c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* why = dlerror();
        failure = why ? why : candidates[i];
        return nullptr;
    }
    if (!g_module_path) {
        if (void* handle = open_embedded_module(failure)) return handle;
        if (!failure.empty()) return nullptr;
    }
    failure = std::string(MODULE_FILE) + " not found beside the executable nor in " + JOV_GUI_MODULE_DIR;
    return nullptr;
}

void* interpreter(void*) {
    // Named from inside: for the calling thread this is one prctl call.
    pthread_setname_np(pthread_self(), "JovInterpreter");
    if (g_run) g_run();  // ends the process
    int code = g_body(g_argc, g_argv);
    ji_exit(code);
}

// As much stack as the main thread would have had: deep recursion in a
// program must behave as it did before the interpreter moved to a thread.
size_t interpreter_stack_size() {
    const size_t minimum = size_t(8) << 20;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return size_t(64) << 20;
    size_t size = static_cast<size_t>(limit.rlim_cur);
    return size < minimum ? minimum : size;
}

// Starts the interpreter thread, then waits on this (main) thread until the
// program asks for the GUI, and runs it here. Returns the exit status when
// the GUI ended the program; without a GUI the process ends on the other
// thread.
int serve_interpreter_thread() {
    // One malloc arena for every thread: the interpreter's memory then
    // behaves as it did on the main thread (under an address-space limit a
    // thread arena gives out earlier, before the interpreter's own check
    // can report it).
    mallopt(M_ARENA_MAX, 1);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, interpreter_stack_size());
    pthread_t thread;
    g_threaded = true;  // before the thread can look
    if (pthread_create(&thread, &attributes, interpreter, nullptr) != 0) {
        fputs("Can not start thread. Out of memory or maximum thread amount reached.\n", stdout);
        fputs("Exiting now \n\n", stdout);
        fflush(stdout);
        exit(1);
    }
    pthread_attr_destroy(&attributes);

    // Interrupts belong to the interpreter thread, where ON INTERRUPT's
    // handler runs; the main thread (and every Qt thread it starts) blocks them.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (int s : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) sigaddset(&interrupts, s);
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);

    pthread_mutex_lock(&g_lock);
    while (g_state != AppState::Requested) pthread_cond_wait(&g_changed, &g_lock);
    pthread_mutex_unlock(&g_lock);
    return g_table->run_application(g_argc, g_argv);
}

// A PEEK reaches the GUI unless its name is written out and is no GUI measure.
bool peek_may_use_gui(const Command* peek) {
    const Command* argument = peek->prev;
    if (!argument || argument->type != CommandType::PUSHSTR) return true;
    std::string name = static_cast<const char*>(argument->payload);
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return peek_is_gui_measure(name.c_str());
}

}  // namespace

int gui_process_main(int argc, char** argv, int (*body)(int, char**)) {
    g_argc = argc;
    g_argv = argv;
    g_body = body;
    return serve_interpreter_thread();
}

void gui_run_program(int argc, char** argv, bool may_use_gui, void (*run)()) {
    if (!may_use_gui || g_threaded) {
        run();
        abort();  // run ends the process
    }
    g_argc = argc;
    g_argv = argv;
    g_run = run;
    exit(serve_interpreter_thread());
}

bool program_may_use_gui(const Command* first, const Command* end) {
    for (const Command* cmd = first; cmd && cmd != end; cmd = cmd->next) {
        CommandType type = cmd->type;
        if (type >= CommandType::OPENWIN && type < CommandType::LAST_COMMAND) return true;
        if (type == CommandType::COMPILE) return true;
        if (type != CommandType::FUNCTION) continue;
        if (gui_function_code(cmd->int_arg)) return true;
        if (cmd->int_arg == FN_PEEK && peek_may_use_gui(cmd)) return true;
    }
    return false;
}

const JiTable* ji_gui() {
    if (g_table) return g_table;
    std::string failure;
    g_handle = open_module(failure);
    if (!g_handle) stop_run(M_GUI_NO_MODULE, failure.c_str());
    auto getter = reinterpret_cast<JiTableGetter>(dlsym(g_handle, JI_TABLE_GETTER));
    if (!getter) stop_run(M_GUI_NO_MODULE, "it has no table");
    g_host.size = sizeof(JiHost);
    g_host.start_application = start_application;
    g_host.application_ready = application_ready;
    g_host.leave_terminal = leave_terminal;
    const JiTable* table = getter(&g_host);
    if (!table || table->size != sizeof(JiTable)) stop_run(M_GUI_NO_MODULE, "it was built for another version");
    g_table = table;
    if (g_table->ji_SetMainFileName) g_table->ji_SetMainFileName(main_file_name ? main_file_name : "");
    return g_table;
}

bool gui_module_loaded() { return g_table != nullptr; }

void gui_set_line(const Command* cmd) {
    const JiTable* gui = ji_gui();
    if (!gui->ji_SetCurrentLineNumber) return;
    const LibraryFile* lib = cmd ? cmd->library : nullptr;
    const char* file = "";
    if (lib) file = (lib->name && strcmp(lib->name, "main") == 0) ? "main" : lib->path;
    gui->ji_SetCurrentLineNumber(cmd ? cmd->line : 0, file ? file : "");
}

void ji_exit(int code) {
    if (g_table && g_table->ji_exit) g_table->ji_exit(code);  // returns without an application
    pthread_mutex_lock(&g_lock);
    bool stuck = g_state == AppState::Failed || g_state == AppState::Requested;
    pthread_mutex_unlock(&g_lock);
    fflush(nullptr);
    // After a failed start the main thread sits inside Qt: skip the
    // destructors that could meet its locks.
    if (stuck) _exit(code);
    exit(code);
}

bool gui_peek_measure(const char* name, double* result) {
    if (strcmp(name, "menuheight") == 0 && winopened == 0) {
        *result = -1;  // no window, so no menu bar: no need to start the GUI
        return true;
    }
    const JiTable* gui = ji_gui();
    int value;
    if (strcmp(name, "desktopwidth") == 0 && gui->ji_DesktopParam) value = gui->ji_DesktopParam(1);
    else if (strcmp(name, "desktopheight") == 0 && gui->ji_DesktopParam) value = gui->ji_DesktopParam(0);
    else if (strcmp(name, "menuheight") == 0 && gui->ji_MenuHeight) value = gui->ji_MenuHeight();
    else if (strcmp(name, "tabheight") == 0 && gui->ji_TabHeight) value = gui->ji_TabHeight();
    else return false;
    *result = value;
    return true;
}

void gui_set_module_path(const char* path) { g_module_path = path; }
