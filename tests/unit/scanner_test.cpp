// The scanner: token sequences of tricky inputs (line labels, comments,
// strings with escapes, numbers, keywords against names) and the closing of
// single-line IFs at the end of their line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "interpreter/diagnostics.h"
#include "interpreter/state.h"
#include "parser.h"

namespace {

// The tokens the cases below meet; anything else is shown by its number.
std::string token_name(int t) {
    // The text is taken from yylval, which the next yylex() call may overwrite, so a token has to
    // be named before another is fetched.
    switch (t) {
        case tSEP: return "SEP(" + std::to_string(yylval.sep) + ")";
        case tSYMBOL: return std::string("SYMBOL(") + yylval.str + ")";
        case tSTRSYM: return std::string("STRSYM(") + yylval.str + ")";
        case tDIGITS: return std::string("DIGITS(") + yylval.str + ")";
        // A string token may carry a null pointer, which must not reach the std::string
        // constructor, hence the separate text.
        case tSTRING: return yylval.str ? std::string("STRING(") + yylval.str + ")" : "STRING(null)";
        case tDOCU: return std::string("DOCU(") + yylval.str + ")";
        case tFNUM: {
            char b[64];
            // Seventeen significant digits tell two different doubles apart, so comparing the text
            // is as strict as comparing the values.
            snprintf(b, sizeof b, "FNUM(%.17g)", yylval.fnum);
            return b;
        }
        case tLABEL: return "LABEL";
        case tENDIF: return "ENDIF";
        case tEOPROG: return "EOPROG";
        case tPRINT: return "PRINT";
        case tPRINTER: return "PRINTER";
        case tGOTO: return "GOTO";
        case tEND: return "END";
        case tSUB: return "SUB";
        case tENDSUB: return "ENDSUB";
        case tWEND: return "WEND";
        case tSEND: return "SEND";
        case tELSIF: return "ELSIF";
        case tELSE: return "ELSE";
        case tIF: return "IF";
        case tPOW: return "POW";
        case tEQU: return "EQU";
        case tNEQ: return "NEQ";
        case tLTN: return "LTN";
        case tLEQ: return "LEQ";
        case tGEQ: return "GEQ";
        case tNOT: return "NOT";
        case tAT: return "AT";
        case tMID: return "MID";
        case tSIN: return "SIN";
        case tWINDOW: return "WINDOW";
        case tLINE: return "LINE";
        case tINPUT: return "INPUT";
        case tBADIMPORT: return "BADIMPORT";
        case 0: return "NONE";
        default:
            // Numbers below 256 are single characters that stand for themselves, such as '.' or
            // '$'.
            if (t > 0 && t < 256) return std::string("'") + static_cast<char>(t) + "'";
            return "#" + std::to_string(t);
    }
}

class Scanner : public ::testing::Test {
protected:
    // The scanner's state lives in globals that outlast a test, so each test starts by resetting
    // them; one that needs another value sets it in its own body.
    void SetUp() override {
        init_diagnostics();
        program_state = 2;
        interactive = 0;
        check_compat = 0;
        fi_pending = 0;
        yylineno = 1;
    }
    void TearDown() override {
        interactive = 0;
        fi_pending = 0;
        program_state = 0;
    }

    // Every token of text up to the end of the program, joined by blanks.
    static std::string scan(const std::string& text) {
        // The counter lives across calls and tests, so no two scans in one process open their text
        // under the same name.
        static int run = 0;
        std::string name = "scanner_case_" + std::to_string(++run) + ".jov";
        // The text goes in as a plain C string without a length, so a zero byte in an input would
        // end it early.
        open_main(nullptr, text.c_str(), name.c_str());
        std::string out;
        // The bound stops a scan that never reports the end; the result then lacks EOPROG and the
        // comparison fails instead of hanging.
        for (int i = 0; i < 200; ++i) {
            int t = yylex();
            if (!out.empty()) out += ' ';
            out += token_name(t);
            // These tokens hand over heap text that the caller frees, and only after token_name()
            // has read it. The null of an unclosed string is fine for free().
            if (t == tSYMBOL || t == tSTRSYM || t == tDIGITS || t == tSTRING || t == tDOCU) free(yylval.str);
            if (t == tEOPROG || t == 0) break;
        }
        return out;
    }
};

struct Case {
    const char* text;
    const char* tokens;
};

// The scan function comes in as a pointer because Scanner::scan is protected and cannot be named
// in a free function. A test can also pass a captureless lambda that trims the result.
void expect_tokens(const std::vector<Case>& cases, std::string (*scan)(const std::string&)) {
    for (const Case& c : cases) EXPECT_EQ(scan(c.text), c.tokens) << "input: " << c.text;
}

// A label gives LABEL, its digits as a SYMBOL, and a separator even when the statement follows
// directly. The number in SEP counts line ends: "10 PRINT" gives SEP(0), "10\n" gives SEP(1). Away
// from the line start the same digits are DIGITS, as after GOTO.
TEST_F(Scanner, NumbersAtTheStartOfALineAreLabels) {
    expect_tokens({
        {"10 PRINT x\n", "LABEL SYMBOL(10) SEP(0) PRINT SYMBOL(x) SEP(1) EOPROG"},
        {"10PRINT", "LABEL SYMBOL(10) SEP(0) PRINT EOPROG"},
        {"10\n", "LABEL SYMBOL(10) SEP(1) EOPROG"},
        {"10", "LABEL SYMBOL(10) SEP(0) EOPROG"},
        // A longer number wins unindented; indented, the digits are a label.
        {"10.5\n", "FNUM(10.5) SEP(1) EOPROG"},
        {"  10.5\n", "LABEL SYMBOL(10) SEP(0) FNUM(0.5) SEP(1) EOPROG"},
        {"1e5", "FNUM(100000) EOPROG"},
        {"x\n20 GOTO 20", "SYMBOL(x) SEP(1) LABEL SYMBOL(20) SEP(0) GOTO DIGITS(20) EOPROG"},
        {"x 10", "SYMBOL(x) DIGITS(10) EOPROG"},
    }, scan);
}

// A comment with text after a statement gives SEP(0), and its line end then adds SEP(1). A bare
// "rem" takes its line end along and gives a single SEP(1). The character # opens a comment only
// in the first column, so " #x" yields the character itself.
TEST_F(Scanner, CommentsAreSeparators) {
    expect_tokens({
        {"PRINT 1 REM hello\n", "PRINT DIGITS(1) SEP(0) SEP(1) EOPROG"},
        {"PRINT 1 // x\n", "PRINT DIGITS(1) SEP(0) SEP(1) EOPROG"},
        {"rem\nx", "SEP(1) SYMBOL(x) EOPROG"},
        {"REM:PRINT", "SEP(0) PRINT EOPROG"},
        {"REMARK", "SYMBOL(REMARK) EOPROG"},
        // The prefix REM makes a token that takes its kind from its text unusable.
        {"REM(", "'R' EOPROG"},
        {"#!/bin/jov\nx", "SEP(1) SYMBOL(x) EOPROG"},
        {"'quote comment\nx", "SEP(1) SYMBOL(x) EOPROG"},
        {" #x\n", "'#' SYMBOL(x) SEP(1) EOPROG"},
        {"x\n#c\n", "SYMBOL(x) SEP(1) SEP(1) EOPROG"},
        // Without its line end the last line is no comment.
        {"#c", "'#' SYMBOL(c) EOPROG"},
    }, scan);
}

// A hex escape takes at most two digits: \x414 is the byte 0x41 and then '4', and \x4G is the byte
// 4 and then 'G'. An unknown escape such as \q keeps its backslash. After \x without a digit the C
// string ends, which leaves "cut".
TEST_F(Scanner, StringsAndEscapes) {
    expect_tokens({
        {R"("a\"b\"c")", "STRING(a\"b\"c)"},
        {R"("\x41\x4a\x4G")", "STRING(AJ\x04G)"},
        {R"("\x414")", "STRING(A4)"},
        {R"("\q\\\t")", "STRING(\\q\\\t)"},
        {R"("cut\x here")", "STRING(cut)"},
        {R"("a\\")", "STRING(a\\)"},
        {R"("\n\'\?")", "STRING(\n'?)"},
        {"\"two\nlines\" x", "STRING(two\nlines) SYMBOL(x)"},
        // Not closed before the last line end: no value, up to that line end.
        {"\"abc\nPRINT 1\n", "STRING(null)"},
        // Not closed and no line end at all: a lone quote character.
        {"\"abc", "'\"' SYMBOL(abc)"},
    }, [](const std::string& t) {
        // Cuts the closing EOPROG so that the table shows string tokens alone; without one,
        // rfind() gives npos and the whole text stays.
        std::string s = scan(t);
        return s.substr(0, s.rfind(" EOPROG"));
    });
}

// The leading x keeps the digits away from the line start, where they would be read as a label. An
// exponent needs digits, so "1e" splits into DIGITS(1) and the name e.
TEST_F(Scanner, Numbers) {
    expect_tokens({
        {"x 1e", "SYMBOL(x) DIGITS(1) SYMBOL(e) EOPROG"},
        {"x .5 5. 1.E-2", "SYMBOL(x) FNUM(0.5) FNUM(5) FNUM(0.01) EOPROG"},
        {"x 0x1F", "SYMBOL(x) DIGITS(0) SYMBOL(x1F) EOPROG"},
        {"x 2.5e+3", "SYMBOL(x) FNUM(2500) EOPROG"},
        {"x .", "SYMBOL(x) '.' EOPROG"},
        {"pi euler true false", "FNUM(3.1415926535897931) FNUM(2.7182818284590451) FNUM(1) FNUM(0) EOPROG"},
    }, scan);
}

// Keywords ignore case while names keep it. A longer name beats a keyword inside it (PRINTS), and
// a name holds at most one dot, so A.B.C breaks after A.B. All spellings of numparams, with or
// without brackets, become one lower-case symbol.
TEST_F(Scanner, KeywordsAgainstNames) {
    expect_tokens({
        {"PRINT print PrInT", "PRINT PRINT PRINT EOPROG"},
        {"PRINTER PRINTS PRINT$ PRINT.X", "PRINTER SYMBOL(PRINTS) STRSYM(PRINT$) SYMBOL(PRINT.X) EOPROG"},
        {"x X", "SYMBOL(x) SYMBOL(X) EOPROG"},
        {"A.B.C", "SYMBOL(A.B) '.' SYMBOL(C) EOPROG"},
        {"SIN SIN$ MID$ MID", "SIN STRSYM(SIN$) MID SYMBOL(MID) EOPROG"},
        {"END  IF end-if endif fi", "ENDIF ENDIF ENDIF ENDIF EOPROG"},
        {"END SUB END-SUB ENDSUB", "ENDSUB END '-' SUB SYMBOL(ENDSUB) EOPROG"},
        {"end while wend end switch end-switch$", "WEND WEND SEND SEND EOPROG"},
        {"elseif else if", "ELSIF ELSE IF EOPROG"},
        {"numparams NumParam ( ) NUMPARAMS()", "SYMBOL(numparams) SYMBOL(numparams) SYMBOL(numparams) EOPROG"},
        {"? @ ! ^ ** <> <= >= =<", "PRINT AT NOT POW POW NEQ LEQ GEQ EQU LTN EOPROG"},
        {"window line input", "WINDOW LINE INPUT EOPROG"},
        {"x FILL", "SYMBOL(x) SYMBOL(FILL) EOPROG"},
        {"x $ & ~", "SYMBOL(x) '$' '&' '~' EOPROG"},
        {"x \x01 \xc3", "SYMBOL(x) ' ' ' ' EOPROG"},
    }, scan);
}

// The blank after the keyword is dropped, but blanks inside the text stay, as the two between
// hello and world show.
TEST_F(Scanner, DocumentationLines) {
    expect_tokens({
        {"DOC hello  world\n", "DOCU(hello  world) SEP(1) EOPROG"},
        {"docu\n", "DOCU() SEP(1) EOPROG"},
        {"DOCUMENTATION:x", "DOCU() SEP(0) SYMBOL(x) EOPROG"},
        {"DOCUMENTS", "SYMBOL(DOCUMENTS) EOPROG"},
    }, scan);
}

TEST_F(Scanner, LineEndsFirstClosePendingShortIfs) {
    // The counter holds the short IFs still open; each one gives an ENDIF ahead of the separator,
    // so 2 gives two.
    fi_pending = 2;
    EXPECT_EQ(scan("a\nb"), "SYMBOL(a) ENDIF ENDIF SEP(1) SYMBOL(b) EOPROG");
    // A colon does not close it.
    fi_pending = 1;
    EXPECT_EQ(scan("a:b\n"), "SYMBOL(a) SEP(0) SYMBOL(b) ENDIF SEP(1) EOPROG");
    fi_pending = 1;
    // Two line ends merge into one SEP(2), and the ENDIF still comes once, before it.
    EXPECT_EQ(scan("a\n\nb"), "SYMBOL(a) ENDIF SEP(2) SYMBOL(b) EOPROG");
    fi_pending = 1;
    // The comment's own SEP(0) comes first; only the line end behind it closes the IF.
    EXPECT_EQ(scan("a REM x\nb"), "SYMBOL(a) SEP(0) ENDIF SEP(1) SYMBOL(b) EOPROG");
    fi_pending = 1;
    EXPECT_EQ(scan("a rem\nb"), "SYMBOL(a) ENDIF SEP(1) SYMBOL(b) EOPROG");
    fi_pending = 1;
    // The unclosed string runs over a line end, so the ENDIF is delivered before the string token.
    EXPECT_EQ(scan("\"abc\nx\n"), "ENDIF STRING(null) EOPROG");
    fi_pending = 1;
    EXPECT_EQ(scan("10\nx"), "LABEL SYMBOL(10) ENDIF SEP(1) SYMBOL(x) EOPROG");
    // The end of the input ends the line too.
    fi_pending = 1;
    EXPECT_EQ(scan("a"), "SYMBOL(a) ENDIF EOPROG");
    // Closing counts down to zero, which is why each case above sets the counter anew.
    EXPECT_EQ(fi_pending, 0);
}

TEST_F(Scanner, ColonWithPendingShortIfWarnsUnderCheck) {
    check_compat = 1;
    fi_pending = 1;
    testing::internal::CaptureStderr();
    scan("a:b\n");
    std::string err = testing::internal::GetCapturedStderr();
    // Only fragments are looked for, so the rest of the message may change freely.
    EXPECT_NE(err.find("---Warning"), std::string::npos) << err;
    EXPECT_NE(err.find("short-if has changed in version 2.71"), std::string::npos) << err;
    check_compat = 0;
    testing::internal::CaptureStderr();
    scan("a:b\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// With interactive set, the empty line gives EOPROG and "print 2" is never read. Otherwise the
// same two line ends are an ordinary SEP(2).
TEST_F(Scanner, EmptyLineEndsATypedProgram) {
    interactive = 1;
    EXPECT_EQ(scan("print 1\n\nprint 2\n"), "PRINT DIGITS(1) EOPROG");
    interactive = 0;
    EXPECT_EQ(scan("print 1\n\nprint 2\n"), "PRINT DIGITS(1) SEP(2) PRINT DIGITS(2) SEP(1) EOPROG");
}

// A quoted name does not count as a name. The line end is left for the next token, hence the
// SEP(1).
TEST_F(Scanner, ImportWithoutANameIsASyntaxErrorToken) {
    expect_tokens({
        {"IMPORT \"lib\"\n", "BADIMPORT SEP(1) EOPROG"},
        {"import\n", "BADIMPORT SEP(1) EOPROG"},
        {"import", "BADIMPORT EOPROG"},
    }, scan);
}

// An escape is never longer once replaced, so the buffer needs no extra room. A backslash that
// came out of an escape is not read again: two backslashes and an n give a backslash and an n, not
// a line end.
TEST_F(Scanner, EscapeProcessingInPlace) {
    struct { const char* in; std::string out; } cases[] = {
        {"plain", "plain"},
        {"\\\\n", "\\n"},
        {"\\x7e\\X41", "~\\X41"},
        {"\\xff", "\xff"},
        {"end\\", "end\\"},
        {"\\x0041", ""},
    };
    for (auto& c : cases) {
        std::string buffer = c.in;
        replace(buffer.data());
        // Reading through c_str() stops at the first zero byte, so \x0041 compares as empty
        // although "41" follows the zero.
        EXPECT_EQ(std::string(buffer.c_str()), c.out) << c.in;
    }
}

}  // namespace
