// Bound programs. Layout, from the end of the file: the embedded text (n
// bytes), "\nend\n", "rem %08d\n" with n, "rem " and the marker and "\n".
// The embedded text holds every library in import order, each after a line
// "import NAME", then the lines "import main" and "import __END_OF_IMPORT"
// and the main program.
#include "interpreter/bind.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <set>
#include <string>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/frontend.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"

extern "C" const ElfW(Ehdr) __ehdr_start;  // this executable's headers, as loaded

int is_bound = 0;
FILE* bound_program = nullptr;
long bound_length = 0;

static const char MARKER[] = "__QuInTeL_MaGiC_CoOkIe__";
static constexpr long MARKER_OFFSET = 25;   // "rem " + marker + "\n" minus "rem "
static constexpr long LENGTH_OFFSET = 38;   // the eight length digits
static constexpr long TEXT_OFFSET = 47;     // plus n: start of the embedded text
static const char MAIN_SEPARATOR[] = "\nimport main\n\nimport __END_OF_IMPORT\n";

// Bytes of this file that are the interpreter proper (all before the text).
static long interpreter_size = 0;

// Whether the open file holds the very ELF and program headers this process
// was loaded from.
static bool loaded_from(int fd) {
    const auto* loaded = &__ehdr_start;
    ElfW(Ehdr) header;
    if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        memcmp(&header, loaded, sizeof header) != 0) {
        return false;
    }
    char table[1024];  // 18 program headers; a build has about 13
    size_t size = static_cast<size_t>(loaded->e_phnum) * loaded->e_phentsize;
    if (size > sizeof table) return false;
    return pread(fd, table, size, static_cast<off_t>(loaded->e_phoff)) == static_cast<ssize_t>(size) &&
           memcmp(table, reinterpret_cast<const char*>(loaded) + loaded->e_phoff, size) == 0;
}

// The file this process runs, opened for reading; -1 with errno set. The
// path it was started by comes first, because the first look into /proc
// costs a start-up more than the whole rest of this check. That path counts
// only when it holds this process's own headers: a script started through
// "#!" or a program started from a descriptor names something else there.
static int open_own_file() {
    if (const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN))) {
        int fd = open(started, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (loaded_from(fd)) return fd;
            close(fd);
        }
    }
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    return open(interpreter_file(), O_RDONLY | O_CLOEXEC);
}

int isbound() {
    int fd = open_own_file();
    if (fd < 0) {
        int failure = errno;
        if (!*interpreter_file()) error(FATAL, M_NO_INTERPRETER_PATH);
        errorf(WARNING, M_CANT_CHECK_BOUND, interpreter_file(), my_strerror(failure));
        return 0;
    }
    return bound_in(fd);
}

int bound_in(int fd) {
    // Nearly every start-up ends at the marker: read it without a stream.
    struct stat st {};
    char marker[sizeof MARKER] = {};
    if (fstat(fd, &st) != 0 || st.st_size < TEXT_OFFSET ||
        pread(fd, marker, sizeof MARKER - 1, st.st_size - MARKER_OFFSET) != static_cast<ssize_t>(sizeof MARKER - 1) ||
        memcmp(marker, MARKER, sizeof MARKER - 1) != 0) {
        close(fd);
        return 0;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        errorf(WARNING, M_CANT_CHECK_BOUND, interpreter_file(), my_strerror(errno));
        close(fd);
        return 0;
    }
    auto seek_failed = [&]() {
        errorf(WARNING, M_CANT_SEEK, interpreter_file(), my_strerror(errno));
        fclose(f);
        return 0;
    };
    long size = static_cast<long>(st.st_size);
    if (fseek(f, -LENGTH_OFFSET, SEEK_END) != 0) return seek_failed();
    char digits[9] = {};
    bool readable = fread(digits, 1, 8, f) == 8;
    for (int i = 0; readable && i < 8; ++i) readable = isdigit(static_cast<unsigned char>(digits[i]));
    if (!readable) {
        error(WARNING, M_NO_EMBEDDED_LENGTH);
        fclose(f);
        return 0;
    }
    long n = strtol(digits, nullptr, 10);
    // A length that does not fit the file means the trailer is damaged: not bound.
    if (n > size - TEXT_OFFSET) {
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
    bound_length = n;
    interpreter_size = size - TEXT_OFFSET - n;
    return 1;
}

// A line "import NAME" that starts at text[at] (just after a line end);
// the name, or "" when the line is something else.
static std::string import_line(const std::string& text, size_t at) {
    static const char word[] = "import ";
    if (text.compare(at, sizeof word - 1, word) != 0) return "";
    size_t start = at + sizeof word - 1, end = start;
    while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    if (end == start || end >= text.size() || text[end] != '\n') return "";
    return text.substr(start, end - start);
}

// The libraries' lines "import NAME" cannot be told from an IMPORT of the
// same form inside a library by their text alone. A library imported by
// another one is bound after it, so its name then comes twice: first in
// the importing library's text (that line is kept), then in front of its
// own text. A name that comes only once, or a second time, starts a file.
bool split_embedded(const std::string& text, std::vector<EmbeddedFile>& files) {
    files.clear();
    size_t main_at = text.find(MAIN_SEPARATOR);
    struct Candidate { size_t at; std::string name; };
    std::vector<Candidate> candidates;
    if (main_at != std::string::npos) {
        for (size_t at = text.find('\n'); at < main_at; at = text.find('\n', at + 1)) {
            std::string name = import_line(text, at + 1);
            if (!name.empty() && name != "main" && name != "__END_OF_IMPORT") candidates.push_back({at, name});
        }
    }
    // The first library's line opens the text.
    bool laid_out = main_at == 0 || (main_at != std::string::npos && !candidates.empty() && candidates[0].at == 0);
    if (!laid_out) {
        files.push_back({"main", text});
        return false;
    }
    std::set<std::string> started, pending;
    std::vector<const Candidate*> starts;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        bool starts_file;
        if (i == 0 || pending.erase(c.name)) {
            starts_file = true;
        } else if (started.count(c.name)) {
            starts_file = false;
        } else {
            starts_file = true;
            for (size_t j = i + 1; j < candidates.size() && starts_file; ++j)
                if (candidates[j].name == c.name) starts_file = false;
            if (!starts_file) pending.insert(c.name);
        }
        if (starts_file && !started.insert(c.name).second) starts_file = false;
        if (starts_file) starts.push_back(&c);
    }
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t begin = starts[k]->at + 1 + strlen("import ") + starts[k]->name.size() + 1;
        size_t end = k + 1 < starts.size() ? starts[k + 1]->at : main_at;
        files.push_back({starts[k]->name, text.substr(begin, end - begin)});
    }
    files.push_back({"main", text.substr(main_at + strlen(MAIN_SEPARATOR))});
    return true;
}

const std::vector<EmbeddedFile>& embedded_files() {
    static std::vector<EmbeddedFile> files;
    static FILE* read_from = nullptr;
    if (bound_program != read_from) {
        read_from = bound_program;
        files.clear();
    }
    if (files.empty() && bound_program) {
        std::string text(static_cast<size_t>(bound_length), '\0');
        size_t got = fread(text.data(), 1, text.size(), bound_program);
        text.resize(got);
        split_embedded(text, files);
    }
    return files;
}

const EmbeddedFile* embedded_file(const char* name) {
    for (const EmbeddedFile& f : embedded_files())
        if (f.name == name) return &f;
    return nullptr;
}

// Copies up to limit bytes (all when negative) of a file into out; false if
// it cannot be read or written.
static bool append_file(const char* path, FILE* out, long* written, long limit = -1) {
    FILE* in = fopen(path, "rb");
    if (!in) {
        errorf(ERROR, M_COULD_NOT_READ, path, my_strerror(errno));
        return false;
    }
    char buffer[16384];
    bool ok = true;
    while (limit != 0) {
        size_t want = limit < 0 || limit > static_cast<long>(sizeof buffer) ? sizeof buffer : static_cast<size_t>(limit);
        size_t got = fread(buffer, 1, want, in);
        if (got == 0) break;
        if (fwrite(buffer, 1, got, out) != got) ok = false;
        if (written) *written += static_cast<long>(got);
        if (limit > 0) limit -= static_cast<long>(got);
    }
    if (ferror(in)) {
        errorf(ERROR, M_COULD_NOT_READ, path, my_strerror(errno));
        ok = false;
    }
    fclose(in);
    return ok;
}

static void write_text(FILE* out, const std::string& text, long* written) {
    fwrite(text.data(), 1, text.size(), out);
    *written += static_cast<long>(text.size());
}

// A source file of the program: from its file, or, in a bound program, from
// the text it carries.
static bool append_source(const char* name, const char* path, FILE* out, long* written) {
    if (!is_bound) return append_file(path, out, written);
    const EmbeddedFile* f = embedded_file(name);
    if (!f) {
        errorf(ERROR, M_COULD_NOT_READ, path, my_strerror(ENOENT));
        return false;
    }
    write_text(out, f->text, written);
    return true;
}

static bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (strcmp(a, b) == 0) return true;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file a bind writes: a symbolic link is followed to the file it names
// (which need not exist yet), so that the link stays and its file is
// replaced. Gives up after as many links as the system follows itself.
static std::string bind_destination(const char* target) {
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0) break;
        link.resize(static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return path;
}

int mybind(const char* given) {
    if (interactive) {
        error(ERROR, M_BIND_INTERACTIVE);
        return 0;
    }
    const std::string destination = bind_destination(given);
    const char* target = destination.c_str();
    // A FIFO, a device, a socket or a directory is left alone: renaming over
    // it would replace what the path stood for, and the bind is no program.
    struct stat st;
    if (stat(target, &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) errorf(ERROR, M_COULD_NOT_WRITE, given, my_strerror(EISDIR));
        else errorf(ERROR, M_BIND_NOT_REGULAR, given);
        return 0;
    }
    for (const char* existing : {interpreter_file(), static_cast<const char*>(main_file_name)}) {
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
        if (fd >= 0) unlink(temporary.c_str());
        return 0;
    }
    if (infolevel >= DEBUG) errorf(NOTE, M_BINDING, interpreter_file(), main_file_name, target);
    // A bound interpreter copies only itself, not the program it carries.
    bool ok = append_file(interpreter_file(), out, nullptr, is_bound ? interpreter_size : -1);
    long n = 0;
    for (LibraryFile* lib = libfile_first ? libfile_first->next : nullptr; lib && ok; lib = lib->next) {
        write_text(out, std::string("\nimport ") + lib->name + "\n", &n);
        ok = append_source(lib->name, lib->path, out, &n);
    }
    if (ok) {
        write_text(out, "\nimport main\n", &n);
        write_text(out, "\nimport __END_OF_IMPORT\n", &n);
        ok = append_source("main", main_file_name, out, &n);
    }
    if (ok) {
        fprintf(out, "\nend\nrem %08ld\nrem %s\n", n, MARKER);
        if (ferror(out)) {
            errorf(ERROR, M_COULD_NOT_WRITE, target, my_strerror(errno));
            ok = false;
        }
    }
    if (fclose(out) != 0 && ok) {
        errorf(ERROR, M_COULD_NOT_WRITE, target, my_strerror(errno));
        ok = false;
    }
    // Executable like the interpreter itself; set-id bits are not passed on.
    if (ok && stat(interpreter_file(), &st) == 0) chmod(temporary.c_str(), st.st_mode & 0777);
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
