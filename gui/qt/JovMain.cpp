#include "gui/qt/JovMain.h"

#include <QtGlobal>
#include <QString>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

namespace {

const JiHost* g_host = nullptr;

// While the application is being built, a fatal Qt message means it cannot
// start; the last platform message says why (no display, no connection).
bool g_starting = false;
std::string g_platformNote;

// Qt's own diagnostics never reach the program's standard error: that holds
// the system's messages only. JOV_QT_MESSAGES=1 shows them, for debugging.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static const bool show = [] {
        const char* v = getenv("JOV_QT_MESSAGES");
        return v && *v && strcmp(v, "0") != 0;
    }();
    if (show) fprintf(stderr, "qt: %s\n", message.toLocal8Bit().constData());
    // The first note is the cause ("could not connect to display :1");
    // the ones after it only say that the plugin failed.
    if (g_starting && g_platformNote.empty() && context.category && strncmp(context.category, "qt.qpa", 6) == 0) {
        g_platformNote = message.toStdString();
    }
    if (type == QtFatalMsg && g_starting) {
        std::string reason = g_platformNote.empty() ? message.section('\n', 0, 0).toStdString() : g_platformNote;
        g_host->application_ready(reason.c_str());  // does not return
    }
    // Debug and warning notes stay away from the program's standard error;
    // a critical one is said, and so is every one after which Qt ends the
    // process (QT_FATAL_WARNINGS makes warnings such), so that an end by Qt
    // is never silent.
    static const bool warningsEnd = [] {
        const char* v = getenv("QT_FATAL_WARNINGS");
        return v && *v;
    }();
    const bool ends = type == QtFatalMsg || (type == QtWarningMsg && warningsEnd);
    if ((ends || type == QtCriticalMsg) && !show) {
        if (ends && g_host && g_host->leave_terminal) g_host->leave_terminal();
        fflush(stdout);
        fprintf(stderr, JM_QT_FAILURE, message.section('\n', 0, 0).toLocal8Bit().constData());
        fflush(stderr);
    }
}

// The scripted input (JOV_TEST_ACTIONS): a module of its own, so that this
// one links no test library. It is looked for where JOV_TEST_ACTIONS_MODULE
// says, else beside this module (the build tree, or lib/jov when installed).
void startTestActions(const std::string& program, JovInterface* app) {
    if (!getenv("JOV_TEST_ACTIONS")) return;
    std::string path;
    if (const char* given = getenv("JOV_TEST_ACTIONS_MODULE"); given && *given) {
        path = given;
    } else {
        Dl_info self{};
        if (dladdr(reinterpret_cast<void*>(&startTestActions), &self) && self.dli_fname) {
            path = self.dli_fname;
            size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/libjovtestactions.so";
        }
    }
    using Start = void (*)(const char*, std::mutex*);
    void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto start = module ? reinterpret_cast<Start>(dlsym(module, "jov_test_actions_start")) : nullptr;
    if (!start) {
        fprintf(stderr, "jov test actions: cannot load %s\n", path.c_str());
        return;
    }
    start(program.c_str(), &app->CollectLock());
}

int runApplication(int argc, char** argv) {
    qInstallMessageHandler(messageHandler);
    const std::string signature = readSignature(argc, argv);
    // Qt reads its own options from the arguments it gets: it gets none of
    // the program's.
    static int qtArgc = 1;
    static char qtName[] = "jov";
    static char* qtArgv[] = {qtName, nullptr};
    // Qt switches the C library to the user's locale, which would change
    // how the interpreter prints and reads numbers: keep what it had.
    std::string locale = setlocale(LC_ALL, nullptr);
    g_starting = true;
    auto* app = new JovInterface(qtArgc, qtArgv, signature);
    g_starting = false;
    setlocale(LC_ALL, locale.c_str());
    startTestActions(programFile(argc, argv), app);
    g_host->application_ready(nullptr);
    app->exec();
    int code = JovInterface::GetErrorCode();
    delete app;
    return code;
}

}  // namespace

std::string programFile(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && argv[i][0] != '-') return argv[i];
    }
    return std::string();
}

std::string readSignature(int argc, char** argv) {
    std::string signature = "application/x-vnd.jov-app";
    const std::string program = programFile(argc, argv);
    do {
        if (program.empty()) break;
        std::ifstream file(program, std::ios::binary);
        if (!file) break;
        char head[1024];
        file.read(head, sizeof head);
        std::string text(head, static_cast<size_t>(file.gcount()));
        std::string lowered = text;
        for (char& c : lowered) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        size_t word = lowered.find("mimetype");
        if (word == std::string::npos) break;
        size_t open = text.find('"', word + 8);
        if (open == std::string::npos) break;
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        signature = text.substr(open + 1, close - open - 1);
    } while (false);
    return signature;
}

const JiHost* jiHost() { return g_host; }

namespace {

const JiTable TABLE = {
    sizeof(JiTable),
    runApplication,
#define JI(ret, name, params) name,
#include "gui/bridge/ji_functions.def"
#undef JI
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const JiTable* jov_gui_table(const JiHost* host) {
    if (!host || host->size != sizeof(JiHost)) return nullptr;
    g_host = host;
    return &TABLE;
}
