// Line editing for a typed program; see line_editor.h. libedit is reached
// through dlopen: the header gives the types, no symbol of it is linked.
#include "io/line_editor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <histedit.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Lines kept in the history file.
constexpr int HISTORY_SIZE = 1000;

struct Libedit {
    decltype(&::el_init) el_init;
    decltype(&::el_end) el_end;
    decltype(&::el_set) el_set;
    decltype(&::el_gets) el_gets;
    decltype(&::el_source) el_source;
    decltype(&::history_init) history_init;
    decltype(&::history_end) history_end;
    decltype(&::history) history;
};

Libedit lib;
EditLine* editor = nullptr;
History* typed_history = nullptr;
FILE* edited = nullptr;
std::vector<std::string> session_lines;  // this session's lines, for the file
std::string pending;                     // what the last read left of its line
size_t pending_at = 0;
bool ended = false;
// The user's character set while editing, so that a typed character of
// several bytes is one to move over and delete; with plain ASCII (the C
// locale) libedit would drop every byte beyond it, so UTF-8 stands in for
// that. Only this thread's locale changes, and only while libedit runs.
locale_t editing_ctype = nullptr;

locale_t choose_editing_ctype() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (user && strcmp(nl_langinfo_l(CODESET, user), "ANSI_X3.4-1968") != 0) return user;
    if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (user) freelocale(user);
        return utf8;
    }
    return user;
}

// The editing character set in force for this scope: libedit decides at
// set-up (the key map too) and at every read what a character is.
struct EditingCtype {
    locale_t before = editing_ctype ? uselocale(editing_ctype) : nullptr;
    ~EditingCtype() {
        if (before) uselocale(before);
    }
};

bool bind_libedit(void* handle) {
    auto get = [handle](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
        return entry != nullptr;
    };
    return get(lib.el_init, "el_init") && get(lib.el_end, "el_end") && get(lib.el_set, "el_set") &&
           get(lib.el_gets, "el_gets") && get(lib.el_source, "el_source") &&
           get(lib.history_init, "history_init") && get(lib.history_end, "history_end") &&
           get(lib.history, "history");
}

const char* no_prompt(EditLine*) { return ""; }

// A directory only this user can change (so no one else can have put the
// history there), made with its parents when missing if make is set.
bool private_directory(const std::string& dir, bool make) {
    for (size_t slash = dir.find('/', 1); make; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string history_directory() {
    std::string path = history_file_path();
    return path.substr(0, path.rfind('/'));
}

// The file's lines as they are now (another session may have added some
// since this one started), then this session's, written to a new file of
// mode 0600 that replaces the old one whole.
void save_history() {
    std::string path = history_file_path();
    if (path.empty() || session_lines.empty()) return;
    if (!private_directory(history_directory(), true)) return;
    History* merged = lib.history_init();
    if (!merged) return;
    HistEvent event;
    lib.history(merged, &event, H_SETSIZE, HISTORY_SIZE);
    lib.history(merged, &event, H_SETUNIQUE, 1);
    lib.history(merged, &event, H_LOAD, path.c_str());
    for (const std::string& line : session_lines) lib.history(merged, &event, H_ENTER, line.c_str());
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    bool ok = out && lib.history(merged, &event, H_SAVE_FP, out) >= 0;
    if (out) ok = fclose(out) == 0 && ok;
    else if (fd >= 0) close(fd);
    if (fd >= 0 && !(ok && rename(temporary.c_str(), path.c_str()) == 0)) unlink(temporary.c_str());
    lib.history_end(merged);
}

// One line per call, however large the reader's buffer: the scanner asks
// for the next line only when it needs it.
ssize_t read_edited(void*, char* buffer, size_t size) {
    if (pending_at == pending.size()) {
        if (ended) return 0;
        int count = 0;
        const char* line;
        {
            EditingCtype ctype;
            line = lib.el_gets(editor, &count);
        }
        if (!line || count <= 0) {
            ended = true;
            return 0;
        }
        pending.assign(line, static_cast<size_t>(count));
        pending_at = 0;
        std::string entry = pending.substr(0, pending.find('\n'));
        if (!entry.empty()) {
            HistEvent event;
            lib.history(typed_history, &event, H_ENTER, entry.c_str());
            session_lines.push_back(entry);
        }
    }
    size_t n = std::min(size, pending.size() - pending_at);
    memcpy(buffer, pending.data() + pending_at, n);
    pending_at += n;
    return static_cast<ssize_t>(n);
}

FILE* open_editor() {
    const char* term = getenv("TERM");
    // A dumb terminal (an editor's shell buffer) does its own editing.
    if (!isatty(STDIN_FILENO) || (term && strcmp(term, "dumb") == 0)) return nullptr;
    FILE* out = isatty(STDOUT_FILENO) ? stdout : isatty(STDERR_FILENO) ? stderr : nullptr;
    if (!out) return nullptr;
    void* handle = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle || !bind_libedit(handle)) return nullptr;
    editing_ctype = choose_editing_ctype();
    EditingCtype ctype;
    editor = lib.el_init("jov", stdin, out, stderr);
    typed_history = lib.history_init();
    if (!editor || !typed_history) {
        if (editor) lib.el_end(editor);
        if (typed_history) lib.history_end(typed_history);
        editor = nullptr;
        return nullptr;
    }
    HistEvent event;
    lib.history(typed_history, &event, H_SETSIZE, HISTORY_SIZE);
    lib.history(typed_history, &event, H_SETUNIQUE, 1);
    std::string path = history_file_path();
    if (!path.empty() && private_directory(history_directory(), false))
        lib.history(typed_history, &event, H_LOAD, path.c_str());
    lib.el_set(editor, EL_PROMPT, no_prompt);
    lib.el_set(editor, EL_EDITOR, "emacs");
    // A signal while editing gives the terminal back before it takes effect.
    lib.el_set(editor, EL_SIGNAL, 1);
    lib.el_set(editor, EL_HIST, lib.history, typed_history);
    lib.el_source(editor, nullptr);  // the user's ~/.editrc, if any
    cookie_io_functions_t io {};
    io.read = read_edited;
    return fopencookie(nullptr, "r", io);
}

}  // namespace

std::string history_file_path() {
    const char* data = getenv("XDG_DATA_HOME");
    // A relative directory is no data directory: the default stands.
    if (data && data[0] == '/') return std::string(data) + "/jov/history";
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home) return "";
    return std::string(home) + "/.local/share/jov/history";
}

FILE* typed_program_input() {
    if (!edited) edited = open_editor();
    return edited ? edited : stdin;
}

void typed_program_done() {
    if (!editor) return;
    save_history();
    // No el_end: it flushes the terminal's input, which holds what the user
    // typed ahead for the program. Each read already gave the terminal back.
}
