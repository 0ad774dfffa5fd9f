// The execution loop: one switch over the command kinds.
#include <cstdio>

#include "builtins/function.h"
#include "gui/bridge/graphic.h"
#include "interpreter/array.h"
#include "interpreter/bind.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/fast.h"
#include "interpreter/flow.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/startup.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"
#include "builtins/strings.h"
#include "builtins/system.h"
#include "io/data.h"
#include "io/files.h"
#include "io/input.h"
#include "io/peekpoke.h"
#include "io/print.h"
#include "io/stream.h"
#include "io/terminal.h"
#ifdef JOV_FUZZ
#include "tests/fuzz/fuzz_hooks.h"
#endif

// Documentation mode: print the DOCU lines, execute nothing.
static void print_documentation() {
    // Counts the DOCU records printed, not all records visited; the paging test and the message
    // for a program without documentation both depend on it.
    int lines = 0;
    // Walks with a local pointer, so current stays where run_it put it. cmdhead is the end mark
    // and is not looked at itself; when cmdroot equals cmdhead the body does not run and the count
    // stays 0.
    for (Command* cmd = cmdroot; cmd != cmdhead; cmd = cmd->next) {
        if (cmd->type != CommandType::DOCU) {
            // Skipped and printed records are traced with different words, so at DEBUG level the
            // trace accounts for each record of the list.
            if (infolevel >= DEBUG) std_diag("skipping", cmd->type, cmd->name);
            continue;
        }
        if (infolevel >= DEBUG) std_diag("executing", cmd->type, cmd->name);
        // A DOCU record without a payload still prints an empty line and is counted, which keeps
        // blank lines in the documentation and keeps the paging in step with the screen.
        printf("%s\n", cmd->payload ? static_cast<const char*>(cmd->payload) : "");
        ++lines;
        if (hold_docu && lines % 24 == 0) {
            fputs(M_PRESS_RETURN, stdout);
            // Without the flush the prompt could sit in the stdio buffer while getchar already
            // waits for the user.
            fflush(stdout);
            // Reads up to and including the newline, so extra characters typed before RETURN do
            // not answer the next prompt. EOF has to end the loop too, otherwise closed or
            // exhausted input would spin here forever; c is an int so that EOF stays distinct from
            // every character.
            for (int c = getchar(); c != EOF && c != '\n'; c = getchar()) {}
        }
    }
    // Depends on the count alone: a list full of other records gets this message just as an empty
    // one does. With hold_docu set the closing prompt still follows.
    if (!lines) fputs("---No embbeded documentation\n", stdout);
    if (hold_docu) {
        fputs("---End of embbedded documentation, press RETURN ", stdout);
        fflush(stdout);
        for (int c = getchar(); c != EOF && c != '\n'; c = getchar()) {}
    }
    // When hold_docu is off nothing above has flushed, so this pushes the text out before the
    // final report is made.
    fflush(stdout);
}

// The final line of a run, by the worst level reported.
static void report_end() {
    // Set before the closing message goes out, so whatever looks at program_state from here on
    // sees the final value.
    program_state = 4;
    // Levels are compared as numbers, the more severe being the smaller: this test takes ERROR and
    // everything below it. The else chain gives one closing line at most, so a run whose worst
    // report was a WARNING fails this test, matches the next one and is not also called normal.
    if (errorlevel <= ERROR) error(ERROR, M_PROGRAM_STOPPED);
    else if (errorlevel == WARNING) error(WARNING, M_PROGRAM_WARNING);
    else if (errorlevel >= NOTE) error(NOTE, M_PROGRAM_NORMAL);
}

// Runs the program from cmdroot until cmdhead or until a handler sets endreason. Nothing is
// returned: the outcome is left in the shared endreason, exitcode and errorlevel. Handlers work on
// the same shared current and stack, while app is merely handed through to run_fast and function.
void run_it(void* app) {
    using C = CommandType;
    peek_mark_start();
    // Set before the mode is chosen and before run_fast is first called, since both loops take
    // their position from current.
    current = cmdroot;
    // Documentation mode makes its own final report and returns early, so it never reaches the
    // dispatch loop or the closing of streams below it.
    if (print_docu) {
        print_documentation();
        report_end();
        return;
    }
    // Both conditions are tested again after each continue, so an end requested inside run_fast
    // stops the run before this switch sees another record.
    while (current != cmdhead && endreason == 0) {
        // Below the debug level the fast loop runs the records; it hands
        // back those it leaves to this switch.
        if (infolevel < DEBUG && run_fast(app)) continue;
        // Must be read after run_fast, which may have moved current. The copy keeps naming the
        // record being executed even when its handler sends current elsewhere.
        Command* cmd = current;
#ifdef JOV_FUZZ
        // Still outside the switch, so this break leaves the while loop; the streams are closed
        // and the final report is made as after a normal end.
        if (fuzz_refuse(cmd)) break;  // step limit, or a statement that reaches outside
#endif
        // run_fast is not used at DEBUG level, so each record passes here and the trace has no
        // gaps.
        if (infolevel >= DEBUG) std_diag("executing", cmd->type, cmd->name);
        // Whatever runs here may look at a file that PRINT wrote.
        if (output_pending) flush_output();
        // There is no default: a kind without a case would do nothing and be stepped over
        // silently. Leaving it out lets compilers warn about a missing enumerator, so a new
        // command kind needs its own case here.
        switch (cmd->type) {
            // Markers and data: passed over.
            case C::LABEL: case C::cSUBLINK: case C::NOP: case C::BREAK_HERE:
            case C::CONTINUE_HERE: case C::CONTINUE_CORRECTION: case C::BREAK_MARK:
            // DOCU text has no effect in a normal run; it is printed by print_documentation alone.
            case C::USER_FUNCTION: case C::END_FUNCTION: case C::DOCU: case C::DATA:
                break;

            // Flow control.
            case C::END: endreason = 3; break;
            // The exit status must already be on the stack as a number when this record runs. END
            // stores 3 and EXIT stores 2 in endreason; either is nonzero and stops the loop, but
            // code that looks at it later can tell them apart.
            case C::EXIT: exitcode = truncate_int(pop(STACK_NUMBER)->value); endreason = 2; break;
            case C::GOTO: case C::QGOTO: case C::GOSUB: case C::QGOSUB: case C::CALL: case C::QCALL:
                // A handler that moves current must leave it on the record before the one to run
                // next, because the shared step at the bottom of the loop still follows. Left on a
                // LABEL, for instance, execution resumes with the record behind that label.
                jump(cmd); break;
            case C::RETURN: case C::RET_FROM_FUN: myreturn(cmd); break;
            case C::DECIDE: decide(); break;
            // With break instead of continue, the shared step would pass over the very record that
            // skipper selected.
            case C::SKIPPER: skipper(); continue;  // selects the next record itself
            case C::FINDNOP: findnop(); break;
            case C::EXCEPTION: exception(cmd); break;
            case C::ANDSHORT: case C::ORSHORT: logical_shortcut(cmd); break;
            case C::SKIPONCE: skiponce(cmd); break;
            case C::RESETSKIPONCE: resetskiponce(cmd); break;
            case C::COMPILE: compile(); break;
            case C::EXECUTE: case C::EXECUTE_STR: execute(cmd); break;
            case C::STARTFOR: startfor(); break;
            case C::FORCHECK: forcheck(); break;
            case C::FORINCREMENT: forincrement(); break;
            case C::SWITCH_COMPARE: switch_compare(); break;
            case C::NEXT_CASE: next_case(); break;
            case C::PUSH_SWITCH_MARK: push_switch_mark(); break;
            case C::CLEAN_SWITCH_MARK: clean_switch_mark(cmd); break;
            case C::BREAK: case C::MINOR_BREAK: mybreak(cmd); break;
            case C::CONTINUE: mycontinue(cmd); break;
            case C::ERROR: do_error(cmd); break;
            case C::BIND: bind(cmd); break;

            // Values and operators.
            case C::DBLADD: case C::DBLMIN: case C::DBLMUL: case C::DBLDIV: case C::DBLPOW:
                // The five operators share one handler, which gets nothing but the record and so
                // has to tell them apart by it. NEGATE is a single kind and needs no argument.
                dblbin(cmd); break;
            case C::NEGATE: negate(); break;
            case C::PUSHDBL: pushdbl(cmd); break;
            case C::PUSHDBLSYM: pushdblsym(cmd); break;
            case C::POPDBLSYM: popdblsym(cmd); break;
            case C::PUSHSTR: pushstr(cmd); break;
            case C::PUSHSTRSYM: pushstrsym(cmd); break;
            case C::POPSTRSYM: popstrsym(cmd); break;
            case C::PUSHSTRPTR: pushstrptr(cmd); break;
            // Discards the top entry whatever its type, unlike EXIT, which asks for a number.
            case C::POP: pop(STACK_ANY); break;
            case C::PUSHFREE: pushfree(); break;
            case C::SWAP: swap(); break;
            case C::DUPLICATE: duplicate(); break;
            case C::AND: case C::OR: case C::NOT: boole(cmd); break;
            case C::LT: case C::GT: case C::LE: case C::GE: case C::EQ: case C::NE:
                dblrelop(cmd); break;
            case C::STREQ: case C::STRNE: case C::STRLT: case C::STRLE: case C::STRGT: case C::STRGE:
                // Text comparisons have kinds of their own, apart from the numeric LT to NE, so
                // the choice between the two is already made in the record and not at this point.
                strrelop(cmd); break;
            case C::CONCAT: concat(); break;

            // Symbols, subroutines and arrays.
            case C::PUSHSYMLIST: pushsymlist(); break;
            case C::POPSYMLIST: popsymlist(); break;
            case C::MAKELOCAL: makelocal(cmd); break;
            case C::MAKESTATIC: makestatic(cmd); break;
            case C::NUMPARAM: numparam(cmd); break;
            case C::REQUIRE: require(cmd); break;
            case C::CLEARREFS: clearrefs(cmd); break;
            case C::RETVAL: retval(cmd); break;
            case C::ARRAYLINK: arraylink(cmd); break;
            case C::PUSHARRAYREF: pusharrayref(cmd); break;
            case C::FUNCTION_OR_ARRAY: case C::STRINGFUNCTION_OR_ARRAY:
                // current is unchanged, so the same record is dispatched again under its new kind;
                // break would lose the call or array access. The handler must therefore change the
                // kind or end the run, or the loop would never get past this record.
                function_or_array(cmd); continue;  // the rewritten record runs next
            case C::DIM: dim(cmd); break;
            case C::DOARRAY: doarray(cmd); break;
            case C::ARRAYDIMENSION: case C::ARRAYSIZE: query_array(cmd); break;

            // Built-in functions.
            case C::FUNCTION: function(cmd, app); break;

            // Input and output.
            case C::PRINT: print(cmd); break;
            // The payload is taken directly as a C string, so whoever builds a ONESTRING record
            // must store text there.
            case C::ONESTRING: onestring(static_cast<const char*>(cmd->payload)); break;
            // Serves the stream kinds and is not the partner of push_switch_mark, which handles
            // the SWITCH marks above.
            case C::cPUSHSTREAM: push_switch(cmd); break;
            case C::cPOPSTREAM: pop_switch(); break;
            case C::COLOUR: colour(cmd); break;
            case C::MOVE: mymove(); break;
            case C::CLEARSCR: clearscreen(); break;
            case C::PUTCHAR: putchars(); break;

            case C::TOKEN: case C::TOKEN2: case C::SPLIT: case C::SPLIT2: token(cmd); break;
            case C::TOKENALT: case C::TOKENALT2: case C::SPLITALT: case C::SPLITALT2: tokenalt(cmd); break;
            case C::CHANGESTRING: changestring(cmd); break;
            case C::GLOB: glob(); break;
            case C::WAIT: mywait(); break;
            case C::BELL: bell(); break;
            case C::POKE: poke(cmd); break;
            case C::POKEFILE: pokefile(cmd); break;
            case C::READ: myread(cmd); break;
            case C::RESTORE: case C::QRESTORE: restore(cmd); break;
            case C::READDATA: readdata(cmd); break;
            case C::OPEN: myopen(cmd); break;
            // checkopen is not told which of the two kinds called it, so OPEN and SEEK checks get
            // identical treatment.
            case C::CHECKOPEN: case C::CHECKSEEK: checkopen(); break;
            case C::CLOSE: myclose(); break;
            case C::SEEK: case C::SEEK2: myseek(cmd); break;
            case C::TESTEOF: testeof(); break;
            case C::CHKPROMPT: chkprompt(); break;

            // GUI statements: the bridge routines of gui/graphic.h.
            case C::OPENWIN: openwin(cmd); break;
            // Unlike built-in functions, the GUI handlers do not receive app; anything beyond the
            // record must come from shared state.
            case C::CLOSEWIN: closewin(cmd); break;
            case C::SETLAYOUT: setlayout(cmd); break;
            case C::WINSET1: winset1(cmd); break;
            case C::WINSET3: winset3(cmd); break;
            case C::WINSET4: winset4(cmd); break;
            case C::WINSHOW: winshow(cmd); break;
            case C::WINHIDE: winhide(cmd); break;
            case C::DRAWTEXT: drawtext(cmd); break;
            case C::DOT: drawdot(cmd); break;
            case C::LINE: drawline(cmd); break;
            case C::DRAWRECT: drawrect(cmd); break;
            case C::CIRCLE: drawcircle(cmd); break;
            case C::DRAWELLIPSE: drawellipse(cmd); break;
            case C::DRAWCURVE: drawcurve(cmd); break;
            case C::DRAWCLEAR: drawclear(cmd); break;
            case C::WINSET2: winset2(cmd); break;
            case C::DRAWSET1: drawset1(cmd); break;
            case C::DRAWSET2: drawset2(cmd); break;
            case C::DRAWSET3: drawset3(cmd); break;
            case C::VIEW: view(cmd); break;
            case C::WINCLEAR: winclear(cmd); break;
            case C::DROPZONE: dropzone(cmd); break;
            case C::BOXVIEW: boxview(cmd); break;
            case C::TAB: tab(cmd); break;
            case C::TABADD: tabadd(cmd); break;
            case C::TABSET: tabset(cmd); break;
            case C::TABDEL: tabdel(cmd); break;
            case C::SPLITVIEW1: splitview1(cmd); break;
            case C::SPLITVIEW2: splitview2(cmd); break;
            case C::SPLITVIEW3: splitview3(cmd); break;
            case C::STACKVIEW1: stackview1(cmd); break;
            case C::STACKVIEW2: stackview2(cmd); break;
            case C::SCROLLBAR: scrollbar(cmd); break;
            case C::SCROLLBARSET1: scrollbarset1(cmd); break;
            case C::SCROLLBARSET2: scrollbarset2(cmd); break;
            case C::CREATEBUTTON: createbutton(cmd); break;
            case C::BUTTONIMAGE: buttonimage(cmd); break;
            case C::CREATECHECKBOX: createcheckbox(cmd); break;
            case C::CHECKBOXIMAGE: checkboximage(cmd); break;
            case C::CHECKBOXSET: checkboxset(cmd); break;
            case C::CREATERADIOBUTTON: createradiobutton(cmd); break;
            case C::RADIOSET: radioset(cmd); break;
            case C::CREATETEXTCONTROL: createtextcontrol(cmd); break;
            case C::TEXTCONTROL2: textcontrol2(cmd); break;
            case C::TEXTCONTROL3: textcontrol3(cmd); break;
            case C::TEXTCONTROL4: textcontrol4(cmd); break;
            case C::TEXT: createtext(cmd); break;
            case C::SLIDER1: slider1(cmd); break;
            case C::SLIDER2: slider2(cmd); break;
            case C::SLIDER3: slider3(cmd); break;
            case C::SLIDER4: slider4(cmd); break;
            case C::SLIDER5: slider5(cmd); break;
            case C::SLIDER6: slider6(cmd); break;
            case C::COLORCONTROL1: colorcontrol1(cmd); break;
            case C::COLORCONTROL2: colorcontrol2(cmd); break;
            case C::SPINCONTROL1: spincontrol1(cmd); break;
            case C::SPINCONTROL2: spincontrol2(cmd); break;
            case C::CALENDAR1: calendar1(cmd); break;
            case C::CALENDAR3: calendar3(cmd); break;
            case C::TEXTURL1: texturl1(cmd); break;
            case C::TEXTURL2: texturl2(cmd); break;
            case C::TOOLTIP: tooltip(cmd); break;
            case C::TOOLTIPCOLOR: tooltipcolor(cmd); break;
            case C::OPTION1: option1(cmd); break;
            case C::OPTION2: option2(cmd); break;
            // OPTION3 is absent from this run of cases on purpose and is caught by the last group
            // of the switch.
            case C::OPTION4: option4(cmd); break;
            case C::OPTION5: option5(cmd); break;
            case C::CREATEMENU: createmenu(cmd); break;
            case C::MENU2: menu2(cmd); break;
            case C::MENU3: menu3(cmd); break;
            case C::SUBMENU1: submenu1(cmd); break;
            case C::SUBMENU2: submenu2(cmd); break;
            case C::SUBMENU3: submenu3(cmd); break;
            case C::CREATELISTBOX: createlistbox(cmd); break;
            case C::LISTBOXADD1: listboxadd1(cmd); break;
            case C::LISTBOXADD2: listboxadd2(cmd); break;
            case C::REMOVEITEM: removeitem(cmd); break;
            case C::LISTBOXREMOVE: listboxremove(cmd); break;
            case C::CLEARITEMS: clearitems(cmd); break;
            case C::LISTBOXSELECT: listboxselect(cmd); break;
            case C::LISTSORT: listsort(cmd); break;
            case C::CREATEDROPBOX: createdropbox(cmd); break;
            case C::CREATEITEM: createitem(cmd); break;
            case C::DROPBOXREMOVE: dropboxremove(cmd); break;
            case C::DROPBOXCLEAR: dropboxclear(cmd); break;
            case C::DROPBOXSELECT: dropboxselect(cmd); break;
            case C::TREEBOX1: treebox1(cmd); break;
            case C::TREEBOX2: treebox2(cmd); break;
            case C::TREEBOX3: treebox3(cmd); break;
            // The order of cases has no effect on dispatch, so a number out of sequence, such as
            // 12 between 3 and 4, is harmless. What matters is that kind and handler carry the
            // same number.
            case C::TREEBOX12: treebox12(cmd); break;
            case C::TREEBOX4: treebox4(cmd); break;
            case C::TREEBOX5: treebox5(cmd); break;
            case C::TREEBOX8: treebox8(cmd); break;
            case C::TREEBOX9: treebox9(cmd); break;
            case C::TREEBOX7: treebox7(cmd); break;
            case C::TREEBOX10: treebox10(cmd); break;
            case C::TREEBOX11: treebox11(cmd); break;
            case C::TREESORT: treesort(cmd); break;
            case C::FILEBOX: filebox(cmd); break;
            case C::FILEBOXADD2: fileboxadd2(cmd); break;
            case C::COLUMNBOXADD: columnboxadd(cmd); break;
            case C::COLUMNBOXREMOVE: columnboxremove(cmd); break;
            case C::FILEBOXCLEAR: fileboxclear(cmd); break;
            case C::COLUMNBOXSELECT: columnboxselect(cmd); break;
            case C::COLUMNBOXCOLOR: columnboxcolor(cmd); break;
            case C::TEXTEDIT: textedit(cmd); break;
            case C::TEXTADD: textadd(cmd); break;
            case C::TEXTSET: textset(cmd); break;
            case C::TEXTSET2: textset2(cmd); break;
            case C::TEXTSET3: textset3(cmd); break;
            case C::TEXTCOLOR1: textcolor1(cmd); break;
            case C::TEXTCOLOR2: textcolor2(cmd); break;
            case C::TEXTCLEAR: textclear(cmd); break;
            case C::CREATEALERT: createalert(cmd); break;
            case C::PRINTERCONFIG: printerconfig(cmd); break;
            case C::CLIPBOARDCOPY: clipboardcopy(cmd); break;
            case C::SOUNDPLAY: soundplay(cmd); break;
            case C::LOCALIZE2: localize2(cmd); break;
            case C::LOCALIZE: localize(); break;

            // Kinds whose handlers are not part of this build yet; OPTION3
            // is no statement's kind.
            case C::OPTION3:
            // Listed so that the switch names these enumerators too, and meeting one in a program
            // is reported and not silently passed over.
            case C::FIRST_COMMAND: case C::LAST_COMMAND:
                not_implemented(cmd);
                break;
        }
        // The shared step for every case that ends in break. It also runs after END and EXIT, so
        // current is one record further on when the loop stops.
        current = current->next;
    }
    // Reached however the loop ends: end of the list, END, EXIT or a handler that set endreason.
    // It comes before the report so that a problem reported while closing can still count towards
    // the level of the final line.
    close_all_streams();
    report_end();
}
