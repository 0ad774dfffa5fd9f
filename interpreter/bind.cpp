// Bound programs. Layout, from the end of the file: the embedded text (n
// bytes), "\nend\n", "rem %08d\n" with n, "rem " and the marker and "\n".
#include "interpreter/bind.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/frontend.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"

int is_bound = 0;
FILE* bound_program = nullptr;

static const char MARKER[] = "__QuInTeL_MaGiC_CoOkIe__";
static constexpr long MARKER_OFFSET = 25;   // "rem " + marker + "\n" minus "rem "
static constexpr long LENGTH_OFFSET = 38;   // the eight length digits
static constexpr long TEXT_OFFSET = 47;     // plus n: start of the embedded text

int isbound() {
    if (!interpreter_path || !*interpreter_path) error(FATAL, M_NO_INTERPRETER_PATH);
    FILE* f = fopen(interpreter_path, "rb");
    if (!f) {
        errorf(WARNING, M_CANT_CHECK_BOUND, interpreter_path, my_strerror(errno));
        return 0;
    }
    auto seek_failed = [&]() {
        errorf(WARNING, M_CANT_SEEK, interpreter_path, my_strerror(errno));
        fclose(f);
        return 0;
    };
    if (fseek(f, 0, SEEK_END) != 0) return seek_failed();
    long size = ftell(f);
    char marker[sizeof MARKER] = {};
    if (size < TEXT_OFFSET || fseek(f, -MARKER_OFFSET, SEEK_END) != 0 ||
        fread(marker, 1, sizeof MARKER - 1, f) != sizeof MARKER - 1 || memcmp(marker, MARKER, sizeof MARKER - 1) != 0) {
        fclose(f);
        return 0;
    }
    if (fseek(f, -LENGTH_OFFSET, SEEK_END) != 0) return seek_failed();
    char digits[9] = {};
    long n = -1;
    if (fread(digits, 1, 8, f) == 8) {
        char* end = nullptr;
        n = strtol(digits, &end, 10);
        if (end == digits) n = -1;
    }
    // A length that does not fit the file means the trailer is damaged: not bound.
    if (n < 0 || n > size - TEXT_OFFSET) {
        if (n < 0) error(WARNING, M_NO_EMBEDDED_LENGTH);
        fclose(f);
        return 0;
    }
    if (fseek(f, -(TEXT_OFFSET + n), SEEK_END) != 0) return seek_failed();
    if (infolevel >= NOTE) {
        error(NOTE, M_DUMPING_EMBEDDED);
        long start = ftell(f);
        bool line_start = true;
        for (long i = 0; i < n; ++i) {
            int c = fgetc(f);
            if (c == EOF) break;
            if (line_start) fputs("     ", stderr);
            fputc(c, stderr);
            line_start = c == '\n';
        }
        error(NOTE, M_END_OF_EMBEDDED);
        if (fseek(f, start, SEEK_SET) != 0) return seek_failed();
    }
    bound_program = f;
    return 1;
}

// Copies the whole of a file into out; false if it cannot be read.
static bool append_file(const char* path, FILE* out, long* written) {
    FILE* in = fopen(path, "rb");
    if (!in) {
        errorf(ERROR, M_COULD_NOT_READ, path, my_strerror(errno));
        return false;
    }
    char buffer[16384];
    size_t got;
    bool ok = true;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (fwrite(buffer, 1, got, out) != got) ok = false;
        if (written) *written += static_cast<long>(got);
    }
    if (ferror(in)) ok = false;
    fclose(in);
    return ok;
}

static void write_text(FILE* out, const std::string& text, long* written) {
    fwrite(text.data(), 1, text.size(), out);
    *written += static_cast<long>(text.size());
}

static bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (strcmp(a, b) == 0) return true;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int mybind(const char* target) {
    if (interactive) {
        error(ERROR, M_BIND_INTERACTIVE);
        return 0;
    }
    for (const char* existing : {interpreter_path, main_file_name}) {
        if (existing && same_file(target, existing)) {
            errorf(ERROR, M_WILL_NOT_OVERWRITE, target, existing);
            return 0;
        }
    }
    // Written under a temporary name and renamed when complete, so a failed
    // bind destroys nothing and leaves no broken program behind.
    std::string temporary = std::string(target) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        errorf(ERROR, M_COULD_NOT_WRITE, target, my_strerror(errno));
        if (fd >= 0) close(fd);
        return 0;
    }
    if (infolevel >= DEBUG) errorf(NOTE, M_BINDING, interpreter_path, main_file_name, target);
    bool ok = append_file(interpreter_path, out, nullptr);
    long n = 0;
    if (ok) {
        for (LibraryFile* lib = libfile_first ? libfile_first->next : nullptr; lib && ok; lib = lib->next) {
            write_text(out, std::string("\nimport ") + lib->name + "\n", &n);
            ok = append_file(lib->path, out, &n);
        }
    }
    if (ok) {
        write_text(out, "\nimport main\n", &n);
        write_text(out, "\nimport __END_OF_IMPORT\n", &n);
        ok = append_file(main_file_name, out, &n);
    }
    if (ok) {
        fprintf(out, "\nend\nrem %08ld\nrem %s\n", n, MARKER);
        ok = !ferror(out);
    }
    if (fclose(out) != 0) ok = false;
    struct stat st;
    if (ok && stat(interpreter_path, &st) == 0) chmod(temporary.c_str(), st.st_mode & 07777);
    if (ok && rename(temporary.c_str(), target) != 0) {
        errorf(ERROR, M_COULD_NOT_WRITE, target, my_strerror(errno));
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    return ok ? 1 : 0;
}

void bind(Command* cmd) {
    StackEntry* e = pop(STACK_STRING);
    std::string target = e->text ? e->text : "";
    mybind(target.c_str());
}
