// Start-up: options, initialisation, compiling, the decision to run, the end.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "builtins/function.h"
#include "frontend/frontend.h"
#include "gui/bridge/gui_loader.h"
#include "interpreter/bind.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/startup.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "io/files.h"
#include "io/line_editor.h"
#include "io/peekpoke.h"
#include "io/stream.h"
#include "io/terminal.h"
#ifdef JOV_FUZZ
#include "tests/fuzz/fuzz_hooks.h"
#endif

// Takes the process from its command line to its exit. mmain sets the defaults, parse_arguments
// turns the words into the settings below and opens the program text, and initialize prepares the
// tables before the parser fills the command list. The result is then bound into a file, run
// through execute_program, or left unrun after a check or an error. Functions here pass results
// through these variables rather than return values, so the order of steps in mmain matters. Early
// failures and normal ends alike leave through end_it.
int program_state = 0;
// 1 is set when a program file fails to open, and by the interrupt handler to stop the execution
// loop. 2 makes end_it skip its wait for open windows.
int endreason = 0;
int exitcode = 0;
int check_compat = 0;
int interactive = 0;
int print_docu = 0;
int hold_docu = 0;
int enterkeyflag = 0;
char* main_file_name = nullptr;
char* progname = nullptr;
char* interpreter_path = nullptr;
void* application = nullptr;
int program_argc = 0;
char** program_argv = nullptr;

static const char* const VERSION = "1.0";
// Non-null means the program is this text: open_main then gets no file at all.
static const char* execute_text = nullptr;  // -execute
static FILE* program_file = nullptr;
// Non-null means the compiled program is bound into this file and the process ends without running
// it.
static char* to_bind = nullptr;              // -bind
// Collected while the options are read; program_argv points straight into this vector's storage,
// so nothing may be added once parse_arguments has returned.
static std::vector<char*> program_arguments;
static time_t compilation_start, compilation_end, execution_end;

static void write_short_version() {
    fprintf(stdout, "jov %s, built for %s\n", VERSION, "Linux");
    fputs("written by the jov developers\n", stdout);
}

static void write_long_version(FILE* out) {
    fprintf(out, "\njov %s, built for %s on %s\n", VERSION, "Linux", __DATE__);
    fputs("written by the jov developers,\n", out);
    fputs("a BASIC interpreter with statements for desktop user interfaces\n\n", out);
}

static void write_licence() {
    fputs("\njov is free software, released under the MIT License:\n\n"
          "Copyright (c) 2026 the jov developers\n\n"
          "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
          "of this software and associated documentation files (the \"Software\"), to deal\n"
          "in the Software without restriction, including without limitation the rights\n"
          "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
          "copies of the Software, and to permit persons to whom the Software is\n"
          "furnished to do so, subject to the following conditions:\n\n"
          "The above copyright notice and this permission notice shall be included in all\n"
          "copies or substantial portions of the Software.\n\n"
          "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
          "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
          "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
          "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
          "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
          "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
          "SOFTWARE.\n\n",
          stdout);
}

static void write_usage() {
    fputs("\nUsage:        jov [OPTIONS] [FILENAME [ARGUMENTS]]\n\n"
          "FILENAME  : file, which contains the jov program; omit it to type\n"
          "            in your program on the fly (terminated by a double newline)\n"
          "ARGUMENTS : strings, that are available from within the jov program\n\n"
          "available OPTIONS:\n"
          "   -help               : print help message and other help options\n"
          "   -version            : show version of jov\n"
          "   -infolevel [dnwefb] : set infolevel to debug,note,warning,error or fatal\n"
          "   -execute COMMANDS   : execute jov COMMANDS right away\n"
          "   -bind BOUND         : bind interpreter with FILENAME into BOUND\n"
          "   -docu NAME          : print embedded docu of program or library\n"
          "   -check              : check for possible compatibility problems\n"
          "   --                  : pass any subsequent words as arguments to jov\n"
          "   -librarypath PATH   : directory to search libraries not found in\n",
          stdout);
    fprintf(stdout, "                         current dir (default %s)\n", JOV_LIBRARY_DIR);
    fputs("   -enter              : waits for the user to press the return key after\n"
          "                         the program finished\n"
          "\n",
          stdout);
}

// A word of the form "--x" counts as "-x".
static const char* one_dash(const char* word) {
    // The test of the third character keeps a bare "--" as it is, since that word ends the
    // options: "--check" becomes "-check", but "--" stays "--". The result points into the
    // caller's word, so nothing is to be freed.
    return (word[0] == '-' && word[1] == '-' && word[2]) ? word + 1 : word;
}

// Option matching: a negative minimum compares only that many leading
// characters; otherwise the word must be a prefix of the option, at least
// minimum characters long.
static bool equal(const char* option_name, const char* word, int minimum) {
    word = one_dash(word);
    // With minimum -2, "-help-usage" matches "-help" because just "-h" is compared; do_help then
    // looks at the rest of the word itself.
    if (minimum < 0) return strncmp(option_name, word, static_cast<size_t>(-minimum)) == 0;
    size_t n = strlen(word);
    // With minimum 3, "-ex" matches "-execute" but "-e" is too short for it.
    return n >= static_cast<size_t>(minimum) && strncmp(option_name, word, n) == 0 &&
           n <= strlen(option_name);
}

static void do_help(const char* option) {
    option = one_dash(option);
    // The search starts behind the leading dash, so "-help-usage" gives "-usage" while "-version"
    // gives null and is handled as a plain option.
    const char* second = strchr(option + 1, '-');
    bool licence = equal("-licence", option, 4) || equal("-license", option, 4);
    if (!second) {
        if (equal("-version", option, 2)) {
            write_short_version();
        } else if (licence) {
            write_licence();
        } else {
            write_long_version(stdout);
            fputs("For more help try one of these options:\n"
                  "  -help-license : show license and conditions of copying\n"
                  "  -help-usage   : invoking jov and commandline options\n\n"
                  "Read the documentation for a description of the language:\n"
                  "\"man jov\" and the reference in the jov documentation directory.\n\n",
                  stdout);
        }
        return;
    }
    size_t n = strlen(second);
    // At least two characters are required, because a lone "-" would be a prefix of every topic:
    // "-help-" ends up as an unknown option, while "-help-l" shows the licence.
    if (n >= 2 && (strncmp("-license", second, n) == 0 || strncmp("-licence", second, n) == 0)) {
        write_licence();
    } else if (n >= 2 && strncmp("-usage", second, n) == 0) {
        write_usage();
    } else {
        errorf(ERROR, M_UNKNOWN_OPTION, option);
    }
}

// Level words of -infolevel, compared as prefixes; first match wins.
static bool set_infolevel(const char* word) {
    static const struct { const char* name; int level; } levels[] = {
        {"debug", DEBUG}, {"note", NOTE}, {"warning", WARNING}, {"error", ERROR}, {"fatal", FATAL},
        {"bison", DEBUG},
    };
    size_t n = strlen(word);
    for (const auto& l : levels) {
        // An empty word would match the first entry, since comparing zero characters succeeds; the
        // length test turns it into a bad level instead.
        if (n > 0 && strncmp(l.name, word, n) == 0) {
            infolevel = l.level;
            // "b" or "bison" gives the debug level as well and additionally switches on the
            // parser's own trace.
            if (strcmp(l.name, "bison") == 0) bison_trace = 1;
            return true;
        }
    }
    return false;
}

// The running executable: the kernel knows it; the invocation name and the
// PATH search are the fallback.
static char* find_interpreter(const char* invocation) {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        return my_strdup(self);
    }
    if (access(invocation, R_OK) == 0) return my_strdup(invocation);
    const char* path = getenv("PATH");
    // As in a shell, a name that contains a slash is a path already and is not looked up in PATH.
    if (path && !strchr(invocation, '/')) {
        std::string dirs = path;
        size_t start = 0;
        // Each round takes the text up to the next colon. For "/a:/b" the starts are 0 and 3; the
        // next start would be 6, beyond the length of 5, which ends the loop.
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string candidate = dirs.substr(start, end - start);
            if (candidate.empty() || candidate.back() != '/') candidate += '/';
            candidate += invocation;
            if (access(candidate.c_str(), R_OK) == 0) return my_strdup(candidate.c_str());
            start = end + 1;
        }
    }
    return my_strdup(invocation);
}

// The word the interpreter was started by; the last resort for finding its file.
static const char* invocation = "jov";

// The path is searched for on the first call and kept, so invocation must be set before that. The
// string stays owned by interpreter_path; callers must not free it.
const char* interpreter_file() {
    if (!interpreter_path) interpreter_path = find_interpreter(invocation);
    return interpreter_path;
}

// Returns only with an open file: on failure the process ends here with exit code 1, so callers
// need no check of their own.
static void open_program(const char* name) {
    program_file = fopen(name, "r");
    // A directory opens, but cannot be read as a program.
    struct stat st;
    if (program_file && fstat(fileno(program_file), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(program_file);
        program_file = nullptr;
        // fopen succeeded on the directory and left no error code, so the reason for the message
        // is set by hand, and after fclose, which may change errno.
        errno = EISDIR;
    }
    if (!program_file) {
        errorf(ERROR, M_COULD_NOT_OPEN, name, my_strerror(errno));
        endreason = 1;
        exitcode = 1;
        end_it();
    }
    main_file_name = my_strdup(name);
    const char* slash = strrchr(name, '/');
    const char* backslash = strrchr(name, '\\');
    // The program name is what follows the last separator of either kind: "dir/prog" gives "prog",
    // and a name without any separator is used whole.
    const char* base = slash > backslash ? slash : backslash;
    progname = my_strdup(base ? base + 1 : name);
}

static void parse_arguments(int argc, char** argv) {
    // argv[1] may carry several options separated by blanks. A bound
    // program reads no options: its words reach the program as given.
    std::vector<std::string> words;
    if (argc > 1 && is_bound) {
        for (int k = 1; k < argc; ++k) words.push_back(argv[k]);
    } else if (argc > 1) {
        // Linux hands everything behind the interpreter's name on a "#!" line over as one word, so
        // "-enter -check" has to become two options here. Words from argv[2] on keep their blanks.
        std::string first = argv[1];
        size_t i = 0;
        while (i < first.size()) {
            while (i < first.size() && (first[i] == ' ' || first[i] == '\t')) ++i;
            size_t start = i;
            while (i < first.size() && first[i] != ' ' && first[i] != '\t') ++i;
            if (i > start) words.push_back(first.substr(start, i - start));
        }
        for (int k = 2; k < argc; ++k) words.push_back(argv[k]);
    }
    bool rest_to_program = false;
    bool docu_seen = false;
    // Takes the value that follows an option. k is advanced by reference so that the main loop
    // does not read the value as a word of its own. The returned pointer belongs to the local
    // words, so whatever must outlive this function is copied by the caller.
    auto argument = [&](size_t& k, const char* missing) -> const char* {
        if (k + 1 < words.size()) return words[++k].c_str();
        error(ERROR, missing);
        end_it();
    };
    for (size_t k = 0; k < words.size(); ++k) {
        const char* word = words[k].c_str();
        if (rest_to_program || is_bound) {
            program_arguments.push_back(my_strdup(word));
            continue;
        }
        // Dashed words are read as options even after the program file has been named; a program
        // that wants such words as arguments needs "--" before them.
        if (word[0] == '-') {
            if (equal("-help", word, -2) || strcmp(one_dash(word), "-?") == 0 || equal("-version", word, 2) ||
                equal("-licence", word, 4) || equal("-license", word, 4)) {
                do_help(word);
                end_it();
            } else if (equal("-check", word, 2)) {
                check_compat = 1;
            } else if (strcmp(word, "--") == 0) {
                rest_to_program = true;
            } else if (equal("-enter", word, 2)) {
                // "-e" lands here, because -execute asks for at least three characters.
                enterkeyflag = 1;
            } else if (equal("-infolevel", word, 2)) {
                if (k + 1 >= words.size()) {
                    error(ERROR, M_NO_INFOLEVEL);
                    end_it();
                }
                const char* level = words[++k].c_str();
                if (!set_infolevel(level)) {
                    errorf(ERROR, M_BAD_INFOLEVEL, level);
                    end_it();
                }
            } else if (equal("-bind", word, 3)) {
                to_bind = my_strdup(argument(k, M_NO_BIND_NAME));
            } else if (equal("-execute", word, 3)) {
                execute_text = my_strdup(argument(k, M_NO_COMMANDS));
            } else if (equal("-librarypath", word, 4)) {
                const char* dir = argument(k, M_NO_LIBPATH);
                snprintf(library_path, 200, "%s", dir);
            } else if (!docu_seen && (strcmp(one_dash(word), "-doc") == 0 || strcmp(one_dash(word), "-docu") == 0)) {
                docu_seen = true;
                print_docu = 1;
                hold_docu = 0;
                open_program(argument(k, M_NO_DOCU_FILE));
            } else if (!docu_seen && (strncmp(one_dash(word), "-docu_", 6) == 0 || strncmp(one_dash(word), "-doc_", 5) == 0)) {
                docu_seen = true;
                print_docu = 1;
                hold_docu = 1;
                const char* w = one_dash(word);
                // The file name is glued to the option: in "-doc_x" the underscore is at index 4
                // and the name begins at 5, in "-docu_x" it begins at 6.
                const char* file = w + (w[4] == '_' ? 5 : 6);
                if (!*file) {
                    error(ERROR, M_NO_DOCU_FILE);
                    end_it();
                }
                open_program(file);
            } else if (!docu_seen) {
                errorf(ERROR, M_UNKNOWN_OPTION, word);
                end_it();
            } else {
                // Documentation mode has its file: further words are arguments.
                program_arguments.push_back(my_strdup(word));
            }
            continue;
        }
        // Once the source of the program is known, bare words are its arguments; before that, the
        // first one names the file.
        if (program_file || execute_text) {
            program_arguments.push_back(my_strdup(word));
            continue;
        }
        open_program(word);
    }
    if (is_bound) {
        program_file = bound_program;
        main_file_name = my_strdup(interpreter_file());
    } else if (execute_text) {
        main_file_name = my_strdup("command line");
    } else if (!program_file) {
        interactive = 1;
        program_file = stdin;
        main_file_name = my_strdup("standard input");
    }
    // open_program has set a short name if a file was given; bound, typed and -execute programs
    // take the main file name instead.
    if (!progname) progname = my_strdup(main_file_name);
    program_argc = static_cast<int>(program_arguments.size());
    program_argv = program_arguments.data();
}

// Runs once, after the options and before open_main. Errors in the options are therefore reported
// before init_diagnostics has run.
void initialize() {
    init_diagnostics();
    init_symbols();
    init_random();
    init_stack();
    init_commands();
    init_docu();
    init_streams();
    init_files();
}

// Must not return: finish and the option errors rely on it ending the process.
void end_it() {
#ifdef JOV_FUZZ
    fuzz_end_it();  // the fuzz harness goes on with its next input
#endif
    if (enterkeyflag) {
        fputs(M_PRESS_RETURN, stdout);
        // The prompt has to be flushed, or it could still sit in the buffer while getchar waits.
        fflush(stdout);
        getchar();
    }
    terminal_end(endreason == 2);
    // Windows stay on screen until the user has seen them (the terminal's
    // own prompt covers the case of an active screen).
    if (winopened > 0 && endreason != 2 && !screen_dimension) {
        fputs(M_PROGRAM_DONE, stdout);
        fflush(stdout);
        getchar();
    }
    fflush(stdout);
    ji_exit(exitcode);
}

// The closing notes of every run that gets past the compilation.
[[noreturn]] static void finish() {
    // Set before the closing notes: from here on an interrupt restores the terminal and exits at
    // once instead of making a fatal report.
    program_state = 4;
    errorf(NOTE, M_COUNTS, debug_count, note_count, warning_count, error_count);
    execution_end = time(nullptr);
    // Both times are differences of whole-second clock values, so a short run may show as 0 or 1.
    errorf(NOTE, M_TIMES, static_cast<double>(compilation_end - compilation_start),
           static_cast<double>(execution_end - compilation_end));
    end_it();
}

// Handed to gui_run_program as a callback without arguments, which is why the application pointer
// travels through a global. It may run on another thread than main and ends the process itself.
static void execute_program() {
    program_state = 3;
    run_it(application);
    // An interrupt merely stops the loop in run_it. If one is pending, its fatal report ends the
    // process here and the closing notes are not written.
    report_interrupt();
    finish();
}

int mmain(int argc, char** argv, void* app) {
    application = app;
    program_state = 0;
    // The default must precede parse_arguments, where -infolevel may replace it. The same holds
    // for the empty library path, which afterwards shows that no -librarypath was given.
    infolevel = WARNING;
    library_path[0] = '\0';
    invocation = argc > 0 && argv[0] ? argv[0] : "jov";
    // Needed before the words are read, since a bound program takes none of them as options.
    is_bound = isbound();

    parse_arguments(argc, argv);

    library_path_default = !library_path[0];
    if (library_path_default) snprintf(library_path, 200, "%s", JOV_LIBRARY_DIR);
    size_t n = strlen(library_path);
    // Removes one trailing separator, so "/usr/lib/" becomes "/usr/lib"; the length test keeps a
    // plain "/" intact.
    if (n > 1 && (library_path[n - 1] == '/' || library_path[n - 1] == '\\')) library_path[n - 1] = '\0';

    compilation_start = time(nullptr);
    errorf(DEBUG, M_THIS_IS, VERSION);
    initialize();
    program_state = 1;
    error(NOTE, M_CALLING_PARSER);

    if (interactive) {
        write_long_version(stdout);
        fputs("Enter your program and type RETURN twice when done.\n\n"
              "Your program will execute immediately and CANNOT BE SAVED;\n"
              "create your program with an EXTERNAL EDITOR, if you want to keep it.\n"
              "See the documentation for more information.\n\n",
              stdout);
        fflush(stdout);
    }

    open_main(execute_text ? nullptr : program_file, execute_text, main_file_name);
    program_state = 2;
    int parsed = parse_program();
    if (interactive) typed_program_done();
    // Lower levels are more severe, so errorlevel > ERROR means nothing worse than a warning so
    // far. A parse that failed without such a report gets one here, which also keeps the tests
    // below from binding or running the program.
    if (parsed != 0 && errorlevel > ERROR) error(ERROR, M_COULDNT_PARSE);
    if (errorlevel > ERROR) create_docu_array();

    // Closes the command list, so a program that runs off its last statement ends properly.
    add_command(CommandType::END, nullptr);
    errorf(NOTE, M_READ_LINES, scanner_lines, commandcount);
    compilation_end = time(nullptr);

    if (to_bind) {
        // A program that does not compile would be bound incomplete (the
        // parse stops before its later IMPORTs): it is not bound at all.
        if (errorlevel > ERROR && mybind(to_bind)) errorf(INFO, M_BOUND_OK, interpreter_file(), main_file_name, to_bind);
        else errorf(ERROR, M_BOUND_FAILED, interpreter_file(), main_file_name, to_bind);
        end_it();
    }

    if (errorlevel > ERROR && !check_compat) {
        // A run ends the process inside execute_program, so what follows serves programs that were
        // only checked or had errors.
        gui_run_program(argc, argv, program_may_use_gui(cmdroot, cmdhead), execute_program);
    }
    program_state = 4;
    if (check_compat) {
        printf(M_CHECK_DONE, warning_count);
        fflush(stdout);
    } else {
        error(ERROR, M_NOT_EXECUTED);
    }
    finish();
}

time_t get_compilation_start() { return compilation_start; }
