%{
// The parser: one pass from tokens to the command list. Expressions come out
// in postfix order; control structures become jumps to generated labels,
// which wait on the value stack while their structure is open.
#include <cstdlib>
#include <cstring>
#include <string>

#include "builtins/function.h"
#include "frontend/frontend.h"
#include "gui/bridge/graphic.h"
#include "interpreter/array.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/startup.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "io/data.h"
#include "io/stream.h"

using C = CommandType;

// A deeper parse is refused ("parser stack overflow") instead of growing
// without bound.
#define YYMAXDEPTH 10000

namespace {

Command* emit(CommandType type, const char* name = nullptr) { return add_command(type, name); }

void emit_int(CommandType type, int int_arg) { emit(type)->int_arg = int_arg; }
void emit_kind(CommandType type, int int_arg2) { emit(type)->int_arg2 = int_arg2; }

// Names in expressions and declarations: qualified with the library.
const char* qualified(const char* name) { return dotify(name, 0); }
// Names of labels: inside a subroutine also private to it.
const char* label_name(const char* name) { return dotify(name, function_type != 0); }

void emit_named(CommandType type, const char* name) { emit(type, qualified(name)); }

void emit_number(const char* digits) { create_pushdbl(strtod(digits, nullptr)); }

void emit_string(const char* text) {
    if (text) {
        create_pushstr(text);
    } else {
        error(ERROR, M_STRING_NOT_TERMINATED);
        create_pushstr("");
    }
}

// PRINT, INPUT and LINE INPUT work between cPUSHSTREAM and cPOPSTREAM.
void push_stream(int input) { emit_int(C::cPUSHSTREAM, input); }
void terminal_stream(int input) {
    create_pushdbl(TERMINAL_STREAM);
    push_stream(input);
}

void print_end(int kind) {
    emit_int(C::COLOUR, 0);
    if (kind) emit_kind(C::PRINT, kind);
    emit(C::cPOPSTREAM);
}

// One target of INPUT, LINE INPUT or READ: the value is read and pushed
// (above the indices of an array element), then stored.
void emit_reader(CommandType reader, int kind) {
    Command* cmd = emit(reader);
    cmd->int_arg2 = kind;
    if (reader == C::READ) cmd->int_arg = tileol;
}

void emit_data_number(double value) {
    Command* cmd = emit(C::DATA);
    auto* cell = static_cast<double*>(my_malloc(sizeof(double)));
    *cell = value;
    cmd->payload = cell;
    cmd->int_arg2 = 'd';
    link_data(cmd);
}

void emit_data_string(const char* text) {
    Command* cmd = emit(C::DATA);
    cmd->payload = my_strdup(text ? text : "");
    cmd->int_arg2 = 's';
    link_data(cmd);
}

void emit_restore(const char* label) {
    Command* cmd = emit(C::RESTORE);
    cmd->payload = my_strdup(label ? label_name(label) : "");
}

// RETURN with kind 0 (no value), 1 (a number) or 2 (a string); false when
// the parse is to be abandoned.
bool emit_return(int kind) {
    if (get_switch_id()) create_clean_switch_mark(kind ? 1 : 0, 1);
    if (function_type) {
        emit(C::CLEARREFS)->next_named = firstref;
        emit(C::POPSYMLIST);
        create_retval(kind, function_type);
        emit(C::RET_FROM_FUN);
        return true;
    }
    if (kind) {
        error(ERROR, M_CANNOT_RETURN_VALUE);
        return false;
    }
    emit(C::RETURN);
    return true;
}

// SUB: the main flow jumps over the body; false when the parse is to be
// abandoned.
bool sub_open() {
    open_block(missing_endsub, missing_endsub_line);
    pushlabel();
    report_missing(WARNING, M_FUNCTION_IN_LOOP);
    if (function_type) {
        error(ERROR, M_NESTED_FUNCTIONS);
        return false;
    }
    return true;
}

// The subroutine's name: its entry and the head of its body.
void sub_named(const char* name) {
    size_t length = strlen(name);
    function_type = length && name[length - 1] == '$' ? 2 : 1;
    free(current_function);
    current_function = my_strdup(qualified(name));
    if (exported) create_sublink(current_function);
    create_label(current_function, C::USER_FUNCTION);
    emit(C::PUSHSYMLIST);
    // Every named command of the body chains from here, so the closing
    // CLEARREFS can forget what the body resolved.
    Command* head = emit(C::CLEARREFS);
    firstref = lastref = head;
    create_numparam();
}

void parameter(const char* name, bool array) {
    size_t length = strlen(name);
    bool string = length && name[length - 1] == '$';
    std::string q = qualified(name);
    if (array) {
        create_require(string ? STACK_STRARRAYREF : STACK_NUMARRAYREF);
        create_arraylink(q.c_str(), string ? STACK_STRARRAYREF : STACK_NUMARRAYREF);
    } else {
        create_require(string ? STACK_STRING : STACK_NUMBER);
        create_makelocal(q.c_str(), string ? SYM_STRING : SYM_NUMBER);
        emit(string ? C::POPSTRSYM : C::POPDBLSYM, q.c_str());
    }
}

void sub_close() {
    close_block(missing_endsub);
    emit(C::CLEARREFS)->next_named = firstref;
    emit(C::POPSYMLIST);
    create_retval(0, function_type);
    function_type = 0;
    emit(C::RET_FROM_FUN);
    lastref = nullptr;
    create_endfunction();
    poplabel();
}

// LOCAL and STATIC items: a scalar, or an array with its dimensions.
void local_item(const char* name, bool array, bool is_static) {
    size_t length = strlen(name);
    bool string = length && name[length - 1] == '$';
    std::string storage = dotify(name, is_static);
    int type = array ? SYM_ARRAY : string ? SYM_STRING : SYM_NUMBER;
    if (is_static) create_makestatic(storage.c_str(), type);
    else create_makelocal(storage.c_str(), type);
    if (array) create_dim(storage.c_str(), is_static ? (string ? 'S' : 'D') : (string ? 's' : 'd'));
}

void dim_item(const char* name) {
    size_t length = strlen(name);
    bool string = length && name[length - 1] == '$';
    create_dim(qualified(name), string ? 'S' : 'D');
}

// FOR v = start TO end [STEP step]: the loop head after the bounds.
void for_check(const char* var) {
    std::string v = qualified(var);
    emit(C::SKIPONCE);
    pushlabel();
    emit(C::STARTFOR);
    emit(C::POPDBLSYM, v.c_str());
    poplabel();
    emit(C::PUSHDBLSYM, v.c_str());
    emit(C::FORINCREMENT);
    emit(C::POPDBLSYM, v.c_str());
    emit(C::PUSHDBLSYM, v.c_str());
    emit(C::FORCHECK);
    emit(C::DECIDE);
    pushlabel();
}

void for_start(const char* var) {
    StackEntry* e = push();
    e->kind = STACK_STRING;
    e->text = my_strdup(qualified(var));
    emit(C::RESETSKIPONCE);
    pushgoto();
    emit(C::CONTINUE_HERE);
    create_break_mark(0, 1);
}

// NEXT [v]: false when v is not the variable of the loop.
bool for_next(const char* var) {
    close_block(missing_next);
    StackEntry* e = pop(STACK_STRING);
    bool match = !var || (e->text && strcmp(e->text, qualified(var)) == 0);
    free(e->text);
    e->text = nullptr;
    if (!match) {
        error(ERROR, M_FOR_NEXT_MISMATCH);
        return false;
    }
    return true;
}

void loop_end() {
    create_break_mark(0, -1);
    emit(C::BREAK_HERE);
}

void loop_start(int& count, int& line) {
    emit(C::CONTINUE_HERE);
    create_break_mark(0, 1);
    open_block(count, line);
    pushgoto();
}

// End of the THEN part or of an ELSIF part: jump to the end of the whole IF,
// then place the part's skip label.
void end_if_part() {
    swap();
    matchgoto();
    swap();
    poplabel();
}

void switch_end() {
    create_break_mark(-1, 0);
    emit(C::BREAK_HERE);
    create_break_mark(0, -1);
    emit(C::BREAK_HERE);
    create_clean_switch_mark(0, 0);
    pop_switch_id();
}

void emit_break_levels(const char* digits) {
    Command* cmd = emit(C::BREAK);
    long levels = strtol(digits, nullptr, 10);
    if (levels < 1 || levels > in_loop) {
        error(ERROR, M_BREAK_OUTSIDE_LOOP);
        return;
    }
    cmd->int_arg2 = static_cast<int>(levels);
}

void emit_execute(int is_string, bool as_statement) {
    create_execute(is_string);
    if (!as_statement) emit(C::SWAP);
    emit(C::POP);
    if (as_statement) emit(C::POP);
}

}  // namespace
%}

%define parse.trace
/* A new conflict fails the build. */
%expect 0

%union {
    double fnum;
    int sep;
    int num;
    char* str;
}

%destructor { free($$); } <str>

%token <sep> tSEP
%token <str> tSYMBOL tSTRSYM tDIGITS tSTRING tDOCU
%token <fnum> tFNUM
%token tEOPROG tIMPORT tBADIMPORT

%token tEXECUTE tEXECUTE2 tCOMPILE tRUNTIME_CREATED_SUB tENDSUB tENDIF tWEND tSEND
%token tEXPORT tERROR tFOR tBREAK tSWITCH tCASE tDEFAULT tLOOP tDO tTO tAS
%token tREADING tWRITING tSTEP tNEXT tWHILE tREPEAT tUNTIL tGOTO tGOSUB tLOCAL
%token tSTATIC tON tINTERRUPT tCONTINUE tLABEL tIF tTHEN tELSE tOPEN tCLOSE tSEEK
%token tTELL tUSING tREVERSE tINPUT tRETURN tEND tEXIT tREAD tDATA tRESTORE tLET
%token tBIND tSUB tELSIF tPRINT tCOLOUR tDIM tEOR tWAIT tBELL tARDIM tARSIZE tAT
%token tSCREEN tPUTCHAR tGETCHAR tNEW

%token tSIN tASIN tCOS tACOS tTAN tATAN tEXP tLOG tSQRT tSQR tINT tFRAC tABS tSIG
%token tMOD tRAN tMIN tMAX tLEN tVAL tASC tDEC tINSTR tRINSTR tGLOB tTOKEN tSPLIT
%token tPEEK tPOKE tMYEOF tSYSTEM2 tSYSTEM tLEFT tRIGHT tMID tLOWER tUPPER tLTRIM
%token tRTRIM tTRIM tSTR tINKEY tCHR tHEX tBIN tDATE tTIME tPEEK2 tTOKENALT
%token tSPLITALT

/* Reserved for the GUI statements. */
%token tWINDOW tSET tPRINTER tSETUP tLOCALIZE tBUTTON tALERT tMENU tCHECKBOX
%token tRADIOBUTTON tTEXTCONTROL tLISTBOX tDROPBOX tADD tREMOVE tTEXT tRECT tDRAW
%token tFLUSH tFILEPANEL tLAYOUT tTEXTEDIT tSHOW tHIDE tCOUNT tVIEW tBOXVIEW
%token tTABVIEW tELLIPSE tDOT tLINE tCURVE tCIRCLE tCLEAR tSLIDER tHASHMARKS
%token tOPTION tDROPZONE tCOLORCONTROL tTREEBOX tSORT tTOOLTIP tCOLUMNBOX tCOLUMN
%token tCLIPBOARD tCOPY tSUBMENU tKEYBOARD tSELECT tCALENDAR tSCROLLBAR tCOLLAPSE
%token tEXPAND tSOUNDPLAY tSPLITVIEW tSTACKVIEW tTEXTURL tSPINCONTROL tPOPUPMENU
%token tTHREAD tIMAGE tSVG tMOUSE tISMOUSEIN tMSEND tNUMMESSAGE tMESSAGE
%token tTRANSLATE tPASTE tGET tGETNUM tLOAD tSAVE tFILL
/* The "(" right after a GUI function whose one argument may also be written
   without parentheses: then the parenthesized text is the whole argument,
   as for every other function ("ismousein("w") + 1"). */
%token tFNOPEN

/* From the loosest to the tightest binding; the six comparisons each have a
   level of their own. */
%left tOR
%left tAND
%precedence tNOT
%left tNEQ
%left tGEQ
%left tLEQ
%left tLTN
%left tGTN
%left tEQU
/* A GUI function written without parentheses (LISTBOX COUNT id$, LISTBOX
   GET$ id$, n): its last argument takes in arithmetic and concatenation and
   ends at a comparison, AND or OR, so LISTBOX COUNT "l" > 0 compares the
   count and LISTBOX GET$ "l", i + 1 reads item i + 1. */
%precedence GUIFN
%left '-' '+'
%left '*' '/'
%left tPOW
%precedence UMINUS
/* A GUI function with an optional last argument (TEXTEDIT GET$ id$ and
   TEXTEDIT GET$ id$, line) takes the comma after its arguments as the start
   of the longer form, also inside an argument or PRINT list. */
%precedence ','

%type <str> label sub_name opt_prompt
%type <num> colour_part
%type <fnum> data_number

%%

program: statement_list tEOPROG { YYACCEPT; }
    ;

statement_list: statement
    | statement_list separator statement
    ;

separator: tSEP { if (!at_separator($1)) YYABORT; }
    ;

statement: %empty
    | assignment
    | tLET assignment
    | tSYMBOL '(' call_list ')' { create_call(qualified($1)); emit(C::POP); free($1); }
    | tSTRSYM '(' call_list ')' { create_call(qualified($1)); emit(C::POP); free($1); }
    | sub_definition
    | tLOCAL { if (!function_type) error(ERROR, M_LOCAL_OUTSIDE); } local_list
    | tSTATIC { if (!function_type) error(ERROR, M_STATIC_OUTSIDE); } static_list
    | tDIM dim_list
    | if_statement
    | while_statement
    | repeat_statement
    | do_statement
    | for_statement
    | switch_statement
    | tBREAK { emit(C::BREAK); if (!in_loop) error(ERROR, M_BREAK_OUTSIDE_LOOP); }
    /* BREAK n leaves n enclosing loops and switches at once. */
    | tBREAK tDIGITS { emit_break_levels($2); free($2); }
    | tCONTINUE { emit(C::CONTINUE); if (!in_loop) error(ERROR, M_CONTINUE_OUTSIDE_LOOP); }
    | tGOTO label { create_goto(label_name($2)); free($2); }
    | tGOSUB label { create_gosub(label_name($2)); free($2); }
    | tLABEL label { create_label(label_name($2), C::LABEL); free($2); }
    | on_head tGOTO on_goto_list { emit(C::NOP); }
    | on_head tGOSUB on_gosub_list { emit(C::NOP); }
    | tON tINTERRUPT tBREAK { create_exception(1); }
    | tON tINTERRUPT tCONTINUE { create_exception(0); }
    | tRETURN { if (!emit_return(0)) YYABORT; }
    | tRETURN expr { if (!emit_return(1)) YYABORT; }
    | tRETURN strexpr { if (!emit_return(2)) YYABORT; }
    | open_statement
    | tCLOSE hashed { emit(C::CLOSE); }
    | tSEEK hashed ',' expr { emit(C::SEEK); emit(C::CHECKSEEK); }
    | tSEEK hashed ',' expr ',' strexpr { emit(C::SEEK2); emit(C::CHECKSEEK); }
    | print_statement
    | tINPUT { tileol = 0; } input_body
    | tLINE tINPUT { tileol = 1; } input_body
    | tREAD read_list
    | tDATA data_list
    | tRESTORE { emit_restore(nullptr); }
    | tRESTORE label { emit_restore($2); free($2); }
    | tCOMPILE strexpr { emit(C::COMPILE); }
    | tEXECUTE '(' pushfree strexpr execute_arguments ')' { emit_execute(0, true); }
    | tEXECUTE2 '(' pushfree strexpr execute_arguments ')' { emit_execute(1, true); }
    | tERROR strexpr { emit(C::ERROR); }
    | tEND { emit(C::END); }
    | tEXIT { create_pushdbl(0); emit(C::EXIT); }
    | tEXIT expr { emit(C::EXIT); }
    | tBIND strexpr { emit(C::BIND); }
    | tDOCU { if (!inlib) create_docu($1); free($1); }
    | tWAIT expr { emit(C::WAIT); }
    | tBELL { emit(C::BELL); }
    | tSYSTEM2 '(' strexpr ')' { create_function(FN_SYSTEM); emit(C::POP); }
    | tINKEY { create_pushdbl(-1); create_function(FN_INKEY); emit(C::POP); }
    | tINKEY '(' ')' { create_pushdbl(-1); create_function(FN_INKEY); emit(C::POP); }
    | tINKEY '(' expr ')' { create_function(FN_INKEY); emit(C::POP); }
    | tCLEAR tSCREEN { emit(C::CLEARSCR); }
    | tPUTCHAR strexpr to expr ',' expr { emit(C::PUTCHAR); }
    | tPOKE strexpr ',' strexpr { emit_kind(C::POKE, 's'); }
    | tPOKE strexpr ',' expr { emit_kind(C::POKE, 'd'); }
    | tPOKE hashed ',' strexpr { emit_kind(C::POKEFILE, 'S'); }
    | tPOKE hashed ',' expr { emit_kind(C::POKEFILE, 'D'); }
    | tIMPORT { report_missing(ERROR, M_IMPORT_IN_LOOP); switchlib(); }
    | gui_statement
    ;

assignment: tSYMBOL tEQU expr { emit_named(C::POPDBLSYM, $1); free($1); }
    | tSTRSYM tEQU strexpr { emit_named(C::POPSTRSYM, $1); free($1); }
    | tSYMBOL '(' call_list ')' tEQU expr { create_doarray(qualified($1), 1); free($1); }
    | tSTRSYM '(' call_list ')' tEQU strexpr { create_doarray(qualified($1), 3); free($1); }
    | tMID '(' string_target ',' expr ',' expr ')' tEQU strexpr { create_changestring(FN_MID); }
    | tMID '(' string_target ',' expr ')' tEQU strexpr { create_changestring(FN_MID2); }
    | tLEFT '(' string_target ',' expr ')' tEQU strexpr { create_changestring(FN_LEFT); }
    | tRIGHT '(' string_target ',' expr ')' tEQU strexpr { create_changestring(FN_RIGHT); }
    ;

/* A string variable or array element edited in place. */
string_target: tSTRSYM { emit_named(C::PUSHSTRPTR, $1); free($1); }
    | tSTRSYM '(' call_list ')' { create_doarray(qualified($1), 4); free($1); }
    ;

label: tSYMBOL
    | tDIGITS
    ;

/* ---- subroutines */

sub_definition: sub_prefix tSUB { if (!sub_open()) YYABORT; }
      sub_name { sub_named($4); }
      '(' parameters ')' { create_require(STACK_FREE); emit(C::POP); }
      statement_list end_sub { free($4); }
    ;

sub_prefix: %empty { exported = 0; }
    | tEXPORT { exported = 1; }
    | tRUNTIME_CREATED_SUB { exported = 0; }
    | tRUNTIME_CREATED_SUB tEXPORT { exported = 1; }
    ;

sub_name: tSYMBOL
    | tSTRSYM
    ;

parameters: %empty
    | parameter_list
    ;

parameter_list: parameter
    | parameter_list ',' parameter
    ;

parameter: tSYMBOL { parameter($1, false); free($1); }
    | tSTRSYM { parameter($1, false); free($1); }
    | tSYMBOL '(' ')' { parameter($1, true); free($1); }
    | tSTRSYM '(' ')' { parameter($1, true); free($1); }
    ;

end_sub: tENDSUB { sub_close(); }
    | tEOPROG { report_unclosed(missing_endsub, missing_endsub_line, M_MISSING_ENDSUB); YYABORT; }
    ;

local_list: local_item
    | local_list ',' local_item
    ;

local_item: tSYMBOL { local_item($1, false, false); free($1); }
    | tSTRSYM { local_item($1, false, false); free($1); }
    | tSYMBOL '(' call_list ')' { local_item($1, true, false); free($1); }
    | tSTRSYM '(' call_list ')' { local_item($1, true, false); free($1); }
    ;

static_list: static_item
    | static_list ',' static_item
    ;

static_item: tSYMBOL { local_item($1, false, true); free($1); }
    | tSTRSYM { local_item($1, false, true); free($1); }
    | tSYMBOL '(' call_list ')' { local_item($1, true, true); free($1); }
    | tSTRSYM '(' call_list ')' { local_item($1, true, true); free($1); }
    ;

dim_list: dim_item
    | dim_list ',' dim_item
    ;

dim_item: tSYMBOL '(' call_list ')' { dim_item($1); free($1); }
    | tSTRSYM '(' call_list ')' { dim_item($1); free($1); }
    ;

/* ---- control structures */

if_statement: tIF expr block_if tTHEN { open_block(missing_endif, missing_endif_line); }
      statement_list { end_if_part(); } elsif_parts else_part { poplabel(); } end_if
    | tIF expr short_if statement_list tENDIF { poplabel(); }
    ;

/* Chosen by the token after the condition: THEN opens a block IF, anything
   else a single-line IF, whose end the scanner supplies at the line end. */
block_if: %empty { emit(C::DECIDE); storelabel(); pushlabel(); }
    ;

short_if: %empty { ++fi_pending; emit(C::DECIDE); pushlabel(); }
    ;

elsif_parts: %empty
    | elsif_parts tELSIF expr opt_then { emit(C::DECIDE); pushlabel(); }
      statement_list { end_if_part(); }
    ;

opt_then: %empty
    | tTHEN
    ;

else_part: %empty
    | tELSE statement_list
    ;

end_if: tENDIF { close_block(missing_endif); }
    | tEOPROG { report_unclosed(missing_endif, missing_endif_line, M_MISSING_ENDIF); YYABORT; }
    ;

/* The condition needs no parentheses: "while (a) and (b)" is one condition. */
while_statement: tWHILE { loop_start(missing_wend, missing_wend_line); }
      expr { emit(C::DECIDE); pushlabel(); } statement_list end_while
    ;

end_while: tWEND { close_block(missing_wend); swap(); popgoto(); poplabel(); loop_end(); }
    | tEOPROG { report_unclosed(missing_wend, missing_wend_line, M_MISSING_WEND); YYABORT; }
    ;

repeat_statement: tREPEAT { loop_start(missing_until, missing_until_line); } statement_list end_repeat
    ;

end_repeat: tUNTIL expr { close_block(missing_until); emit(C::DECIDE); popgoto(); loop_end(); }
    | tEOPROG { report_unclosed(missing_until, missing_until_line, M_MISSING_UNTIL); YYABORT; }
    ;

do_statement: tDO { loop_start(missing_loop, missing_loop_line); } statement_list end_do
    ;

end_do: tLOOP { close_block(missing_loop); popgoto(); loop_end(); }
    | tEOPROG { report_unclosed(missing_loop, missing_loop_line, M_MISSING_LOOP); YYABORT; }
    ;

for_statement: tFOR { open_block(missing_next, missing_next_line); }
      tSYMBOL tEQU { for_start($3); } expr tTO expr for_step { for_check($3); }
      statement_list { swap(); popgoto(); poplabel(); } end_for { loop_end(); free($3); }
    ;

for_step: %empty { create_pushdbl(1); }
    | tSTEP expr
    ;

end_for: tNEXT { if (!for_next(nullptr)) YYABORT; }
    | tNEXT tSYMBOL { bool ok = for_next($2); free($2); if (!ok) YYABORT; }
    | tEOPROG { report_unclosed(missing_next, missing_next_line, M_MISSING_NEXT); YYABORT; }
    ;

switch_statement: tSWITCH {
          push_switch_id();
          emit(C::PUSH_SWITCH_MARK);
          create_break_mark(0, 1);
          emit(C::CONTINUE_CORRECTION);
      } switch_value switch_separators cases default_case tSEND { switch_end(); }
    ;

switch_value: expr
    | strexpr
    ;

switch_separators: separator
    | switch_separators separator
    ;

cases: %empty
    | cases case
    ;

case: tCASE { create_break_mark(-1, 0); emit(C::BREAK_HERE); }
      switch_value { emit(C::SWITCH_COMPARE); emit(C::DECIDE); emit(C::MINOR_BREAK); create_break_mark(1, 0); }
      statement_list { emit(C::NEXT_CASE); }
    ;

default_case: %empty
    | tDEFAULT separator { create_break_mark(-1, 0); emit(C::BREAK_HERE); } statement_list
    ;

on_head: tON expr { emit(C::SKIPPER); }
    ;

on_goto_list: label { create_goto(label_name($1)); emit(C::FINDNOP); free($1); }
    | on_goto_list ',' label { create_goto(label_name($3)); emit(C::FINDNOP); free($3); }
    ;

on_gosub_list: label { create_gosub(label_name($1)); emit(C::FINDNOP); free($1); }
    | on_gosub_list ',' label { create_gosub(label_name($3)); emit(C::FINDNOP); free($3); }
    ;

/* ---- files, PRINT, INPUT, READ and DATA */

open_statement: tOPEN hashed ',' strexpr ',' strexpr { emit_kind(C::OPEN, 3); emit(C::CHECKOPEN); }
    | tOPEN hashed ',' strexpr { emit_kind(C::OPEN, 1); emit(C::CHECKOPEN); }
    | tOPEN strexpr tFOR tREADING tAS hashed { emit(C::SWAP); create_pushstr("r"); emit_kind(C::OPEN, 3); emit(C::CHECKOPEN); }
    | tOPEN strexpr tFOR tWRITING tAS hashed { emit(C::SWAP); create_pushstr("w"); emit_kind(C::OPEN, 3); emit(C::CHECKOPEN); }
    ;

/* A stream number, with or without "#". */
hashed: '#' expr
    | expr
    ;

/* The stream of PRINT # and INPUT #: written as a name, digits or a
   parenthesized expression, since the items follow without a comma. */
stream: tSYMBOL { emit_named(C::PUSHDBLSYM, $1); free($1); }
    | tDIGITS { emit_number($1); free($1); }
    | '(' expr ')'
    ;

/* PRINT #n x and PRINT #n, x: a comma after the stream belongs to the
   stream when items follow; PRINT #n, alone still writes a tab. */
print_statement: tPRINT print_intro print_body
    | tPRINT print_stream print_body
    | tPRINT print_stream ',' print_items_body
    ;

print_stream: '#' stream { push_stream(0); }
    ;

print_intro: %empty { terminal_stream(0); }
    | colour_part { emit_int(C::COLOUR, $1); terminal_stream(0); }
    | colour_part at_part { emit(C::MOVE); emit_int(C::COLOUR, $1); terminal_stream(0); }
    | at_part { emit(C::MOVE); terminal_stream(0); }
    | at_part colour_part { emit_int(C::COLOUR, $2); emit(C::MOVE); terminal_stream(0); }
    ;

colour_part: tREVERSE { $$ = 1; }
    | tCOLOUR '(' strexpr ')' { $$ = 2; }
    | tCOLOUR '(' strexpr ',' strexpr ')' { $$ = 3; }
    ;

at_part: tAT '(' expr ',' expr ')'
    ;

/* Items are separated by commas; a trailing ";" suppresses the line end, a
   trailing "," writes a tab instead. */
print_body: %empty { print_end('n'); }
    | ';' { print_end(0); }
    | ',' { print_end('t'); }
    | print_items_body
    ;

print_items_body: print_items { print_end('n'); }
    | print_items ';' { print_end(0); }
    | print_items ',' { print_end('t'); }
    ;

print_items: print_item
    | print_items ',' print_item
    ;

print_item: expr { emit_kind(C::PRINT, 'd'); }
    | strexpr { emit_kind(C::PRINT, 's'); }
    | expr tUSING strexpr { emit_kind(C::PRINT, 'u'); }
    | expr tUSING '(' strexpr ',' strexpr ')' { emit_kind(C::PRINT, 'U'); }
    ;

input_body: input_at opt_prompt {
          terminal_stream(1);
          create_pushstr($2);
          emit_kind(C::PRINT, 's');
      } input_targets { emit(C::cPOPSTREAM); free($2); }
    | input_stream input_targets { emit(C::cPOPSTREAM); }
    | input_stream ',' input_targets { emit(C::cPOPSTREAM); }
    ;

input_stream: '#' stream { push_stream(1); }
    ;

input_at: %empty
    | tAT '(' expr ',' expr ')' { emit(C::MOVE); }
    ;

/* The prompt; an unterminated one is the empty text, without a message. */
opt_prompt: %empty { $$ = my_strdup("?"); }
    | tSTRING { $$ = $1 ? $1 : my_strdup(""); }
    ;

input_targets: input_target
    | input_targets ',' { emit(C::CHKPROMPT); } input_target
    ;

input_target: tSYMBOL { emit_reader(C::READ, 'd'); emit_named(C::POPDBLSYM, $1); free($1); }
    | tSTRSYM { emit_reader(C::READ, 's'); emit_named(C::POPSTRSYM, $1); free($1); }
    | tSYMBOL '(' call_list ')' { emit_reader(C::READ, 'd'); create_doarray(qualified($1), 1); free($1); }
    | tSTRSYM '(' call_list ')' { emit_reader(C::READ, 's'); create_doarray(qualified($1), 3); free($1); }
    ;

read_list: read_target
    | read_list ',' read_target
    ;

read_target: tSYMBOL { emit_reader(C::READDATA, 'd'); emit_named(C::POPDBLSYM, $1); free($1); }
    | tSTRSYM { emit_reader(C::READDATA, 's'); emit_named(C::POPSTRSYM, $1); free($1); }
    | tSYMBOL '(' call_list ')' { emit_reader(C::READDATA, 'd'); create_doarray(qualified($1), 1); free($1); }
    | tSTRSYM '(' call_list ')' { emit_reader(C::READDATA, 's'); create_doarray(qualified($1), 3); free($1); }
    ;

data_list: data_item
    | data_list ',' data_item
    ;

/* A literal, a number with an optional sign; an unterminated string is the
   empty text, without a message. */
data_item: tSTRING { emit_data_string($1); free($1); }
    | data_number { emit_data_number($1); }
    | '-' data_number { emit_data_number(-$2); }
    | '+' data_number { emit_data_number($2); }
    ;

data_number: tFNUM
    | tDIGITS { $$ = strtod($1, nullptr); free($1); }
    ;

to: ','
    | tTO
    ;

/* ---- expressions */

/* An argument list: the marker, then each argument left to right. */
call_list: pushfree arguments
    ;

pushfree: %empty { emit(C::PUSHFREE); }
    ;

arguments: %empty
    | argument_list
    ;

argument_list: argument
    | argument_list ',' argument
    ;

argument: expr
    | strexpr
    ;

execute_arguments: %empty
    | execute_arguments ',' argument
    ;

expr: tFNUM { create_pushdbl($1); }
    | tDIGITS { emit_number($1); free($1); }
    | tSYMBOL { emit_named(C::PUSHDBLSYM, $1); free($1); }
    | tSYMBOL '(' call_list ')' { emit_named(C::FUNCTION_OR_ARRAY, $1); free($1); }
    | numeric_function
    | gui_numeric_function
    | '(' expr ')'
    | '-' expr %prec UMINUS { emit(C::NEGATE); }
    | expr '+' expr { create_dblbin('+'); }
    | expr '-' expr { create_dblbin('-'); }
    | expr '*' expr { create_dblbin('*'); }
    | expr '/' expr { create_dblbin('/'); }
    | expr tPOW expr { create_dblbin('^'); }
    | expr tEQU expr { create_dblrelop('='); }
    | expr tNEQ expr { create_dblrelop('!'); }
    | expr tLTN expr { create_dblrelop('<'); }
    | expr tLEQ expr { create_dblrelop('{'); }
    | expr tGTN expr { create_dblrelop('>'); }
    | expr tGEQ expr { create_dblrelop('}'); }
    | strexpr tEQU strexpr { create_strrelop('='); }
    | strexpr tNEQ strexpr { create_strrelop('!'); }
    | strexpr tLTN strexpr { create_strrelop('<'); }
    | strexpr tLEQ strexpr { create_strrelop('{'); }
    | strexpr tGTN strexpr { create_strrelop('>'); }
    | strexpr tGEQ strexpr { create_strrelop('}'); }
    | tNOT expr { create_boole('!'); }
    | expr tAND { emit(C::ANDSHORT); pushlabel(); } expr { poplabel(); create_boole('&'); }
    | expr tOR { emit(C::ORSHORT); pushlabel(); } expr { poplabel(); create_boole('|'); }
    ;

numeric_function: tRAN '(' ')' { create_function(FN_RAN); }
    | tRAN '(' expr ')' { create_function(FN_RAN1); }
    | tSIN '(' expr ')' { create_function(FN_SIN); }
    | tASIN '(' expr ')' { create_function(FN_ASIN); }
    | tCOS '(' expr ')' { create_function(FN_COS); }
    | tACOS '(' expr ')' { create_function(FN_ACOS); }
    | tTAN '(' expr ')' { create_function(FN_TAN); }
    | tATAN '(' expr ')' { create_function(FN_ATAN); }
    | tATAN '(' expr ',' expr ')' { create_function(FN_ATAN2); }
    | tEXP '(' expr ')' { create_function(FN_EXP); }
    | tLOG '(' expr ')' { create_function(FN_LOG); }
    | tLOG '(' expr ',' expr ')' { create_function(FN_LOG2); }
    | tSQRT '(' expr ')' { create_function(FN_SQRT); }
    | tSQR '(' expr ')' { create_function(FN_SQR); }
    | tFRAC '(' expr ')' { create_function(FN_FRAC); }
    | tABS '(' expr ')' { create_function(FN_ABS); }
    | tSIG '(' expr ')' { create_function(FN_SIG); }
    | tINT '(' expr ')' { create_function(FN_INT); }
    | tMOD '(' expr ',' expr ')' { create_function(FN_MOD); }
    | tMIN '(' expr ',' expr ')' { create_function(FN_MIN); }
    | tMAX '(' expr ',' expr ')' { create_function(FN_MAX); }
    | tLEN '(' strexpr ')' { create_function(FN_LEN); }
    | tVAL '(' strexpr ')' { create_function(FN_VAL); }
    | tASC '(' strexpr ')' { create_function(FN_ASC); }
    | tDEC '(' strexpr ')' { create_function(FN_DEC); }
    | tDEC '(' strexpr ',' expr ')' { create_function(FN_DEC2); }
    | tINSTR '(' strexpr ',' strexpr ')' {
          if (check_compat) error(WARNING, M_INSTR_CHANGED);
          create_function(FN_INSTR);
      }
    | tINSTR '(' strexpr ',' strexpr ',' expr ')' { create_function(FN_INSTR3); }
    | tRINSTR '(' strexpr ',' strexpr ')' { create_function(FN_RINSTR); }
    | tRINSTR '(' strexpr ',' strexpr ',' expr ')' { create_function(FN_RINSTR3); }
    | tSYSTEM2 '(' strexpr ')' { create_function(FN_SYSTEM); }
    | tPEEK '(' strexpr ')' { create_function(FN_PEEK); }
    | tPEEK '(' hashed ')' { create_function(FN_PEEK_STREAM); }
    | tTELL '(' hashed ')' { create_function(FN_TELL); }
    | tAND '(' expr ',' expr ')' { create_function(FN_AND); }
    | tOR '(' expr ',' expr ')' { create_function(FN_OR); }
    | tEOR '(' expr ',' expr ')' { create_function(FN_XOR); }
    | tMYEOF '(' hashed ')' { emit(C::TESTEOF); }
    | tGLOB '(' strexpr ',' strexpr ')' { emit(C::GLOB); }
    | tARDIM '(' array_reference ')' { emit(C::ARRAYDIMENSION, ""); }
    | tARSIZE '(' array_reference ',' expr ')' { emit(C::ARRAYSIZE, ""); }
    | tTOKEN '(' strexpr ',' string_array_reference ')' { emit(C::TOKEN); }
    | tTOKEN '(' strexpr ',' string_array_reference ',' strexpr ')' { emit(C::TOKEN2); }
    | tSPLIT '(' strexpr ',' string_array_reference ')' { emit(C::SPLIT); }
    | tSPLIT '(' strexpr ',' string_array_reference ',' strexpr ')' { emit(C::SPLIT2); }
    | tOPEN '(' strexpr ')' { emit_kind(C::OPEN, 0); }
    | tOPEN '(' strexpr ',' strexpr ')' { emit_kind(C::OPEN, 2); }
    | tOPEN '(' hashed ',' strexpr ')' { emit_kind(C::OPEN, 1); }
    | tOPEN '(' hashed ',' strexpr ',' strexpr ')' { emit_kind(C::OPEN, 3); }
    | tEXECUTE '(' pushfree strexpr execute_arguments ')' { emit_execute(0, false); }
    ;

/* A whole array, written a() or a$(). */
array_reference: tSYMBOL '(' ')' { create_pusharrayref(qualified($1), STACK_NUMARRAYREF); free($1); }
    | string_array_reference
    ;

string_array_reference: tSTRSYM '(' ')' { create_pusharrayref(qualified($1), STACK_STRARRAYREF); free($1); }
    ;

strexpr: tSTRING { emit_string($1); free($1); }
    | tSTRSYM { emit_named(C::PUSHSTRSYM, $1); free($1); }
    | tSTRSYM '(' call_list ')' { emit_named(C::STRINGFUNCTION_OR_ARRAY, $1); free($1); }
    | string_function
    | gui_string_function
    | '(' strexpr ')'
    | strexpr '+' strexpr { emit(C::CONCAT); }
    ;

string_function: tDATE { create_function(FN_DATE); }
    | tDATE '(' ')' { create_function(FN_DATE); }
    | tTIME { create_function(FN_TIME); }
    | tTIME '(' ')' { create_function(FN_TIME); }
    | tINKEY { create_pushdbl(-1); create_function(FN_INKEY); }
    | tINKEY '(' ')' { create_pushdbl(-1); create_function(FN_INKEY); }
    | tINKEY '(' expr ')' { create_function(FN_INKEY); }
    | tSYSTEM '(' strexpr ')' { create_function(FN_SYSTEM_STR); }
    | tPEEK2 '(' strexpr ')' { create_function(FN_PEEK_STR); }
    | tPEEK2 '(' strexpr ',' strexpr ')' { create_function(FN_PEEK_STR2); }
    | tSTR '(' expr ')' { create_function(FN_STR); }
    | tSTR '(' expr ',' strexpr ')' { create_function(FN_STR2); }
    | tSTR '(' expr ',' strexpr ',' strexpr ')' { create_function(FN_STR3); }
    | tHEX '(' expr ')' { create_function(FN_HEX); }
    | tBIN '(' expr ')' { create_function(FN_BIN); }
    | tCHR '(' expr ')' { create_function(FN_CHR); }
    | tUPPER '(' strexpr ')' { create_function(FN_UPPER); }
    | tLOWER '(' strexpr ')' { create_function(FN_LOWER); }
    | tLTRIM '(' strexpr ')' { create_function(FN_LTRIM); }
    | tRTRIM '(' strexpr ')' { create_function(FN_RTRIM); }
    | tTRIM '(' strexpr ')' { create_function(FN_TRIM); }
    | tLEFT '(' strexpr ',' expr ')' { create_function(FN_LEFT); }
    | tRIGHT '(' strexpr ',' expr ')' { create_function(FN_RIGHT); }
    | tMID '(' strexpr ',' expr ',' expr ')' { create_function(FN_MID); }
    | tMID '(' strexpr ',' expr ')' { create_function(FN_MID2); }
    | tGETCHAR '(' expr ',' expr to expr ',' expr ')' { create_function(FN_GETSCREEN); }
    | tTOKENALT '(' string_target ')' { emit(C::TOKENALT); }
    | tTOKENALT '(' string_target ',' strexpr ')' { emit(C::TOKENALT2); }
    | tSPLITALT '(' string_target ')' { emit(C::SPLITALT); }
    | tSPLITALT '(' string_target ',' strexpr ')' { emit(C::SPLITALT2); }
    | tEXECUTE2 '(' pushfree strexpr execute_arguments ')' { emit_execute(1, false); }
    ;

/* ---- GUI statements: the arguments in source order, then one command
   whose bridge routine pops them. Coordinates are numbers, IDs, views,
   labels and option words strings. */

gui_statement: window_statement
    | drawing_statement
    | container_statement
    | control_statement
    | menu_statement
    | list_statement
    | tree_statement
    | column_statement
    | textedit_statement
    | service_statement
    ;

/* x1, y1 TO x2, y2, the TO also written as a comma. */
rect: expr ',' expr to expr ',' expr
    ;

window_statement: tWINDOW tOPEN rect ',' strexpr ',' strexpr { create_openwin(); }
    | tWINDOW tCLOSE strexpr { emit(C::CLOSEWIN); }
    | tWINDOW tSET strexpr ',' strexpr { emit(C::WINSET4); }
    | tWINDOW tSET strexpr ',' strexpr ',' strexpr { emit(C::WINSET1); }
    | tWINDOW tSET strexpr ',' strexpr ',' expr ',' expr { emit(C::WINSET3); }
    | tWINDOW tSHOW strexpr { emit(C::WINSHOW); }
    | tWINDOW tHIDE strexpr { emit(C::WINHIDE); }
    | tLAYOUT strexpr ',' strexpr { emit(C::SETLAYOUT); }
    ;

drawing_statement: tDRAW tTEXT expr ',' expr ',' strexpr ',' strexpr { emit(C::DRAWTEXT); }
    | tDRAW tDOT expr ',' expr ',' strexpr { emit(C::DOT); }
    | tDRAW tLINE rect ',' strexpr { emit(C::LINE); }
    | tDRAW tRECT rect ',' strexpr { emit(C::DRAWRECT); }
    | tDRAW tCIRCLE expr ',' expr ',' expr ',' strexpr { emit(C::CIRCLE); }
    | tDRAW tELLIPSE expr ',' expr ',' expr ',' expr ',' strexpr { emit(C::DRAWELLIPSE); }
    | tDRAW tCURVE expr ',' expr ',' expr ',' expr ',' expr ',' expr ',' expr ',' expr ',' strexpr {
          emit(C::DRAWCURVE);
      }
    | tDRAW tFLUSH strexpr { emit(C::DRAWCLEAR); }
    /* DRAW SET option$, r, g, b, view$ | font$, view$ | outline, pattern$ |
       option$, value */
    | tDRAW tSET strexpr ',' expr ',' expr ',' expr ',' strexpr { emit(C::WINSET2); }
    | tDRAW tSET strexpr ',' strexpr { emit(C::DRAWSET1); }
    | tDRAW tSET expr ',' strexpr { emit(C::DRAWSET2); }
    | tDRAW tSET strexpr ',' expr { emit(C::DRAWSET3); }
    ;

container_statement: tVIEW rect ',' strexpr ',' strexpr { emit(C::VIEW); }
    | tVIEW tREMOVE strexpr { emit(C::WINCLEAR); }
    | tVIEW tDROPZONE strexpr { emit(C::DROPZONE); }
    | tBOXVIEW rect ',' strexpr ',' strexpr ',' expr ',' strexpr { emit(C::BOXVIEW); }
    | tTABVIEW rect ',' strexpr ',' strexpr ',' strexpr { emit(C::TAB); }
    | tTABVIEW tADD strexpr ',' strexpr { emit(C::TABADD); }
    | tTABVIEW tSET strexpr ',' expr { emit(C::TABSET); }
    | tTABVIEW tREMOVE strexpr ',' expr { emit(C::TABDEL); }
    | tSPLITVIEW rect ',' strexpr ',' expr ',' expr ',' strexpr { emit(C::SPLITVIEW1); }
    | tSPLITVIEW tSET strexpr ',' strexpr ',' expr { emit(C::SPLITVIEW2); }
    | tSPLITVIEW tSET strexpr ',' strexpr ',' expr ',' expr { emit(C::SPLITVIEW3); }
    | tSTACKVIEW rect ',' strexpr ',' expr ',' strexpr { emit(C::STACKVIEW1); }
    | tSTACKVIEW tSET strexpr ',' expr { emit(C::STACKVIEW2); }
    | tSCROLLBAR strexpr ',' expr ',' strexpr { emit(C::SCROLLBAR); }
    | tSCROLLBAR tSET strexpr ',' strexpr ',' expr { emit(C::SCROLLBARSET1); }
    | tSCROLLBAR tSET strexpr ',' strexpr ',' expr ',' expr { emit(C::SCROLLBARSET2); }
    ;

control_statement: tBUTTON rect ',' strexpr ',' strexpr ',' strexpr { emit(C::CREATEBUTTON); }
    | tBUTTON tIMAGE expr ',' expr ',' strexpr ',' strexpr ',' strexpr ',' strexpr ',' strexpr {
          emit(C::BUTTONIMAGE);
      }
    | tCHECKBOX expr ',' expr ',' strexpr ',' strexpr ',' expr ',' strexpr { emit(C::CREATECHECKBOX); }
    | tCHECKBOX tIMAGE expr ',' expr ',' strexpr ',' strexpr ',' strexpr ',' strexpr ',' strexpr ','
      expr ',' strexpr { emit(C::CHECKBOXIMAGE); }
    | tCHECKBOX tSET strexpr ',' expr { emit(C::CHECKBOXSET); }
    | tRADIOBUTTON expr ',' expr ',' strexpr ',' strexpr ',' expr ',' strexpr { emit(C::CREATERADIOBUTTON); }
    | tRADIOBUTTON tSET strexpr ',' expr { emit(C::RADIOSET); }
    | tTEXTCONTROL rect ',' strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::CREATETEXTCONTROL); }
    | tTEXTCONTROL tSET strexpr ',' strexpr { emit(C::TEXTCONTROL2); }
    | tTEXTCONTROL tSET strexpr ',' expr { emit(C::TEXTCONTROL3); }
    | tTEXTCONTROL tCLEAR strexpr { emit(C::TEXTCONTROL4); }
    | tTEXT expr ',' expr ',' strexpr ',' strexpr ',' strexpr { emit(C::TEXT); }
    | tSLIDER rect ',' strexpr ',' strexpr ',' expr ',' expr ',' strexpr { emit(C::SLIDER1); }
    | tSLIDER rect ',' strexpr ',' strexpr ',' expr ',' expr ',' strexpr ',' strexpr { emit(C::SLIDER2); }
    | tSLIDER tLABEL strexpr ',' strexpr ',' strexpr { emit(C::SLIDER3); }
    | tSLIDER tHASHMARKS strexpr ',' strexpr ',' expr { emit(C::SLIDER4); }
    | tSLIDER tCOLOUR strexpr ',' strexpr ',' expr ',' expr ',' expr { emit(C::SLIDER5); }
    | tSLIDER tSET strexpr ',' expr { emit(C::SLIDER6); }
    | tCOLORCONTROL expr ',' expr ',' strexpr ',' strexpr { emit(C::COLORCONTROL1); }
    | tCOLORCONTROL tSET strexpr ',' expr ',' expr ',' expr { emit(C::COLORCONTROL2); }
    | tSPINCONTROL expr ',' expr ',' strexpr ',' strexpr ',' expr ',' expr ',' expr ',' strexpr {
          emit(C::SPINCONTROL1);
      }
    | tSPINCONTROL tSET strexpr ',' expr { emit(C::SPINCONTROL2); }
    | tCALENDAR expr ',' expr ',' strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::CALENDAR1); }
    | tCALENDAR tSET strexpr ',' strexpr { emit(C::CALENDAR3); }
    | tTEXTURL expr ',' expr ',' strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::TEXTURL1); }
    | tTEXTURL tCOLOUR strexpr ',' strexpr ',' expr ',' expr ',' expr { emit(C::TEXTURL2); }
    | tTOOLTIP strexpr ',' strexpr { emit(C::TOOLTIP); }
    | tTOOLTIP tCOLOUR strexpr ',' expr ',' expr ',' expr { emit(C::TOOLTIPCOLOR); }
    | tOPTION tSET strexpr ',' strexpr ',' strexpr { emit(C::OPTION1); }
    | tOPTION tSET strexpr ',' strexpr { emit(C::OPTION4); }
    | tOPTION tSET strexpr ',' strexpr ',' expr { emit(C::OPTION5); }
    | tOPTION tCOLOUR strexpr ',' strexpr ',' expr ',' expr ',' expr { emit(C::OPTION2); }
    ;

menu_statement: tMENU strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::CREATEMENU); }
    | tMENU tSET strexpr ',' expr ',' strexpr { emit(C::MENU2); }
    | tMENU tSET strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::MENU3); }
    | tSUBMENU strexpr ',' strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::SUBMENU1); }
    | tSUBMENU tSET strexpr ',' strexpr ',' expr ',' strexpr { emit(C::SUBMENU2); }
    | tSUBMENU tSET strexpr ',' strexpr ',' strexpr ',' strexpr ',' strexpr { emit(C::SUBMENU3); }
    ;

list_statement: tLISTBOX rect ',' strexpr ',' expr ',' strexpr { emit(C::CREATELISTBOX); }
    | tLISTBOX tADD strexpr ',' strexpr { emit(C::LISTBOXADD1); }
    | tLISTBOX tADD strexpr ',' expr ',' strexpr { emit(C::LISTBOXADD2); }
    | tLISTBOX tREMOVE strexpr ',' strexpr { emit(C::REMOVEITEM); }
    | tLISTBOX tREMOVE strexpr ',' expr { emit(C::LISTBOXREMOVE); }
    | tLISTBOX tCLEAR strexpr { emit(C::CLEARITEMS); }
    | tLISTBOX tSELECT strexpr ',' expr { emit(C::LISTBOXSELECT); }
    | tLISTBOX tSORT strexpr { emit(C::LISTSORT); }
    | tDROPBOX rect ',' strexpr ',' strexpr ',' strexpr { emit(C::CREATEDROPBOX); }
    | tDROPBOX tADD strexpr ',' strexpr { emit(C::CREATEITEM); }
    | tDROPBOX tREMOVE strexpr ',' expr { emit(C::DROPBOXREMOVE); }
    | tDROPBOX tCLEAR strexpr { emit(C::DROPBOXCLEAR); }
    | tDROPBOX tSELECT strexpr ',' expr { emit(C::DROPBOXSELECT); }
    ;

tree_statement: tTREEBOX rect ',' strexpr ',' expr ',' strexpr { emit(C::TREEBOX1); }
    | tTREEBOX tADD strexpr ',' strexpr { emit(C::TREEBOX2); }
    | tTREEBOX tADD strexpr ',' strexpr ',' strexpr ',' expr { emit(C::TREEBOX3); }
    | tTREEBOX tADD strexpr ',' strexpr ',' expr { emit(C::TREEBOX12); }
    | tTREEBOX tCLEAR strexpr { emit(C::TREEBOX4); }
    | tTREEBOX tREMOVE strexpr ',' strexpr { emit(C::TREEBOX5); }
    | tTREEBOX tREMOVE strexpr ',' expr { emit(C::TREEBOX8); }
    | tTREEBOX tREMOVE strexpr ',' strexpr ',' strexpr { emit(C::TREEBOX9); }
    | tTREEBOX tSELECT strexpr ',' expr { emit(C::TREEBOX7); }
    | tTREEBOX tEXPAND strexpr ',' strexpr { emit(C::TREEBOX10); }
    | tTREEBOX tCOLLAPSE strexpr ',' strexpr { emit(C::TREEBOX11); }
    | tTREEBOX tSORT strexpr { emit(C::TREESORT); }
    ;

column_statement: tCOLUMNBOX rect ',' strexpr ',' expr ',' strexpr ',' strexpr { emit(C::FILEBOX); }
    | tCOLUMNBOX tCOLUMN strexpr ',' strexpr ',' expr ',' expr ',' expr ',' expr ',' strexpr {
          emit(C::FILEBOXADD2);
      }
    | tCOLUMNBOX tADD strexpr ',' expr ',' expr ',' expr ',' strexpr { emit(C::COLUMNBOXADD); }
    | tCOLUMNBOX tREMOVE strexpr ',' expr { emit(C::COLUMNBOXREMOVE); }
    | tCOLUMNBOX tCLEAR strexpr { emit(C::FILEBOXCLEAR); }
    | tCOLUMNBOX tSELECT strexpr ',' expr { emit(C::COLUMNBOXSELECT); }
    | tCOLUMNBOX tCOLOUR strexpr ',' strexpr ',' expr ',' expr ',' expr { emit(C::COLUMNBOXCOLOR); }
    ;

textedit_statement: tTEXTEDIT rect ',' strexpr ',' expr ',' strexpr { emit(C::TEXTEDIT); }
    | tTEXTEDIT tADD strexpr ',' strexpr { emit(C::TEXTADD); }
    | tTEXTEDIT tSET strexpr ',' strexpr { emit(C::TEXTSET); }
    | tTEXTEDIT tSET strexpr ',' strexpr ',' expr { emit(C::TEXTSET2); }
    | tTEXTEDIT tSET strexpr ',' strexpr ',' strexpr { emit(C::TEXTSET3); }
    | tTEXTEDIT tCOLOUR strexpr ',' strexpr ',' strexpr { emit(C::TEXTCOLOR1); }
    | tTEXTEDIT tCOLOUR strexpr ',' strexpr ',' expr ',' expr ',' expr { emit(C::TEXTCOLOR2); }
    | tTEXTEDIT tCLEAR strexpr { emit(C::TEXTCLEAR); }
    ;

/* ALERT with three texts is a statement; with five it is a function. */
service_statement: tALERT strexpr ',' strexpr ',' strexpr { emit(C::CREATEALERT); }
    | tPRINTER tSETUP strexpr { emit(C::PRINTERCONFIG); }
    | tCLIPBOARD tCOPY strexpr { emit(C::CLIPBOARDCOPY); }
    | tSOUNDPLAY strexpr ',' expr { emit(C::SOUNDPLAY); }
    | tLOCALIZE { emit(C::LOCALIZE); }
    | tLOCALIZE strexpr { emit(C::LOCALIZE2); }
    ;

/* ---- GUI functions: the arguments, then one FUNCTION. MOUSE MESSAGE$,
   KEYBOARD MESSAGE$, ISMOUSEIN and the other functions of one text take it
   with or without parentheses; written in parentheses (tFNOPEN), it is the
   whole argument. */

gui_numeric_function: tWINDOW tCOUNT { create_function(FN_WINDOW_COUNT); }
    | tWINDOW tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_WINDOW_GET); }
    | tISMOUSEIN strexpr %prec GUIFN { create_function(FN_ISMOUSEIN); }
    | tISMOUSEIN tFNOPEN strexpr ')' { create_function(FN_ISMOUSEIN); }
    | tNUMMESSAGE tMSEND strexpr ',' strexpr %prec GUIFN { create_function(FN_MESSAGE_SEND); }
    | tTHREAD tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_THREAD_GET); }
    | tTHREAD tREMOVE strexpr ',' expr %prec GUIFN { create_function(FN_THREAD_REMOVE); }
    | tDRAW tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_DRAW_GET); }
    | tDRAW tGETNUM strexpr ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_DRAW_GET3); }
    | tDRAW tIMAGE expr ',' expr ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_DRAW_IMAGE); }
    /* Spelled out rather than through rect: after x, y and a comma only the
       kind of the next argument tells the two forms apart. */
    | tDRAW tIMAGE expr ',' expr tTO expr ',' expr ',' strexpr ',' strexpr %prec GUIFN {
          create_function(FN_DRAW_IMAGE6);
      }
    | tDRAW tIMAGE expr ',' expr ',' expr ',' expr ',' strexpr ',' strexpr %prec GUIFN {
          create_function(FN_DRAW_IMAGE6);
      }
    | tSVG rect ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_SVG); }
    | tTABVIEW tGETNUM strexpr %prec GUIFN { create_function(FN_TABVIEW_GET); }
    | tTABVIEW tGETNUM tFNOPEN strexpr ')' { create_function(FN_TABVIEW_GET); }
    | tSPLITVIEW tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_SPLITVIEW_GET); }
    | tSTACKVIEW tGETNUM strexpr %prec GUIFN { create_function(FN_STACKVIEW_GET); }
    | tSTACKVIEW tGETNUM tFNOPEN strexpr ')' { create_function(FN_STACKVIEW_GET); }
    | tSCROLLBAR tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_SCROLLBAR_GET); }
    | tSLIDER tGETNUM strexpr %prec GUIFN { create_function(FN_SLIDER_GET); }
    | tSLIDER tGETNUM tFNOPEN strexpr ')' { create_function(FN_SLIDER_GET); }
    | tSPINCONTROL tGETNUM strexpr %prec GUIFN { create_function(FN_SPINCONTROL_GET); }
    | tSPINCONTROL tGETNUM tFNOPEN strexpr ')' { create_function(FN_SPINCONTROL_GET); }
    | tCOLORCONTROL tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_COLORCONTROL_GET); }
    | tLISTBOX tCOUNT strexpr %prec GUIFN { create_function(FN_LISTBOX_COUNT); }
    | tLISTBOX tCOUNT tFNOPEN strexpr ')' { create_function(FN_LISTBOX_COUNT); }
    | tDROPBOX tCOUNT strexpr %prec GUIFN { create_function(FN_DROPBOX_COUNT); }
    | tDROPBOX tCOUNT tFNOPEN strexpr ')' { create_function(FN_DROPBOX_COUNT); }
    | tTREEBOX tCOUNT strexpr %prec GUIFN { create_function(FN_TREEBOX_COUNT); }
    | tTREEBOX tCOUNT tFNOPEN strexpr ')' { create_function(FN_TREEBOX_COUNT); }
    | tCOLUMNBOX tCOUNT strexpr %prec GUIFN { create_function(FN_COLUMNBOX_COUNT); }
    | tCOLUMNBOX tCOUNT tFNOPEN strexpr ')' { create_function(FN_COLUMNBOX_COUNT); }
    | tTEXTEDIT tGETNUM strexpr ',' strexpr %prec GUIFN { create_function(FN_TEXTEDIT_GET); }
    | tTEXTEDIT tGETNUM strexpr ',' strexpr ',' expr %prec GUIFN { create_function(FN_TEXTEDIT_GET_NUM3); }
    | tTEXTEDIT tGETNUM strexpr ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_TEXTEDIT_GET_STR3); }
    | tALERT strexpr ',' strexpr ',' strexpr ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_ALERT); }
    | tPRINTER strexpr ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_PRINTER); }
    ;

gui_string_function: tMESSAGE { create_function(FN_MESSAGE); }
    | tMESSAGE '(' ')' { create_function(FN_MESSAGE); }
    | tMOUSE tMESSAGE strexpr %prec GUIFN { create_function(FN_MOUSE_MESSAGE); }
    | tMOUSE tMESSAGE tFNOPEN strexpr ')' { create_function(FN_MOUSE_MESSAGE); }
    | tKEYBOARD tMESSAGE strexpr %prec GUIFN { create_function(FN_KEYBOARD_MESSAGE); }
    | tKEYBOARD tMESSAGE tFNOPEN strexpr ')' { create_function(FN_KEYBOARD_MESSAGE); }
    | tCLIPBOARD tPASTE { create_function(FN_CLIPBOARD_PASTE); }
    | tTRANSLATE '(' strexpr ')' { create_function(FN_TRANSLATE); }
    | tFILEPANEL tLOAD strexpr %prec GUIFN { create_function(FN_FILEPANEL_LOAD); }
    | tFILEPANEL tLOAD tFNOPEN strexpr ')' { create_function(FN_FILEPANEL_LOAD); }
    | tFILEPANEL tSAVE strexpr %prec GUIFN { create_function(FN_FILEPANEL_SAVE); }
    | tFILEPANEL tSAVE tFNOPEN strexpr ')' %prec GUIFN { create_function(FN_FILEPANEL_SAVE); }
    | tFILEPANEL tSAVE strexpr ',' strexpr %prec GUIFN { create_function(FN_FILEPANEL_SAVE2); }
    | tFILEPANEL tSAVE tFNOPEN strexpr ',' strexpr ')' { create_function(FN_FILEPANEL_SAVE2); }
    | tFILEPANEL tSAVE tFNOPEN strexpr ')' ',' strexpr %prec GUIFN { create_function(FN_FILEPANEL_SAVE2); }
    | tDRAW tGET strexpr %prec GUIFN { create_function(FN_DRAW_GET_STR); }
    | tDRAW tGET tFNOPEN strexpr ')' { create_function(FN_DRAW_GET_STR); }
    | tPOPUPMENU expr ',' expr ',' strexpr ',' strexpr %prec GUIFN { create_function(FN_POPUPMENU); }
    | tTEXTCONTROL tGET strexpr %prec GUIFN { create_function(FN_TEXTCONTROL_GET); }
    | tTEXTCONTROL tGET tFNOPEN strexpr ')' { create_function(FN_TEXTCONTROL_GET); }
    | tCALENDAR tGET strexpr %prec GUIFN { create_function(FN_CALENDAR_GET); }
    | tCALENDAR tGET tFNOPEN strexpr ')' { create_function(FN_CALENDAR_GET); }
    | tLISTBOX tGET strexpr ',' expr %prec GUIFN { create_function(FN_LISTBOX_GET); }
    | tDROPBOX tGET strexpr ',' expr %prec GUIFN { create_function(FN_DROPBOX_GET); }
    | tTREEBOX tGET strexpr ',' expr %prec GUIFN { create_function(FN_TREEBOX_GET); }
    | tCOLUMNBOX tGET strexpr ',' expr ',' expr %prec GUIFN { create_function(FN_COLUMNBOX_GET); }
    | tTEXTEDIT tGET strexpr %prec GUIFN { create_function(FN_TEXTEDIT_GET_STR); }
    | tTEXTEDIT tGET tFNOPEN strexpr ')' %prec GUIFN { create_function(FN_TEXTEDIT_GET_STR); }
    | tTEXTEDIT tGET strexpr ',' expr %prec GUIFN { create_function(FN_TEXTEDIT_GET_STR2); }
    | tTEXTEDIT tGET tFNOPEN strexpr ',' expr ')' { create_function(FN_TEXTEDIT_GET_STR2); }
    | tTEXTEDIT tGET tFNOPEN strexpr ')' ',' expr %prec GUIFN { create_function(FN_TEXTEDIT_GET_STR2); }
    ;

%%
