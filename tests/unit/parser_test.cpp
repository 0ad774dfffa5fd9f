// The parser: the command sequences emitted for the statements and
// expressions, compared with the sequences the interpreter's handlers are
// written against. Generated labels are shown as L1, L2 ... in order of
// first appearance, so the sequences do not depend on the label counter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "frontend/frontend.h"
#include "interpreter/bind.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace {

using C = CommandType;

// The identifiers of the command kinds, for those that display as "???".
const char* const KIND_NAMES[] = {
#define X(id, text) #id,
#include "interpreter/commands.def"
#undef X
};

// Kinds whose int_arg2 is a letter.
bool letter_kind(C t) {
    // For these kinds dump writes the argument as a character, so a PRINT of a number reads b=d
    // and not b=100.
    return t == C::PRINT || t == C::DIM || t == C::POKE || t == C::POKEFILE || t == C::READ ||
           t == C::READDATA || t == C::DATA;
}

bool text_payload(C t) {
    // Lists the kinds whose payload dump may read as a C string. A kind with any other payload
    // must stay out, or dump would read foreign memory as text. DATA is missing on purpose: its
    // payload is a double or a string depending on int_arg2, and dump decides that itself.
    switch (t) {
        case C::GOTO: case C::GOSUB: case C::CALL: case C::LABEL: case C::USER_FUNCTION:
        case C::cSUBLINK: case C::PUSHSTR: case C::DOCU: case C::EXECUTE: case C::EXECUTE_STR:
        case C::RESTORE:
            return true;
        default:
            return false;
    }
}

// The parser works on global state: the command list, the counters of open blocks and the current
// line. SetUp brings all of that to a known start, parse runs one program and keeps its messages
// in err, dump turns the command list into text, and compiled joins the last two for programs that
// must be accepted. Tests with a table call SetUp again before each row.
class Parser : public ::testing::Test {
protected:
    std::string err;

    void SetUp() override {
        init_diagnostics();
        init_symbols();
        init_stack();
        init_commands();
        labelroot = labelhead = nullptr;
        in_loop = 0;
        function_type = 0;
        // These counters hold the blocks still open. A program that ends with an error, such as
        // two FOR without NEXT, leaves them nonzero, and the next program would then be blamed for
        // blocks it never opened.
        missing_endif = missing_next = missing_wend = missing_until = missing_loop = missing_endsub = 0;
        fi_pending = 0;
        yylineno = 1;
        infolevel = WARNING;
        check_compat = 0;
        program_state = 2;
        // Needed here as well as in TearDown, because table tests call SetUp between rows without
        // a TearDown.
        close_switches();
    }
    void TearDown() override {
        program_state = 0;
        close_switches();
    }
    // An abandoned parse leaves its SWITCH open.
    static void close_switches() {
        while (get_switch_id()) pop_switch_id();
    }

    // Parses text as a main program; the result of the parser.
    int parse(const std::string& text) {
        static int run = 0;
        std::string name = "parser_case_" + std::to_string(++run) + ".jov";
        // There is no file behind the program: the first argument is null and the source comes
        // from the string. The name serves as the program's file name.
        open_main(nullptr, text.c_str(), name.c_str());
        testing::internal::CaptureStderr();
        // A report about the line reported last leaves the location out:
        // make sure the first report of this parse shows it.
        yylineno = -1;
        error(WARNING, "forget the location");
        testing::internal::GetCapturedStderr();
        init_diagnostics();
        yylineno = 1;
        testing::internal::CaptureStderr();
        int result = parse_program();
        err = testing::internal::GetCapturedStderr();
        return result;
    }

    // The emitted commands, one per line: the kind, the name, the payload
    // and the integer arguments that are set.
    static std::string dump() {
        // Lives for one dump, so numbering restarts at L1 for each program however far the
        // parser's own label counter has run.
        std::map<std::string, std::string> labels;
        auto label = [&](const char* name) -> std::string {
            // Three leading asterisks mark a label made by the parser. Labels from the source,
            // such as main.here, are returned unchanged.
            if (strncmp(name, "***", 3) != 0) return name;
            auto it = labels.find(name);
            if (it != labels.end()) return it->second;
            // The size is taken before the insertion, so the first new label becomes L1 and the
            // second L2. Later uses of the same label find the stored name.
            std::string l = "L" + std::to_string(labels.size() + 1);
            labels[name] = l;
            return l;
        };
        std::string out;
        // cmdhead is the slot for the next command and holds nothing yet, so the walk stops in
        // front of it.
        for (Command* c = cmdroot; c && c != cmdhead; c = c->next) {
            std::string line = explain(c->type);
            // Kinds without a display name of their own (most GUI kinds).
            if (line == "???") line = KIND_NAMES[static_cast<int>(c->type)];
            if (c->name) line += std::string(" ") + c->name;
            if (c->type == C::PUSHDBL || (c->type == C::DATA && c->int_arg2 == 'd')) {
                char b[32];
                // Formatted with %g, so whole numbers appear without a decimal point and a DATA
                // item of -2.5 reads as written. The longest such text is far below the 32 bytes.
                snprintf(b, sizeof b, " %g", *static_cast<double*>(c->payload));
                line += b;
            } else if ((text_payload(c->type) || c->type == C::DATA) && c->payload) {
                line += " '" + label(static_cast<const char*>(c->payload)) + "'";
            }
            if (c->type == C::BREAK_MARK) {
                // One integer carries two level changes, each stored plus 2 in four bits so that
                // negative values fit: the minor one in the low bits, the major one above it. The
                // value 50 is 2 + 3 * 16 and reads (0,1); the value 33 is 1 + 2 * 16 and reads
                // (-1,0).
                int minor = (c->int_arg2 & 15) - 2, major = ((c->int_arg2 >> 4) & 15) - 2;
                line += "(" + std::to_string(minor) + "," + std::to_string(major) + ")";
            } else {
                // Arguments that are 0 are left out. A bare FUNCTION in an expected text therefore
                // means code 0, and a bare COLOUR means the reset.
                if (c->int_arg) line += " a=" + std::to_string(c->int_arg);
                if (c->int_arg2) {
                    if (letter_kind(c->type)) line += std::string(" b=") + static_cast<char>(c->int_arg2);
                    else line += " b=" + std::to_string(c->int_arg2);
                }
            }
            out += line + "\n";
        }
        return out;
    }

    // The commands of one program, which must parse without a message.
    std::string compiled(const std::string& text) {
        int result = parse(text);
        // Both checks are non-fatal, so the commands are returned and compared even after a
        // failure. The second one also rejects programs that parse but cause a warning.
        EXPECT_EQ(result, 0) << text << "\n" << err;
        EXPECT_EQ(err, "") << text;
        return dump();
    }
};

// Commands of a PRINT of one number, without the bracket around it.
const char* const PRINT_OUT = "PUSHDBL 1234\ncPUSHSTREAM\n";
// The closing part of a PRINT that ends its line: reset the colour, write the line end, return to
// the previous stream. The order matters, since the line end has to go out while the stream is
// still selected.
const char* const PRINT_END = "COLOUR\nPRINT b=n\ncPOPSTREAM\n";

// Fits items that are numbers. String items need PRINT b=s, so the string tests assemble their
// text themselves.
std::string print_of(const std::string& item) { return PRINT_OUT + item + "PRINT b=d\n" + PRINT_END; }

TEST_F(Parser, OperatorPrecedenceAndGrouping) {
    // The code is postfix, so grouping can be read from the order of the operators. Powers group
    // to the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64. The minus sign binds tighter than the power, so -2 ^ 2
    // is 4. Comparisons have levels of their own: in 1 < 2 = 2 the equality is computed first. The
    // operators AND and OR place a jump around their right operand, while the call AND(6, 3)
    // evaluates both arguments and becomes a FUNCTION.
    struct { const char* expr; const char* code; } cases[] = {
        {"1 + 2 * 3 ^ 2", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 2\nDBLPOW\nDBLMUL\nDBLADD\n"},
        {"10 - 4 - 3", "PUSHDBL 10\nPUSHDBL 4\nDBLMIN\nPUSHDBL 3\nDBLMIN\n"},
        {"2 ^ 3 ^ 2", "PUSHDBL 2\nPUSHDBL 3\nDBLPOW\nPUSHDBL 2\nDBLPOW\n"},
        {"-2 ^ 2", "PUSHDBL 2\nNEGATE\nPUSHDBL 2\nDBLPOW\n"},
        {"2 ^ -1", "PUSHDBL 2\nPUSHDBL 1\nNEGATE\nDBLPOW\n"},
        {"1 < 2 = 2", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 2\nEQ\nLT\n"},
        {"1 = 2 < 3", "PUSHDBL 1\nPUSHDBL 2\nEQ\nPUSHDBL 3\nLT\n"},
        {"1 <> 2 >= 3", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nGE\nNE\n"},
        {"1 >= 2 <= 3", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nLE\nGE\n"},
        {"1 < 2 > 3", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nGT\nLT\n"},
        {"NOT a = b", "PUSHDBLSYM main.a\nPUSHDBLSYM main.b\nEQ\nNOT\n"},
        {"NOT a + 1", "PUSHDBLSYM main.a\nPUSHDBL 1\nDBLADD\nNOT\n"},
        {"! a AND b", "PUSHDBLSYM main.a\nNOT\nANDSHORT\nGOTO 'L1'\nPUSHDBLSYM main.b\nLABEL 'L1'\nAND\n"},
        {"a OR b AND c",
         "PUSHDBLSYM main.a\nORSHORT\nGOTO 'L1'\nPUSHDBLSYM main.b\nANDSHORT\nGOTO 'L2'\n"
         "PUSHDBLSYM main.c\nLABEL 'L2'\nAND\nLABEL 'L1'\nOR\n"},
        {"a$ = b$ AND x > 1",
         "PUSHSTRSYM main.a$\nPUSHSTRSYM main.b$\nSTREQ\nANDSHORT\nGOTO 'L1'\nPUSHDBLSYM main.x\n"
         "PUSHDBL 1\nGT\nLABEL 'L1'\nAND\n"},
        {"a$ + b$ = c$", "PUSHSTRSYM main.a$\nPUSHSTRSYM main.b$\nCONCAT\nPUSHSTRSYM main.c$\nSTREQ\n"},
        {"\"a\" < \"b\"", "PUSHSTR 'a'\nPUSHSTR 'b'\nSTRLT\n"},
        {"AND(6, 3) + XOR(1, 2)", "PUSHDBL 6\nPUSHDBL 3\nFUNCTION a=64\nPUSHDBL 1\nPUSHDBL 2\nFUNCTION a=66\nDBLADD\n"},
        {"6 AND (3)", "PUSHDBL 6\nANDSHORT\nGOTO 'L1'\nPUSHDBL 3\nLABEL 'L1'\nAND\n"},
    };
    for (auto& c : cases) {
        // The framework has already run this once for the test. Calling it again per row empties
        // the command list, which dump reads from its start, and clears what the previous row left
        // behind.
        SetUp();
        EXPECT_EQ(compiled(std::string("print ") + c.expr), print_of(c.code)) << c.expr;
    }
}

TEST_F(Parser, CallsArraysAndBuiltins) {
    // PUSHFREE puts a marker under an argument list of open length, so the handler can find where
    // it begins. Whether f(1, a$) is a call or an array element is not known while parsing, hence
    // the combined FUNCTION_OR_ARRAY. OPEN carries flags, 1 for a stream number and 2 for a mode,
    // so the full form has b=3. After EXECUTE, SWAP and POP drop the entry beneath the result and
    // keep the result.
    struct { const char* expr; const char* code; } cases[] = {
        {"f(1, a$)", "PUSHFREE\nPUSHDBL 1\nPUSHSTRSYM main.a$\nFUNCTION_OR_ARRAY main.f\n"},
        {"f(a())", "PUSHFREE\nPUSHFREE\nFUNCTION_OR_ARRAY main.a\nFUNCTION_OR_ARRAY main.f\n"},
        {"lib.f()", "PUSHFREE\nFUNCTION_OR_ARRAY lib.f\n"},
        {"len(g$(2))", "PUSHFREE\nPUSHDBL 2\nSTRINGFUNCTION_OR_ARRAY main.g$\nFUNCTION a=22\n"},
        {"arraydim(a$())", "PUSHARRAYREF main.a$ a=2\nARRAYDIMENSION\n"},
        {"arraysize(m(), 2)", "PUSHARRAYREF main.m a=4\nPUSHDBL 2\nARRAYSIZE\n"},
        {"token(s$, t$(), \",\")", "PUSHSTRSYM main.s$\nPUSHARRAYREF main.t$ a=2\nPUSHSTR ','\nTOKEN2\n"},
        {"ran() + ran(6)", "FUNCTION\nPUSHDBL 6\nFUNCTION a=29\nDBLADD\n"},
        {"peek(\"x\") + peek(#1) + tell(2)", "PUSHSTR 'x'\nFUNCTION a=16\nPUSHDBL 1\nFUNCTION a=18\nDBLADD\nPUSHDBL 2\nFUNCTION a=19\nDBLADD\n"},
        {"eof(#3)", "PUSHDBL 3\nTESTEOF\n"},
        {"instr(a$, \"b\", 2)", "PUSHSTRSYM main.a$\nPUSHSTR 'b'\nPUSHDBL 2\nFUNCTION a=93\n"},
        {"open(#2, \"f\", \"r\")", "PUSHDBL 2\nPUSHSTR 'f'\nPUSHSTR 'r'\nOPEN b=3\n"},
        {"open(\"f\")", "PUSHSTR 'f'\nOPEN\n"},
        {"execute(\"f\", 1)", "PUSHFREE\nPUSHSTR 'f'\nPUSHDBL 1\nEXECUTE 'main.'\nSWAP\nPOP\n"},
        {"glob(a$, \"*\")", "PUSHSTRSYM main.a$\nPUSHSTR '*'\nGLOB\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(std::string("print ") + c.expr), print_of(c.code)) << c.expr;
    }
}

TEST_F(Parser, StringFunctions) {
    // An omitted argument is either replaced by a default, as in INKEY$ pushing -1, or selects
    // another code: MID$ is 76 with two arguments and 92 with three, each in the band of its
    // count. TOKEN$ and SPLIT$ change their source string, so they receive a reference to the
    // variable or array element and not its value.
    struct { const char* expr; const char* code; } cases[] = {
        {"inkey$ + inkey$() + inkey$(2)",
         "PUSHDBL -1\nFUNCTION a=7\nPUSHDBL -1\nFUNCTION a=7\nCONCAT\nPUSHDBL 2\nFUNCTION a=7\nCONCAT\n"},
        {"date$ + time$()", "FUNCTION a=1\nFUNCTION a=2\nCONCAT\n"},
        {"mid$(a$, 2) + mid$(a$, 2, 3)",
         "PUSHSTRSYM main.a$\nPUSHDBL 2\nFUNCTION a=76\nPUSHSTRSYM main.a$\nPUSHDBL 2\nPUSHDBL 3\nFUNCTION a=92\nCONCAT\n"},
        {"str$(1, \"#\", \",.\")", "PUSHDBL 1\nPUSHSTR '#'\nPUSHSTR ',.'\nFUNCTION a=95\n"},
        {"getscreen$(1, 2 to 3, 4)", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nFUNCTION a=102\n"},
        {"token$(v$)", "PUSHSTRPTR main.v$\nTOKENALT\n"},
        {"split$(v$(1), \",\")", "PUSHFREE\nPUSHDBL 1\nDOARRAY main.v$ a=-1 b=4\nPUSHSTR ','\nSPLITALT2\n"},
        {"execute$(\"f$\")", "PUSHFREE\nPUSHSTR 'f$'\nEXECUTE$ 'main.'\nSWAP\nPOP\n"},
    };
    for (auto& c : cases) {
        SetUp();
        std::string code = std::string(PRINT_OUT) + c.code + "PRINT b=s\n" + PRINT_END;
        EXPECT_EQ(compiled(std::string("print ") + c.expr), code) << c.expr;
    }
}

TEST_F(Parser, IfElsifElse) {
    // DECIDE skips the command after it when the condition holds, so the GOTO behind it is the way
    // out for a false one. With a false and b true, control goes to L1, tests b, sets x to 2 and
    // jumps to L2. The end label L2 is shared by the branches, and it is numbered before L3
    // because its first jump comes earlier.
    EXPECT_EQ(compiled("if a then\nx = 1\nelsif b\nx = 2\nelse\nx = 3\nendif"),
              "PUSHDBLSYM main.a\nDECIDE\nGOTO 'L1'\n"
              "PUSHDBL 1\nPOPDBLSYM main.x\nGOTO 'L2'\nLABEL 'L1'\n"
              "PUSHDBLSYM main.b\nDECIDE\nGOTO 'L3'\n"
              "PUSHDBL 2\nPOPDBLSYM main.x\nGOTO 'L2'\nLABEL 'L3'\n"
              "PUSHDBL 3\nPOPDBLSYM main.x\nLABEL 'L2'\n");
    SetUp();
    // A short IF without THEN governs the rest of its line, so both assignments lie before the
    // label and z = 3 lies after it.
    EXPECT_EQ(compiled("if a x = 1 : y = 2\nz = 3"),
              "PUSHDBLSYM main.a\nDECIDE\nGOTO 'L1'\n"
              "PUSHDBL 1\nPOPDBLSYM main.x\nPUSHDBL 2\nPOPDBLSYM main.y\nLABEL 'L1'\n"
              "PUSHDBL 3\nPOPDBLSYM main.z\n");
}

TEST_F(Parser, Loops) {
    // Loops share one frame: CONTINUE_HERE and a mark that raises the major level at the top, a
    // mark that lowers it and BREAK_HERE at the bottom. The two marks must balance, since BREAK
    // relies on them to tell its own loop from nested ones. WHILE tests at L1 before the body and
    // leaves through L2.
    EXPECT_EQ(compiled("while (a) x = 1 : wend"),
              "CONTINUE_HERE\nBREAK_MARK(0,1)\nLABEL 'L1'\nPUSHDBLSYM main.a\nDECIDE\nGOTO 'L2'\n"
              "PUSHDBL 1\nPOPDBLSYM main.x\nGOTO 'L1'\nLABEL 'L2'\nBREAK_MARK(0,-1)\nBREAK_HERE\n");
    SetUp();
    // The test stands at the bottom and its GOTO leads back to L1, so the loop repeats while the
    // condition is false and the body runs at least once.
    EXPECT_EQ(compiled("repeat : x = 1 : until (a)"),
              "CONTINUE_HERE\nBREAK_MARK(0,1)\nLABEL 'L1'\nPUSHDBL 1\nPOPDBLSYM main.x\n"
              "PUSHDBLSYM main.a\nDECIDE\nGOTO 'L1'\nBREAK_MARK(0,-1)\nBREAK_HERE\n");
    SetUp();
    EXPECT_EQ(compiled("do : break : loop"),
              "CONTINUE_HERE\nBREAK_MARK(0,1)\nLABEL 'L1'\nBREAK\nGOTO 'L1'\nBREAK_MARK(0,-1)\nBREAK_HERE\n");
    SetUp();
    // The jump back goes to L1, ahead of the limits, so n and the step are evaluated again in each
    // round. In the first round SKIPONCE passes over the GOTO, and STARTFOR sets the variable;
    // later rounds jump to L2 directly. The first round runs through FORINCREMENT too, so STARTFOR
    // has to allow for that. RESETSKIPONCE stands before L1 and makes a second run of the whole
    // loop start afresh.
    EXPECT_EQ(compiled("for i = 1 to n step 2 : continue : next i"),
              "RESETSKIPONCE\nLABEL 'L1'\nCONTINUE_HERE\nBREAK_MARK(0,1)\n"
              "PUSHDBL 1\nPUSHDBLSYM main.n\nPUSHDBL 2\n"
              "SKIPONCE\nGOTO 'L2'\nSTARTFOR\nPOPDBLSYM main.i\n"
              "LABEL 'L2'\nPUSHDBLSYM main.i\nFORINCREMENT\nPOPDBLSYM main.i\n"
              "PUSHDBLSYM main.i\nFORCHECK\nDECIDE\nGOTO 'L3'\n"
              "CONTINUE\n"
              "GOTO 'L1'\nLABEL 'L3'\nBREAK_MARK(0,-1)\nBREAK_HERE\n");
    SetUp();
    // Without STEP the step is 1; NEXT alone closes the innermost FOR.
    std::string plain = compiled("for i = 1 to 2 : next");
    EXPECT_NE(plain.find("PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 1\nSKIPONCE\n"), std::string::npos) << plain;
}

TEST_F(Parser, Switch) {
    // Each CASE compares its value with the one pushed at the top, and a mismatch runs
    // MINOR_BREAK, which leads to the next BREAK_HERE at the minor level. The minor level
    // separates the cases, while the major level belongs to the whole statement, so that BREAK
    // leaves the SWITCH and not just the case. CLEAN_SWITCH_MARK at the end removes what the
    // statement kept on the stack.
    EXPECT_EQ(compiled("switch a$\ncase \"x\": y = 1\ncase \"z\"\nbreak\ndefault\ny = 2\nend switch"),
              "PUSH_SWITCH_MARK\nBREAK_MARK(0,1)\nCONTINUE_CORRECTION\nPUSHSTRSYM main.a$\n"
              "BREAK_MARK(-1,0)\nBREAK_HERE\nPUSHSTR 'x'\nSWITCH_COMPARE\nDECIDE\nMINOR_BREAK\nBREAK_MARK(1,0)\n"
              "PUSHDBL 1\nPOPDBLSYM main.y\nNEXT_CASE\n"
              "BREAK_MARK(-1,0)\nBREAK_HERE\nPUSHSTR 'z'\nSWITCH_COMPARE\nDECIDE\nMINOR_BREAK\nBREAK_MARK(1,0)\n"
              "BREAK\nNEXT_CASE\n"
              "BREAK_MARK(-1,0)\nBREAK_HERE\nPUSHDBL 2\nPOPDBLSYM main.y\n"
              "BREAK_MARK(-1,0)\nBREAK_HERE\nBREAK_MARK(0,-1)\nBREAK_HERE\nCLEAN_SWITCH_MARK\n");
}

TEST_F(Parser, SubroutineDefinitionAndReturns) {
    // The leading GOTO carries the main program past the body. Parameters are checked by REQUIRE
    // and taken one at a time; arrays are linked to the caller's and not copied. The final REQUIRE
    // a=8 and POP remove the marker below the arguments, so a surplus argument is noticed there. A
    // RETURN from inside the SWITCH first cleans up the switch mark while keeping the return
    // value, since the normal end of the statement is not reached.
    EXPECT_EQ(compiled("export sub f$(a, b$, c(), d$())\nswitch a\ncase 1: return \"x\"\nend switch\n"
                       "return\nend sub"),
              "GOTO 'L1'\nUSER_FUNCTION 'main.f$'\nPUSHSYMLIST\nCLEARREFS\nNUMPARAM main.numparams\n"
              "REQUIRE a=3\nMAKELOCAL main.a a=1\nPOPDBLSYM main.a\n"
              "REQUIRE a=1\nMAKELOCAL main.b$\nPOPSTRSYM main.b$\n"
              "REQUIRE a=4\nARRAYLINK main.c a=4\n"
              "REQUIRE a=2\nARRAYLINK main.d$ a=2\n"
              "REQUIRE a=8\nPOP\n"
              "PUSH_SWITCH_MARK\nBREAK_MARK(0,1)\nCONTINUE_CORRECTION\nPUSHDBLSYM main.a\n"
              "BREAK_MARK(-1,0)\nBREAK_HERE\nPUSHDBL 1\nSWITCH_COMPARE\nDECIDE\nMINOR_BREAK\nBREAK_MARK(1,0)\n"
              "PUSHSTR 'x'\nCLEAN_SWITCH_MARK a=1 b=1\nCLEARREFS\nPOPSYMLIST\nRETVAL a=2 b=2\nRET_FROM_FUN\n"
              "NEXT_CASE\nBREAK_MARK(-1,0)\nBREAK_HERE\nBREAK_MARK(0,-1)\nBREAK_HERE\nCLEAN_SWITCH_MARK\n"
              "CLEARREFS\nPOPSYMLIST\nRETVAL b=2\nRET_FROM_FUN\n"
              "CLEARREFS\nPOPSYMLIST\nRETVAL b=2\nRET_FROM_FUN\nEND_FUNCTION\nLABEL 'L1'\n");
    // Every closing CLEARREFS chains to the head of the body's references.
    Command* head = nullptr;
    int closing = 0;
    // The first CLEARREFS stands at the entry of the body and is the head. The other three come
    // from the RETURN with a value, the bare RETURN and END SUB; each must point back to that
    // head, or leaving by that path would miss the references collected there.
    for (Command* c = cmdroot; c != cmdhead; c = c->next) {
        if (c->type != C::CLEARREFS) continue;
        if (!head) head = c;
        else {
            EXPECT_EQ(c->next_named, head);
            ++closing;
        }
    }
    EXPECT_EQ(closing, 3);
    // function_type returns to 0 when the body ends, which is how a later RETURN with a value is
    // recognised as misplaced. current_function keeps the last name.
    EXPECT_EQ(function_type, 0);
    EXPECT_STREQ(current_function, "main.f$");
}

TEST_F(Parser, ReturnOutsideSubroutines) {
    // Outside a subroutine RETURN belongs to GOSUB and is a single command, with none of the
    // clean-up a function needs.
    EXPECT_EQ(compiled("gosub x\nend\nlabel x\nreturn"),
              "GOSUB 'main.x'\nEND\nLABEL 'main.x'\nRETURN\n");
    SetUp();
    EXPECT_EQ(parse("return 5\nprint 1"), 1);
    EXPECT_NE(err.find("line 1: can not return value"), std::string::npos) << err;
}

TEST_F(Parser, LabelsInsideSubroutinesArePrivate) {
    // A label used inside a subroutine gets the subroutine's name as a suffix, numeric labels
    // included. The GOTO after END SUB therefore refers to main.here, a different label, although
    // the source text is the same. The code is searched for fragments so that the surrounding
    // function commands do not matter.
    std::string code = compiled("sub s()\nlabel here\ngoto here\non 1 gosub here, 20\nrestore here\nend sub\ngoto here");
    for (const char* line : {"LABEL 'main.here@main.s'\n", "GOTO 'main.here@main.s'\n",
                             "PUSHDBL 1\nSKIPPER\nGOSUB 'main.here@main.s'\nFINDNOP\nGOSUB 'main.20@main.s'\nFINDNOP\nNOP\n",
                             "RESTORE 'main.here@main.s'\n", "LABEL 'L1'\nGOTO 'main.here'\n"})
        EXPECT_NE(code.find(line), std::string::npos) << line << " in\n" << code;
}

TEST_F(Parser, Declarations) {
    // The number of dimensions is not stored: a=-1 leaves it to the marker and the values above it
    // on the stack. The letter gives the element type, D for numbers and S for strings.
    EXPECT_EQ(compiled("dim a(3), b$(1, 2)"),
              "PUSHFREE\nPUSHDBL 3\nDIM main.a a=-1 b=D\nPUSHFREE\nPUSHDBL 1\nPUSHDBL 2\nDIM main.b$ a=-1 b=S\n");
    SetUp();
    std::string code = compiled("sub s()\nlocal x, y$, z(2)\nstatic n, t$(3)\nend sub");
    // An array needs two commands: MAKELOCAL or MAKESTATIC with a=3 creates the name, and DIM then
    // gives it its size. Statics carry the subroutine in their name, because they outlive the call
    // and must not clash with the same name elsewhere.
    EXPECT_NE(code.find("MAKELOCAL main.x a=1\nMAKELOCAL main.y$\nPUSHFREE\nPUSHDBL 2\nMAKELOCAL main.z a=3\n"
                        "DIM main.z a=-1 b=d\nMAKESTATIC main.n@main.s a=1\nPUSHFREE\nPUSHDBL 3\n"
                        "MAKESTATIC main.t$@main.s a=3\nDIM main.t$@main.s a=-1 b=S\n"),
              std::string::npos)
        << code;
}

TEST_F(Parser, AssignmentsAndStatementCalls) {
    // For an array element the indices are pushed before the value, and DOARRAY takes them
    // together. Functions used as statements are followed by POP, since their result would
    // otherwise stay on the stack; EXECUTE needs two. Each target of ON ... GOTO is followed by
    // FINDNOP, which leads to the closing NOP, so that a GOSUB that returns does not run into the
    // next target.
    struct { const char* statement; const char* code; } cases[] = {
        {"let x = 1", "PUSHDBL 1\nPOPDBLSYM main.x\n"},
        {"a$(1, 2) = \"v\"", "PUSHFREE\nPUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'v'\nDOARRAY main.a$ a=-1 b=3\n"},
        {"a(i) = 2", "PUSHFREE\nPUSHDBLSYM main.i\nPUSHDBL 2\nDOARRAY main.a a=-1 b=1\n"},
        {"f(1)", "PUSHFREE\nPUSHDBL 1\nCALL 'main.f'\nPOP\n"},
        {"g$()", "PUSHFREE\nCALL 'main.g$'\nPOP\n"},
        {"mid$(a$, 2, 1) = \"x\"", "PUSHSTRPTR main.a$\nPUSHDBL 2\nPUSHDBL 1\nPUSHSTR 'x'\nCHANGESTRING a=92\n"},
        {"left$(b$(1), 2) = \"x\"", "PUSHFREE\nPUSHDBL 1\nDOARRAY main.b$ a=-1 b=4\nPUSHDBL 2\nPUSHSTR 'x'\nCHANGESTRING a=63\n"},
        {"execute(\"f\", 1)", "PUSHFREE\nPUSHSTR 'f'\nPUSHDBL 1\nEXECUTE 'main.'\nPOP\nPOP\n"},
        {"system(\"ls\")", "PUSHSTR 'ls'\nFUNCTION a=15\nPOP\n"},
        {"inkey$", "PUSHDBL -1\nFUNCTION a=7\nPOP\n"},
        {"exit", "PUSHDBL 0\nEXIT\n"},
        {"on interrupt break", "EXCEPTION a=1\n"},
        {"on interrupt continue", "EXCEPTION\n"},
        {"on x goto a, 10", "PUSHDBLSYM main.x\nSKIPPER\nGOTO 'main.a'\nFINDNOP\nGOTO 'main.10'\nFINDNOP\nNOP\n"},
        {"poke \"a\", 1: poke #2, \"s\"", "PUSHSTR 'a'\nPUSHDBL 1\nPOKE b=d\nPUSHDBL 2\nPUSHSTR 's'\nPOKEFILE b=S\n"},
        {"putscreen a$, 1, 2", "PUSHSTRSYM main.a$\nPUSHDBL 1\nPUSHDBL 2\nPUTCHAR\n"},
        {"wait 1: bell: clear screen", "PUSHDBL 1\nWAIT\nBELL\nCLEARSCR\n"},
        {"compile \"x\": error \"e\": bind \"b\"", "PUSHSTR 'x'\nCOMPILE\nPUSHSTR 'e'\nERROR\nPUSHSTR 'b'\nBIND\n"},
        {"10 doc some text", "LABEL 'main.10'\nDOCU 'some text'\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.statement), c.code) << c.statement;
    }
}

TEST_F(Parser, FilesAndData) {
    // The form with AS names the stream last, but OPEN expects its number below the file name, so
    // SWAP restores that order before the mode is pushed. As a statement OPEN is followed by
    // CHECKOPEN, which takes up the result that the function form leaves for the expression. Signs
    // in DATA are part of the stored constant.
    struct { const char* statement; const char* code; } cases[] = {
        {"open #1, \"f\", \"w\"", "PUSHDBL 1\nPUSHSTR 'f'\nPUSHSTR 'w'\nOPEN b=3\nCHECKOPEN\n"},
        {"open 1, \"f\"", "PUSHDBL 1\nPUSHSTR 'f'\nOPEN b=1\nCHECKOPEN\n"},
        {"open \"f\" for reading as #n", "PUSHSTR 'f'\nPUSHDBLSYM main.n\nSWAP\nPUSHSTR 'r'\nOPEN b=3\nCHECKOPEN\n"},
        {"open \"f\" for writing as 2", "PUSHSTR 'f'\nPUSHDBL 2\nSWAP\nPUSHSTR 'w'\nOPEN b=3\nCHECKOPEN\n"},
        {"close #1: close 2", "PUSHDBL 1\nCLOSE\nPUSHDBL 2\nCLOSE\n"},
        {"seek #1, 5", "PUSHDBL 1\nPUSHDBL 5\nSEEK\nCHECKSEEK\n"},
        {"seek 1, 5, \"end\"", "PUSHDBL 1\nPUSHDBL 5\nPUSHSTR 'end'\nSEEK2\nCHECKSEEK\n"},
        {"data 1, -2.5, +3, \"s\"", "DATA 1 b=d\nDATA -2.5 b=d\nDATA 3 b=d\nDATA 's' b=s\n"},
        {"read a, b$, c(1)",
         "READDATA b=d\nPOPDBLSYM main.a\nREADDATA b=s\nPOPSTRSYM main.b$\nPUSHFREE\nPUSHDBL 1\nREADDATA b=d\n"
         "DOARRAY main.c a=-1 b=1\n"},
        {"restore", "RESTORE ''\n"},
        {"restore 100", "RESTORE 'main.100'\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.statement), c.code) << c.statement;
    }
}

TEST_F(Parser, PrintForms) {
    // The end of the statement decides what follows the items: nothing after a semicolon, a tab
    // after a comma, otherwise a line end. Position and colour run before the stream is selected.
    // Their arguments are pushed in source order and their commands run in reverse, so AT(1, 2)
    // followed by COLOUR with two names gives COLOUR first and MOVE second, each finding its own
    // values on top.
    struct { const char* statement; const char* code; } cases[] = {
        {"print", "PUSHDBL 1234\ncPUSHSTREAM\nCOLOUR\nPRINT b=n\ncPOPSTREAM\n"},
        {"print 1, \"a\";", "PUSHDBL 1234\ncPUSHSTREAM\nPUSHDBL 1\nPRINT b=d\nPUSHSTR 'a'\nPRINT b=s\nCOLOUR\ncPOPSTREAM\n"},
        {"print 1,", "PUSHDBL 1234\ncPUSHSTREAM\nPUSHDBL 1\nPRINT b=d\nCOLOUR\nPRINT b=t\ncPOPSTREAM\n"},
        {"? #f 1", "PUSHDBLSYM main.f\ncPUSHSTREAM\nPUSHDBL 1\nPRINT b=d\nCOLOUR\nPRINT b=n\ncPOPSTREAM\n"},
        {"print #(n + 1)", "PUSHDBLSYM main.n\nPUSHDBL 1\nDBLADD\ncPUSHSTREAM\nCOLOUR\nPRINT b=n\ncPOPSTREAM\n"},
        {"print x using \"##\", y using(\"#.#\", \",.\")",
         "PUSHDBL 1234\ncPUSHSTREAM\nPUSHDBLSYM main.x\nPUSHSTR '##'\nPRINT b=u\nPUSHDBLSYM main.y\nPUSHSTR '#.#'\n"
         "PUSHSTR ',.'\nPRINT b=U\nCOLOUR\nPRINT b=n\ncPOPSTREAM\n"},
        {"print reverse 1", "COLOUR a=1\nPUSHDBL 1234\ncPUSHSTREAM\nPUSHDBL 1\nPRINT b=d\nCOLOUR\nPRINT b=n\ncPOPSTREAM\n"},
        {"print colour(\"red\") at(1, 2);",
         "PUSHSTR 'red'\nPUSHDBL 1\nPUSHDBL 2\nMOVE\nCOLOUR a=2\nPUSHDBL 1234\ncPUSHSTREAM\nCOLOUR\ncPOPSTREAM\n"},
        {"print @(1, 2) color(\"red\", \"blue\");",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'red'\nPUSHSTR 'blue'\nCOLOUR a=3\nMOVE\nPUSHDBL 1234\ncPUSHSTREAM\nCOLOUR\ncPOPSTREAM\n"},
        // A comma may follow the stream; alone it still writes a tab.
        {"print #1, 2", "PUSHDBL 1\ncPUSHSTREAM\nPUSHDBL 2\nPRINT b=d\nCOLOUR\nPRINT b=n\ncPOPSTREAM\n"},
        {"print #(n), \"a\";", "PUSHDBLSYM main.n\ncPUSHSTREAM\nPUSHSTR 'a'\nPRINT b=s\nCOLOUR\ncPOPSTREAM\n"},
        {"print #1,", "PUSHDBL 1\ncPUSHSTREAM\nCOLOUR\nPRINT b=t\ncPOPSTREAM\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.statement), c.code) << c.statement;
    }
}

TEST_F(Parser, InputForms) {
    // The question mark is printed only for the terminal and only without a text of its own; input
    // from a numbered stream has no prompt. CHKPROMPT stands between two variables, where the user
    // may have to be asked again. An array index is pushed before READ, so that the value read
    // lies above it when DOARRAY stores both.
    struct { const char* statement; const char* code; } cases[] = {
        {"input a, b$",
         "PUSHDBL 1234\ncPUSHSTREAM a=1\nPUSHSTR '?'\nPRINT b=s\nREAD b=d\nPOPDBLSYM main.a\nCHKPROMPT\n"
         "READ b=s\nPOPSTRSYM main.b$\ncPOPSTREAM\n"},
        {"line input at(1, 2) \"name: \" n$(3)",
         "PUSHDBL 1\nPUSHDBL 2\nMOVE\nPUSHDBL 1234\ncPUSHSTREAM a=1\nPUSHSTR 'name: '\nPRINT b=s\n"
         "PUSHFREE\nPUSHDBL 3\nREAD a=1 b=s\nDOARRAY main.n$ a=-1 b=3\ncPOPSTREAM\n"},
        {"input #3 x", "PUSHDBL 3\ncPUSHSTREAM a=1\nREAD b=d\nPOPDBLSYM main.x\ncPOPSTREAM\n"},
        {"input #3, x, a$",
         "PUSHDBL 3\ncPUSHSTREAM a=1\nREAD b=d\nPOPDBLSYM main.x\nCHKPROMPT\nREAD b=s\nPOPSTRSYM main.a$\ncPOPSTREAM\n"},
        {"line input #f, a$", "PUSHDBLSYM main.f\ncPUSHSTREAM a=1\nREAD a=1 b=s\nPOPSTRSYM main.a$\ncPOPSTREAM\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.statement), c.code) << c.statement;
    }
}

TEST_F(Parser, GuiStatementsPushTheirArgumentsThenOneCommand) {
    // One statement word can lead to different commands, chosen by the number and types of its
    // arguments. LISTBOX REMOVE with a text becomes REMOVEITEM and with a number LISTBOXREMOVE. As
    // the handler sees only the stack, a wrong choice here would make it pop values of the wrong
    // type. Option words such as "MoveTo" are passed on as plain strings and are not checked by
    // the parser.
    struct { const char* statement; const char* code; } cases[] = {
        {"window open 1,2 to 3,4, \"w\", \"T\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 'w'\nPUSHSTR 'T'\nOPENWIN\n"},
        {"window set w$, \"MoveTo\", x, y + 1",
         "PUSHSTRSYM main.w$\nPUSHSTR 'MoveTo'\nPUSHDBLSYM main.x\nPUSHDBLSYM main.y\nPUSHDBL 1\nDBLADD\nWINSET3\n"},
        {"window set \"w\", \"Title\", t$", "PUSHSTR 'w'\nPUSHSTR 'Title'\nPUSHSTRSYM main.t$\nWINSET1\n"},
        {"window set \"w\", \"activate\"", "PUSHSTR 'w'\nPUSHSTR 'activate'\nWINSET4\n"},
        // The four DRAW SET forms, told apart by their arguments.
        {"draw set \"HighColor\", 1, 2, 3, \"v\"",
         "PUSHSTR 'HighColor'\nPUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHSTR 'v'\nWINSET2\n"},
        {"draw set \"Sans,Bold,12\", \"v\"", "PUSHSTR 'Sans,Bold,12'\nPUSHSTR 'v'\nDRAWSET1\n"},
        {"draw set 1, \"HighSolidFill\"", "PUSHDBL 1\nPUSHSTR 'HighSolidFill'\nDRAWSET2\n"},
        {"draw set \"alpha\", 128", "PUSHSTR 'alpha'\nPUSHDBL 128\nDRAWSET3\n"},
        {"draw dot 1, 2, \"v\"", "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'v'\nDOT\n"},
        {"draw curve 1,2, 3,4, 5,6, 7,8, \"v\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHDBL 5\nPUSHDBL 6\nPUSHDBL 7\nPUSHDBL 8\nPUSHSTR 'v'\nDRAWCURVE\n"},
        {"view remove \"v\"", "PUSHSTR 'v'\nWINCLEAR\n"},
        {"splitview set \"s\", \"MinimumSizes\", 10, 20",
         "PUSHSTR 's'\nPUSHSTR 'MinimumSizes'\nPUSHDBL 10\nPUSHDBL 20\nSPLITVIEW3\n"},
        {"checkbox image 1,2, \"c\", \"on\", \"off\", \"don\", \"doff\", 1, \"v\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'c'\nPUSHSTR 'on'\nPUSHSTR 'off'\nPUSHSTR 'don'\nPUSHSTR 'doff'\nPUSHDBL 1\n"
         "PUSHSTR 'v'\nCHECKBOXIMAGE\n"},
        {"slider 1,2 to 3,4, \"s\", \"L\", 0, 10, \"vertical\", \"v\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 's'\nPUSHSTR 'L'\nPUSHDBL 0\nPUSHDBL 10\n"
         "PUSHSTR 'vertical'\nPUSHSTR 'v'\nSLIDER2\n"},
        {"slider label \"s\", \"lo\", \"hi\"", "PUSHSTR 's'\nPUSHSTR 'lo'\nPUSHSTR 'hi'\nSLIDER3\n"},
        {"text 1,2, \"t\", \"x\", \"v\"", "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 't'\nPUSHSTR 'x'\nPUSHSTR 'v'\nTEXT\n"},
        {"textcontrol set \"t\", \"x\"", "PUSHSTR 't'\nPUSHSTR 'x'\nTEXTCONTROL2\n"},
        {"textcontrol set \"t\", 1", "PUSHSTR 't'\nPUSHDBL 1\nTEXTCONTROL3\n"},
        {"option set \"o\", \"auto-resize\"", "PUSHSTR 'o'\nPUSHSTR 'auto-resize'\nOPTION4\n"},
        {"option set \"o\", \"focus\", 1", "PUSHSTR 'o'\nPUSHSTR 'focus'\nPUSHDBL 1\nOPTION5\n"},
        {"option set \"o\", \"label\", \"L\"", "PUSHSTR 'o'\nPUSHSTR 'label'\nPUSHSTR 'L'\nOPTION1\n"},
        {"submenu set \"h\", \"i\", 1, \"v\"", "PUSHSTR 'h'\nPUSHSTR 'i'\nPUSHDBL 1\nPUSHSTR 'v'\nSUBMENU2\n"},
        {"listbox add \"l\", 2, \"x\"", "PUSHSTR 'l'\nPUSHDBL 2\nPUSHSTR 'x'\nLISTBOXADD2\n"},
        {"listbox remove \"l\", \"x\"", "PUSHSTR 'l'\nPUSHSTR 'x'\nREMOVEITEM\n"},
        {"listbox remove \"l\", 3", "PUSHSTR 'l'\nPUSHDBL 3\nLISTBOXREMOVE\n"},
        {"treebox add \"t\", \"h\", \"i\", 0", "PUSHSTR 't'\nPUSHSTR 'h'\nPUSHSTR 'i'\nPUSHDBL 0\nTREEBOX3\n"},
        {"treebox add \"t\", \"i\", 2", "PUSHSTR 't'\nPUSHSTR 'i'\nPUSHDBL 2\nTREEBOX12\n"},
        {"treebox remove \"t\", \"h\", \"i\"", "PUSHSTR 't'\nPUSHSTR 'h'\nPUSHSTR 'i'\nTREEBOX9\n"},
        {"columnbox column \"c\", \"T\", 1, 100, 10, 50, \"align-right\"",
         "PUSHSTR 'c'\nPUSHSTR 'T'\nPUSHDBL 1\nPUSHDBL 100\nPUSHDBL 10\nPUSHDBL 50\nPUSHSTR 'align-right'\nFILEBOXADD2\n"},
        {"textedit color \"e\", \"color1\", \"print\"", "PUSHSTR 'e'\nPUSHSTR 'color1'\nPUSHSTR 'print'\nTEXTCOLOR1\n"},
        {"textedit colour \"e\", \"bgcolor\", 1, 2, 3",
         "PUSHSTR 'e'\nPUSHSTR 'bgcolor'\nPUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nTEXTCOLOR2\n"},
        {"alert \"t\", \"OK\", \"info\"", "PUSHSTR 't'\nPUSHSTR 'OK'\nPUSHSTR 'info'\nCREATEALERT\n"},
        {"printer setup \"f\"", "PUSHSTR 'f'\nPRINTERCONFIG\n"},
        {"localize", "LOCALIZE\n"},
        {"localize \"f\"", "PUSHSTR 'f'\nLOCALIZE2\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.statement), c.code) << c.statement;
    }
}

TEST_F(Parser, GuiFunctionsPushTheirArgumentsThenOneFunction) {
    // The codes have to agree with the argument bands of the FUNCTION dispatcher: the five texts
    // of ALERT give 106, and an image with a rectangle has six arguments and gives 109. TO and a
    // comma between the corners lead to the same code.
    struct { const char* expr; const char* code; } numbers[] = {
        {"window count", "FUNCTION a=4\n"},
        {"window get \"w\", \"width\"", "PUSHSTR 'w'\nPUSHSTR 'width'\nFUNCTION a=78\n"},
        {"ismousein \"v\"", "PUSHSTR 'v'\nFUNCTION a=46\n"},
        {"ismousein(\"v\")", "PUSHSTR 'v'\nFUNCTION a=46\n"},
        {"alert \"a\", \"b\", \"c\", \"d\", \"e\"",
         "PUSHSTR 'a'\nPUSHSTR 'b'\nPUSHSTR 'c'\nPUSHSTR 'd'\nPUSHSTR 'e'\nFUNCTION a=106\n"},
        {"draw image 1, 2, \"p\", \"v\"", "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'p'\nPUSHSTR 'v'\nFUNCTION a=103\n"},
        {"draw image 1, 2 to 3, 4, \"p\", \"v\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 'p'\nPUSHSTR 'v'\nFUNCTION a=109\n"},
        {"draw image 1, 2, 3, 4, \"p\", \"v\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 'p'\nPUSHSTR 'v'\nFUNCTION a=109\n"},
        {"svg 1, 2 to 3, 4, \"p\", \"v\"",
         "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 'p'\nPUSHSTR 'v'\nFUNCTION a=108\n"},
        {"draw get \"w\", \"t\", \"v\"", "PUSHSTR 'w'\nPUSHSTR 't'\nPUSHSTR 'v'\nFUNCTION a=97\n"},
        {"draw get \"h\", \"v\"", "PUSHSTR 'h'\nPUSHSTR 'v'\nFUNCTION a=86\n"},
        {"textedit get \"e\", \"countlines\"", "PUSHSTR 'e'\nPUSHSTR 'countlines'\nFUNCTION a=85\n"},
        {"textedit get \"e\", \"line-width\", 2", "PUSHSTR 'e'\nPUSHSTR 'line-width'\nPUSHDBL 2\nFUNCTION a=98\n"},
        {"textedit get \"e\", \"find\", \"x\"", "PUSHSTR 'e'\nPUSHSTR 'find'\nPUSHSTR 'x'\nFUNCTION a=99\n"},
        {"message send \"s\", \"t\"", "PUSHSTR 's'\nPUSHSTR 't'\nFUNCTION a=88\n"},
        {"thread remove \"teamid\", 5", "PUSHSTR 'teamid'\nPUSHDBL 5\nFUNCTION a=89\n"},
        {"thread get \"threadid\", \"n\"", "PUSHSTR 'threadid'\nPUSHSTR 'n'\nFUNCTION a=90\n"},
        {"printer \"j\", \"s\", \"v\"", "PUSHSTR 'j'\nPUSHSTR 's'\nPUSHSTR 'v'\nFUNCTION a=100\n"},
        {"columnbox count \"c\"", "PUSHSTR 'c'\nFUNCTION a=49\n"},
    };
    for (auto& c : numbers) {
        SetUp();
        // Assigning to x also proves the type: the parser must treat the function as numeric for
        // the statement to be accepted and to end in POPDBLSYM.
        EXPECT_EQ(compiled(std::string("x = ") + c.expr), c.code + std::string("POPDBLSYM main.x\n")) << c.expr;
    }
    struct { const char* expr; const char* code; } texts[] = {
        {"message$ + message$()", "FUNCTION a=3\nFUNCTION a=3\nCONCAT\n"},
        {"mouse message$ v$", "PUSHSTRSYM main.v$\nFUNCTION a=45\n"},
        {"mouse message$(v$)", "PUSHSTRSYM main.v$\nFUNCTION a=45\n"},
        {"keyboard message$ \"v\"", "PUSHSTR 'v'\nFUNCTION a=48\n"},
        {"clipboard paste$", "FUNCTION a=5\n"},
        {"translate$(\"x\")", "PUSHSTR 'x'\nFUNCTION a=42\n"},
        {"filepanel load$ \"d\"", "PUSHSTR 'd'\nFUNCTION a=43\n"},
        {"filepanel save$ \"d\"", "PUSHSTR 'd'\nFUNCTION a=44\n"},
        {"filepanel save$ \"d\", \"f\"", "PUSHSTR 'd'\nPUSHSTR 'f'\nFUNCTION a=77\n"},
        {"draw get$ \"fontfamily\"", "PUSHSTR 'fontfamily'\nFUNCTION a=58\n"},
        {"textedit get$ \"e\"", "PUSHSTR 'e'\nFUNCTION a=57\n"},
        {"textedit get$ \"e\", 2", "PUSHSTR 'e'\nPUSHDBL 2\nFUNCTION a=87\n"},
        {"popupmenu 1, 2, \"a|b\", \"v\"", "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'a|b'\nPUSHSTR 'v'\nFUNCTION a=104\n"},
        {"columnbox get$ \"c\", 1, 2", "PUSHSTR 'c'\nPUSHDBL 1\nPUSHDBL 2\nFUNCTION a=96\n"},
        {"calendar get$ \"c\"", "PUSHSTR 'c'\nFUNCTION a=50\n"},
    };
    for (auto& c : texts) {
        SetUp();
        // The counterpart for text results. Some of these, such as POPUPMENU, have no dollar sign
        // in their name, so the type comes from the grammar and not from the spelling.
        EXPECT_EQ(compiled(std::string("a$ = ") + c.expr), c.code + std::string("POPSTRSYM main.a$\n")) << c.expr;
    }
}

// The last argument of a GUI function written without parentheses takes in
// arithmetic and concatenation and ends at a comparison, AND or OR; a comma
// after it continues the longer form of the function.
TEST_F(Parser, GuiFunctionArgumentsReachToTheNextComparison) {
    // A std::string here, unlike in the other tables, because two rows append PRINT_END when the
    // table is built. Those two rows show the effect of the comma: without parentheses the 2
    // becomes the second argument of code 87, and with them it is a second item to print after
    // code 57.
    struct { const char* statement; std::string code; } cases[] = {
        {"x = listbox count \"l\" > 0", "PUSHSTR 'l'\nFUNCTION a=51\nPUSHDBL 0\nGT\nPOPDBLSYM main.x\n"},
        {"a$ = listbox get$ \"l\", i + 1",
         "PUSHSTR 'l'\nPUSHDBLSYM main.i\nPUSHDBL 1\nDBLADD\nFUNCTION a=79\nPOPSTRSYM main.a$\n"},
        {"x = slider get \"s\" + n$", "PUSHSTR 's'\nPUSHSTRSYM main.n$\nCONCAT\nFUNCTION a=56\nPOPDBLSYM main.x\n"},
        {"x = (slider get \"s\") + 1", "PUSHSTR 's'\nFUNCTION a=56\nPUSHDBL 1\nDBLADD\nPOPDBLSYM main.x\n"},
        {"x = textcontrol get$ \"t\" = \"\"", "PUSHSTR 't'\nFUNCTION a=47\nPUSHSTR ''\nSTREQ\nPOPDBLSYM main.x\n"},
        {"x = ismousein \"v\" and 1",
         "PUSHSTR 'v'\nFUNCTION a=46\nANDSHORT\nGOTO 'L1'\nPUSHDBL 1\nLABEL 'L1'\nAND\nPOPDBLSYM main.x\n"},
        // Written in parentheses, the text is the whole argument.
        {"a$ = mouse message$(\"v\") + \"x\"", "PUSHSTR 'v'\nFUNCTION a=45\nPUSHSTR 'x'\nCONCAT\nPOPSTRSYM main.a$\n"},
        {"a$ = mouse message$ \"v\" + \"x\"", "PUSHSTR 'v'\nPUSHSTR 'x'\nCONCAT\nFUNCTION a=45\nPOPSTRSYM main.a$\n"},
        {"x = listbox count(\"l\") * 2", "PUSHSTR 'l'\nFUNCTION a=51\nPUSHDBL 2\nDBLMUL\nPOPDBLSYM main.x\n"},
        {"print textedit get$ \"e\", 2",
         "PUSHDBL 1234\ncPUSHSTREAM\nPUSHSTR 'e'\nPUSHDBL 2\nFUNCTION a=87\nPRINT b=s\n" + std::string(PRINT_END)},
        {"print (textedit get$ \"e\"), 2",
         "PUSHDBL 1234\ncPUSHSTREAM\nPUSHSTR 'e'\nFUNCTION a=57\nPRINT b=s\nPUSHDBL 2\nPRINT b=d\n" + std::string(PRINT_END)},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.statement), c.code) << c.statement;
    }
}

TEST_F(Parser, KeywordsThatFollowAGuiKeywordAreNamesElsewhere) {
    // These words are keywords only right after the GUI word that introduces them. A row such as
    // count = listbox count "l" uses one word both ways in a single statement, which a fixed
    // keyword list could not allow. Programs that already use text, line or clear as variables
    // depend on this.
    struct { const char* program; std::string code; } cases[] = {
        {"count = listbox count \"l\"", "PUSHSTR 'l'\nFUNCTION a=51\nPOPDBLSYM main.count\n"},
        {"draw set \"x\", set", "PUSHSTR 'x'\nPUSHDBLSYM main.set\nDRAWSET3\n"},
        {"textcontrol clear \"t\"", "PUSHSTR 't'\nTEXTCONTROL4\n"},
        {"clear = 1", "PUSHDBL 1\nPOPDBLSYM main.clear\n"},
        {"text = line", "PUSHDBLSYM main.line\nPOPDBLSYM main.text\n"},
        {"x = text + add", "PUSHDBLSYM main.text\nPUSHDBLSYM main.add\nDBLADD\nPOPDBLSYM main.x\n"},
        {"draw line 1,2 to 3,4, \"v\"", "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 'v'\nLINE\n"},
        {"text 1,2, \"i\", \"t\", \"v\"", "PUSHDBL 1\nPUSHDBL 2\nPUSHSTR 'i'\nPUSHSTR 't'\nPUSHSTR 'v'\nTEXT\n"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(compiled(c.program), c.code) << c.program;
    }
}

TEST_F(Parser, GuiRectanglesTakeToOrAComma) {
    std::string with_to = compiled("button 1,2 to 3,4, \"b\", \"B\", \"v\"");
    // The expected text is spelled out once for the form with TO. The comma form is then compared
    // with that result, which is a copy and survives the SetUp in between.
    EXPECT_EQ(with_to, "PUSHDBL 1\nPUSHDBL 2\nPUSHDBL 3\nPUSHDBL 4\nPUSHSTR 'b'\nPUSHSTR 'B'\nPUSHSTR 'v'\nCREATEBUTTON\n");
    SetUp();
    EXPECT_EQ(compiled("button 1,2, 3,4, \"b\", \"B\", \"v\""), with_to);
}

TEST_F(Parser, GuiFormsOfTheWrongShapeAreSyntaxErrors) {
    const char* cases[] = {
        "alert \"a\", \"b\", \"c\", \"d\", \"e\"",  // five texts: only the function
        "x = alert \"a\", \"b\", \"c\"",            // three texts: only the statement
        "window close 1",
        "button 1,2 to 3,4, \"b\", \"B\"",
        "draw set 1, 2",
        "draw curve 1,2 to 3,4, 5,6, 7,8, \"v\"",
        "x = message$ \"v\"",
        "x = window count()",
    };
    for (const char* c : cases) {
        SetUp();
        // Uses parse and not compiled, because an error is the expected outcome. The message is
        // checked too, so that a failure for some other reason does not pass.
        EXPECT_EQ(parse(c), 1) << c;
        EXPECT_NE(err.find("parse error"), std::string::npos) << c << "\n" << err;
    }
}

TEST_F(Parser, CommandsCarryTheLineOfTheirStatement) {
    compiled("x = 1\n\nif a then\n  y$ = \"two\nlines\"\nendif: z = 3 REM c\n# comment\nw = 4");
    std::map<std::string, int> line_of;
    for (Command* c = cmdroot; c != cmdhead; c = c->next)
        if (c->type == C::POPDBLSYM || c->type == C::POPSTRSYM) line_of[c->name] = c->line;
    EXPECT_EQ(line_of["main.x"], 1);
    // The command is emitted after the string was read, when the line counter stands at 5, yet it
    // must carry the line where its statement began. Run-time messages would otherwise point past
    // it.
    EXPECT_EQ(line_of["main.y$"], 4);
    // The line end inside the string counts from the statement after it on.
    EXPECT_EQ(line_of["main.z"], 6);
    EXPECT_EQ(line_of["main.w"], 8);
}

TEST_F(Parser, CompileTimeMessages) {
    // The messages are matched as parts of the output, since one program can cause several. A
    // missing block end is reported with the number still open and the line of the latest one. The
    // unterminated string is the exception in the result column: it is reported, but the program
    // still parses and gives 0.
    struct { const char* program; int result; const char* message; } cases[] = {
        {"print 1\nif a then\nprint 1\nthen", 1, "line 4: parse error at \"then\""},
        {"print 1 +\nprint 2", 1, "line 1: parse error at end of line"},
        {"print 1 \x01", 1, "parse error at \"0x01\""},
        {"print \"a\tb\" )", 1, "parse error at \")\""},
        {"for i = 1 to 2\nnext j\nprint", 1, "line 2: 'for' and 'next' do not match"},
        {"for i = 1 to 2\nfor j = 1 to 2\n\n", 1, "2 next(s) are missing (last at line 2)"},
        {"sub f()\nsub g()\nend sub\nend sub", 1, "nested functions not allowed"},
        {"local x: print 1\nprint 2", 1, "line 1: no use for 'local' outside functions"},
        {"print \"abc\nprint 2\n", 0, "String not terminated"},
        {"if 1 then\nwhile (1)\n", 1, "1 wend(s) are missing (last at line 2)"},
        {"do\nrepeat\n", 1, "1 until(s) are missing (last at line 2)"},
        {"if 1 then\n do\n", 1, "1 loop(s) are missing (last at line 2)"},
        {"sub f()\n", 1, "1 end-sub(s) are missing (last at line 1)"},
        {"if 1 then\nif 2 then\nelse\n", 1, "2 endif(s) are missing (last at line 2)"},
        {"switch 1\ncase 1\n", 1, "parse error at end of line"},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(parse(c.program), c.result) << c.program << "\n" << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.program << "\n" << err;
    }
}

TEST_F(Parser, ShortIfGovernsTheNextLineWhenItsConditionEndsTheLine) {
    // The condition is the last thing on its line, so the line end does not close the IF; the next
    // one does. Only x = 1 is conditional, and y = 2 stands after the label.
    EXPECT_EQ(compiled("if a\nx = 1\ny = 2"),
              "PUSHDBLSYM main.a\nDECIDE\nGOTO 'L1'\nPUSHDBL 1\nPOPDBLSYM main.x\nLABEL 'L1'\n"
              "PUSHDBL 2\nPOPDBLSYM main.y\n");
    // An explicit ENDIF closes the short IF; the line end's then closes the block.
    SetUp();
    // The inner IF ends at its ENDIF with L2. The line end then supplies the end of the outer
    // block, which shows as the jump to L3 followed by L1 and L3 together, the usual shape of an
    // IF without ELSE.
    EXPECT_EQ(compiled("if a then\nif b x = 1 endif\ny = 2"),
              "PUSHDBLSYM main.a\nDECIDE\nGOTO 'L1'\nPUSHDBLSYM main.b\nDECIDE\nGOTO 'L2'\n"
              "PUSHDBL 1\nPOPDBLSYM main.x\nLABEL 'L2'\nGOTO 'L3'\nLABEL 'L1'\nLABEL 'L3'\n"
              "PUSHDBL 2\nPOPDBLSYM main.y\n");
    // A value left over here would close a block too early in whatever is parsed next.
    EXPECT_EQ(fi_pending, 0);
}

TEST_F(Parser, DeepNestingEndsInStackOverflow) {
    std::string deep = "x = " + std::string(20000, '(') + "1" + std::string(20000, ')');
    // Result 2 distinguishes an exhausted parser stack from an ordinary syntax error, which gives
    // 1. The text is valid and only nested too deeply, and the parser has to give up with a
    // message instead of crashing. The failure output is cut to 200 characters to keep it
    // readable.
    EXPECT_EQ(parse(deep), 2);
    EXPECT_NE(err.find("parser stack overflow at \"(\""), std::string::npos) << err.substr(0, 200);
}

}  // namespace
