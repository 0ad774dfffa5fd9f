// A stand-in for the GUI module, for the tests of the command bridge: every
// ji_ wrapper writes its name and arguments to a log and returns the result
// the test chose. The test can take single wrappers out of the table, as a
// module does that does not implement them yet.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "gui/bridge/ji.h"

namespace {

enum : int {
#define JI(ret, name, params) INDEX_##name,
#include "gui/bridge/ji_functions.def"
#undef JI
};

const char* const NAMES[] = {
#define JI(ret, name, params) #name,
#include "gui/bridge/ji_functions.def"
#undef JI
};

std::string g_log;
double g_number = 0;
std::string g_text;
int g_texts = 0;  // text results given so far

void append(std::string& line, const char* text) {
    line += '"';
    line += text ? text : "(null)";
    line += '"';
}
void append(std::string& line, double value) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", value);
    line += buffer;
}
void append(std::string& line, int value) { line += std::to_string(value); }

template <int I, typename F> struct Recorder;
template <int I, typename R, typename... A> struct Recorder<I, R (*)(A...)> {
    static R call(A... args) {
        std::string line = NAMES[I];
        line += '(';
        [[maybe_unused]] const char* separator = "";
        ((line += separator, separator = ", ", append(line, args)), ...);
        g_log += line + ")\n";
        if constexpr (std::is_same_v<R, const char*>) {
            // One buffer, overwritten by every call, numbered: a bridge that
            // kept the pointer instead of copying the text shows it.
            static char buffer[256];
            snprintf(buffer, sizeof buffer, "%s%d", g_text.c_str(), ++g_texts);
            return buffer;
        } else if constexpr (!std::is_void_v<R>) {
            return static_cast<R>(g_number);
        }
    }
};

JiTable full_table() {
    JiTable table{};
    table.size = sizeof(JiTable);
#define JI(ret, name, params) table.name = &Recorder<INDEX_##name, decltype(JiTable::name)>::call;
#include "gui/bridge/ji_functions.def"
#undef JI
    return table;
}

JiTable g_table = full_table();

}  // namespace

#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED const JiTable* jov_gui_table(const JiHost*) { return &g_table; }

// Every wrapper back, the log empty, results 0 and "".
EXPORTED void fake_gui_reset() {
    g_table = full_table();
    g_log.clear();
    g_number = 0;
    g_text.clear();
    g_texts = 0;
}

// Takes the wrapper of that name out of the table.
EXPORTED void fake_gui_remove(const char* wrapper) {
#define JI(ret, name, params) if (strcmp(wrapper, #name) == 0) g_table.name = nullptr;
#include "gui/bridge/ji_functions.def"
#undef JI
}

// What the wrappers return from now on: number results, and text results
// (the text followed by the number of the text result: reply1, reply2 ...).
EXPORTED void fake_gui_results(double number, const char* text) {
    g_number = number;
    g_text = text;
}

// One line per call: name(arguments), texts quoted.
EXPORTED const char* fake_gui_log() { return g_log.c_str(); }
