// Weak placeholders so that the tree links while its modules are written.
// Every real definition overrides these. REMOVE BEFORE COMMIT.
#include <cstdio>
#include <cstdlib>
#include "interpreter/command.h"
#include "interpreter/stack.h"
#include "interpreter/symbol.h"
#include "interpreter/array.h"
#include "interpreter/flow.h"
#include "interpreter/diagnostics.h"
#include "interpreter/state.h"
#include "interpreter/startup.h"
#include "frontend/frontend.h"
#include "builtins/function.h"
#include "io/stream.h"
#include "io/print.h"
// Supplies weak definitions for functions of the interpreter, the frontend, the builtins and the
// stream code, so that a link with only some of those modules can still produce an executable. The
// linker prefers an ordinary definition of the same function to a weak one, so a placeholder runs
// only where no ordinary definition was linked. A call that does land here passes the function's
// name to missing, which prints it and aborts, so no placeholder hands a result back to its
// caller. Only functions are covered: data such as stackhead or program_state needs a definition
// from its own module.
#define W __attribute__((weak))
// abort skips exit handlers and destructors and stops with the caller still on the stack, where a
// debugger can see it. The text goes straight to stderr and not through error, because error is
// itself one of the placeholders below. [[noreturn]] is what lets the functions with a result do
// without a return statement: control never reaches their closing brace.
[[noreturn]] static void missing(const char* f){fprintf(stderr,"placeholder called: %s\n",f);abort();}
// command.cpp has ordinary definitions of init_commands, add_command and not_implemented, which
// replace these three when its object file is linked. An object inside a static archive is
// different: the weak definition already satisfies the reference, so the linker does not fetch the
// archive member for it.
W  void init_commands() { missing("init_commands"); }
W  Command* add_command(CommandType type, const char* name) { missing("add_command"); }
W  void not_implemented(Command* cmd) { missing("not_implemented"); }
W  void init_stack() { missing("init_stack"); }
W  StackEntry* push() { missing("push"); }
// do_error reads the text of the entry it gets from pop at once. A placeholder returning null
// would crash there without naming the cause, whereas missing names the function.
W  StackEntry* pop(int requested) { missing("pop"); }
W  void stackdesc(int kind, char* buffer) { missing("stackdesc"); }
W  void push_number(double value) { missing("push_number"); }
W  void push_string_copy(const char* text) { missing("push_string_copy"); }
W  void create_pushdbl(double number) { missing("create_pushdbl"); }
W  void create_pushstr(const char* text) { missing("create_pushstr"); }
W  void create_strrelop(char op) { missing("create_strrelop"); }
// The parameter list must match the header exactly, because C++ makes it part of the linked name.
// With other parameters the placeholder would be a separate overload, and calls to the declared
// function would stay unresolved.
W  void pushdbl(Command* cmd) { missing("pushdbl"); }
W  void pushstr(Command* cmd) { missing("pushstr"); }
W  void pushfree() { missing("pushfree"); }
W  void swap() { missing("swap"); }
W  void duplicate() { missing("duplicate"); }
W  void negate() { missing("negate"); }
W  void dblbin(Command* cmd) { missing("dblbin"); }
W  void boole(Command* cmd) { missing("boole"); }
W  void dblrelop(Command* cmd) { missing("dblrelop"); }
W  void strrelop(Command* cmd) { missing("strrelop"); }
W  void concat() { missing("concat"); }
W  void init_symbols() { missing("init_symbols"); }
W  Symbol* get_sym(const char* name, int type, int mode) { missing("get_sym"); }
W  void pushsymlist() { missing("pushsymlist"); }
W  void popsymlist() { missing("popsymlist"); }
W  Symbol* create_symbol(int type, const char* name) { missing("create_symbol"); }
W  void freesym(Symbol* s) { missing("freesym"); }
W  void link_symbols(Symbol* s, Symbol* target) { missing("link_symbols"); }
W  const char* dotify(const char* name, int add_sub) { missing("dotify"); }
W  const char* strip(const char* name) { missing("strip"); }
W  void create_makelocal(const char* name, int type) { missing("create_makelocal"); }
W  void create_makestatic(const char* name, int type) { missing("create_makestatic"); }
W  void create_arraylink(const char* name, int kind) { missing("create_arraylink"); }
W  void create_pusharrayref(const char* name, int kind) { missing("create_pusharrayref"); }
W  void create_require(int kind) { missing("create_require"); }
W  void create_numparam() { missing("create_numparam"); }
W  void pushdblsym(Command* cmd) { missing("pushdblsym"); }
W  void popdblsym(Command* cmd) { missing("popdblsym"); }
W  void pushstrsym(Command* cmd) { missing("pushstrsym"); }
W  void popstrsym(Command* cmd) { missing("popstrsym"); }
W  void pushstrptr(Command* cmd) { missing("pushstrptr"); }
W  void makelocal(Command* cmd) { missing("makelocal"); }
W  void makestatic(Command* cmd) { missing("makestatic"); }
W  void numparam(Command* cmd) { missing("numparam"); }
W  void require(Command* cmd) { missing("require"); }
W  void arraylink(Command* cmd) { missing("arraylink"); }
W  void pusharrayref(Command* cmd) { missing("pusharrayref"); }
W  void clearrefs(Command* cmd) { missing("clearrefs"); }
W  Array* create_array(char elem_type, int dims) { missing("create_array"); }
W  void free_array(Array* a) { missing("free_array"); }
// A made-up result such as 0 could pass for a real offset and let the run go on with the wrong
// element, so the functions returning int abort like the rest.
W  int ind_to_off(const int* indices, const Array* a) { missing("ind_to_off"); }
W  void off_to_ind(int offset, const Array* a, int* indices) { missing("off_to_ind"); }
W  int count_args(int skip_top) { missing("count_args"); }
W  void create_dim(const char* name, char letter) { missing("create_dim"); }
W  void create_doarray(const char* name, int mode) { missing("create_doarray"); }
W  void dim(Command* cmd) { missing("dim"); }
W  void doarray(Command* cmd) { missing("doarray"); }
W  void query_array(Command* cmd) { missing("query_array"); }
W  void create_label(const char* name, CommandType type) { missing("create_label"); }
W  void create_sublink(const char* name) { missing("create_sublink"); }
W  void create_goto(const char* name) { missing("create_goto"); }
W  void create_gosub(const char* name) { missing("create_gosub"); }
W  void create_call(const char* name) { missing("create_call"); }
W  void create_endfunction() { missing("create_endfunction"); }
W  void create_retval(int supplied, int expected) { missing("create_retval"); }
W  Command* search_label(const char* name, int flags) { missing("search_label"); }
W  void jump(Command* cmd) { missing("jump"); }
W  void reshufflestack(StackEntry* ret) { missing("reshufflestack"); }
W  void myreturn(Command* cmd) { missing("myreturn"); }
W  void retval(Command* cmd) { missing("retval"); }
W  void skipper() { missing("skipper"); }
W  void findnop() { missing("findnop"); }
W  void function_or_array(Command* cmd) { missing("function_or_array"); }
W  void create_break_mark(int minor, int major) { missing("create_break_mark"); }
W  void create_clean_switch_mark(int keep, int mode) { missing("create_clean_switch_mark"); }
W  void push_switch_id() { missing("push_switch_id"); }
W  void pop_switch_id() { missing("pop_switch_id"); }
// add_command calls this for every record it fills. Until the real function is linked, compiling
// therefore stops at the first record, before a new spare is appended.
W  int get_switch_id() { missing("get_switch_id"); }
W  void decide() { missing("decide"); }
W  void logical_shortcut(Command* cmd) { missing("logical_shortcut"); }
W  void skiponce(Command* cmd) { missing("skiponce"); }
W  void resetskiponce(Command* cmd) { missing("resetskiponce"); }
W  void startfor() { missing("startfor"); }
W  void forincrement() { missing("forincrement"); }
W  void forcheck() { missing("forcheck"); }
W  void switch_compare() { missing("switch_compare"); }
W  void next_case() { missing("next_case"); }
W  void push_switch_mark() { missing("push_switch_mark"); }
W  void clean_switch_mark(Command* cmd) { missing("clean_switch_mark"); }
W  void mybreak(Command* cmd) { missing("mybreak"); }
W  void mycontinue(Command* cmd) { missing("mycontinue"); }
// This function and the ones below it down to do_error are defined in diagnostics.cpp, so linking
// that module replaces the whole group at once.
W  void init_diagnostics() { missing("init_diagnostics"); }
W  void error(int level, const char* message) { missing("error"); }
W  void error_with_line(int level, const char* message, int line) { missing("error_with_line"); }
// The ellipsis belongs to the function's type and has to stay for the ordinary definition to take
// over. The arguments are not read here, so the message the caller wanted to format is not shown.
W  void errorf(int level, const char* format, ...) { missing("errorf"); }
W  void errorf_with_line(int level, int line, const char* format, ...) { missing("errorf_with_line"); }
W  void std_diag(const char* action, CommandType type, const char* name) { missing("std_diag"); }
W  void dump_sub(int only_calls) { missing("dump_sub"); }
W  void dump_sym() { missing("dump_sym"); }
W  void report_missing(int level, const char* message) { missing("report_missing"); }
W  const char* my_strerror(int code) { missing("my_strerror"); }
W  void do_error(Command* cmd) { missing("do_error"); }
W  void run_it(void* app) { missing("run_it"); }
// error_with_line counts on end_it not coming back after a FATAL report. The placeholder keeps
// that promise through abort, which is why it can carry [[noreturn]] itself.
W [[noreturn]] void end_it() { missing("end_it"); }
W  void initialize() { missing("initialize"); }
W  int mmain(int argc, char** argv, void* app) { missing("mmain"); }
W  void create_exception(int flag) { missing("create_exception"); }
W  void create_execute(int is_string) { missing("create_execute"); }
W  void create_docu(const char* text) { missing("create_docu"); }
W  void create_docu_array() { missing("create_docu_array"); }
W  void exception(Command* cmd) { missing("exception"); }
W  void compile() { missing("compile"); }
W  void execute(Command* cmd) { missing("execute"); }
W  void open_main(FILE* file, const char* text, const char* main_name) { missing("open_main"); }
W  void open_string(const char* text) { missing("open_string"); }
W  int parse_program() { missing("parse_program"); }
// The compiler does not compare the string given to missing with the function's name, so a copied
// line needs both changed, or the abort message will point to the wrong function.
W  void create_function(int code) { missing("create_function"); }
W  void function(Command* cmd, void* app) { missing("function"); }
W  void init_random() { missing("init_random"); }
W  void init_streams() { missing("init_streams"); }
W  int badstream(int number, int code) { missing("badstream"); }
W  void myswitch(int number) { missing("myswitch"); }
W  int checkstream() { missing("checkstream"); }
W  void push_switch(Command* cmd) { missing("push_switch"); }
W  void pop_switch() { missing("pop_switch"); }
W  void print(Command* cmd) { missing("print"); }
W  void onestring(const char* text) { missing("onestring"); }
W  void colour(Command* cmd) { missing("colour"); }
