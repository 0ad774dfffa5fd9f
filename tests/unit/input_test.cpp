// INPUT and LINE INPUT from the terminal and from files: the command
// sequence of the statement is run handler by handler, standard input comes
// from a file, and the prompts are read back from standard output.
#include "io_fixture.h"

#include <vector>

namespace io_test {
namespace {

using C = CommandType;

class Input : public IoTest {
protected:
    void feed(const std::string& text) {
        std::string name = path("stdin");
        write_file(name, text);
        ASSERT_NE(freopen(name.c_str(), "r", stdin), nullptr);
        init_input();
    }

    static void select_input(double number) {
        push_number(number);
        Command cmd = make(C::cPUSHSTREAM, 1);
        push_switch(&cmd);
    }

    // One target: READ, then what the assignment would pop.
    static std::string read_item(bool line_mode, char kind) {
        Command cmd = make(C::READ, line_mode ? 1 : 0, kind);
        myread(&cmd);
        if (kind == 's') return pop(STACK_STRING)->text;
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%g", pop(STACK_NUMBER)->value);
        return buffer;
    }

    // INPUT [prompt] targets from the terminal (kinds: one letter per target),
    // or INPUT #stream targets; LINE INPUT with line_mode.
    std::vector<std::string> input(const std::string& kinds, const char* prompt = nullptr,
                                   bool line_mode = false, double stream = TERMINAL_STREAM) {
        select_input(stream);
        if (stream == TERMINAL_STREAM) {
            push_string_copy(prompt ? prompt : "?");
            Command p = make(C::PRINT, 0, 's');
            print(&p);
        }
        std::vector<std::string> values;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (i > 0) chkprompt();
            values.push_back(read_item(line_mode, kinds[i]));
        }
        pop_switch();
        return values;
    }

    // What the statements wrote to standard output.
    template <class F> static std::string output_of(F body) {
        testing::internal::CaptureStdout();
        body();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

using V = std::vector<std::string>;

TEST_F(Input, SecondTargetPromptsOnlyWhenItNeedsANewLine) {
    struct Case { const char* stdin_text; V values; const char* prompts; };
    const Case cases[] = {
        {"1 2\n", {"1", "2"}, "?"},
        {"1\n2\n", {"1", "2"}, "??"},
        {"  7\t\t8  \n", {"7", "8"}, "?"},
        {"3,4\n5\n", {"3", "5"}, "??"},     // the comma is no separator
        {"12abc x1\n", {"12", "0"}, "?"},   // a number as far as one can be read
        {"-1.5e2 .5\n", {"-150", "0.5"}, "?"},
        {"\n\n", {"0", "0"}, "??"},         // empty lines give 0
    };
    for (const Case& c : cases) {
        feed(c.stdin_text);
        V values;
        std::string out = output_of([&] { values = input("dd"); });
        EXPECT_EQ(values, c.values) << c.stdin_text;
        EXPECT_EQ(out, c.prompts) << c.stdin_text;
    }
    EXPECT_EQ(endreason, 0);
}

TEST_F(Input, NoQuestionMarkWhenSomethingWasPrintedSinceTheLastLine) {
    feed("x y\nz\n");
    V first, second;
    std::string out = output_of([&] {
        first = input("s");
        // The prompt is written after "x y" was read, and the rest of that
        // line serves the first target: the second reads "z" unprompted.
        second = input("ss", "p");
    });
    EXPECT_EQ(first, V{"x"});
    EXPECT_EQ(second, (V{"y", "z"}));
    EXPECT_EQ(out, "?p");
}

TEST_F(Input, RestOfALineWaitsForTheNextInput) {
    feed("   hello world  \nnext line\n");
    V first, second, third;
    std::string out = output_of([&] {
        first = input("s", "Name: ");
        second = input("s", "More: ");  // prompts, but takes what was left
        third = input("s", nullptr, true);
    });
    EXPECT_EQ(first, V{"hello"});
    EXPECT_EQ(second, V{"world"});
    EXPECT_EQ(third, V{"next line"});
    EXPECT_EQ(out, "Name: More: ?");  // no space or line end added
}

TEST_F(Input, LineInputKeepsBlanksAndDropsTheLineEnd) {
    feed("  two  words\t!\n\nlast without end");
    EXPECT_EQ(input("s", nullptr, true), V{"  two  words\t!"});
    EXPECT_EQ(input("s", nullptr, true), V{""});
    EXPECT_EQ(input("s", nullptr, true), V{"last without end"});
    // Past the end every item is empty, and nothing waits.
    EXPECT_EQ(input("sd", nullptr, true), (V{"", "0"}));
    EXPECT_EQ(input("sd"), (V{"", "0"}));
}

TEST_F(Input, ControlCharactersAreDroppedUnlessAskedFor) {
    feed("a\rb\x01 c\x7f\r\nx\ry\r\n");
    EXPECT_EQ(input("ss"), (V{"ab", "c"}));
    read_controls = 1;
    EXPECT_EQ(input("s", nullptr, true), V{"x\ry\r"});
}

TEST_F(Input, NulInALineEndsTheItemButNotTheLine) {
    feed(std::string("ab\0cd ef\n", 9));
    EXPECT_EQ(input("s", nullptr, true), V{"ab"});
    EXPECT_EQ(input("ss"), (V{"cd", "ef"}));
}

TEST_F(Input, LongLineArrivesInPiecesOfTheBufferSize) {
    const size_t piece = INPUT_BUFFER_SIZE - 1;
    std::string line(piece + 5001, 'x');
    line[0] = 'a';
    line[piece] = 'b';
    feed(line + "\nz\n");
    V first = input("s", nullptr, true);
    ASSERT_EQ(first[0].size(), piece);
    EXPECT_EQ(first[0], line.substr(0, piece));
    V second = input("s", nullptr, true);
    EXPECT_EQ(second[0], line.substr(piece));
    EXPECT_EQ(input("s"), V{"z"});
}

TEST_F(Input, FileInputNeverPromptsAndReadsAcrossLines) {
    std::string name = path("in");
    write_file(name, "1 two\r\n  3\t\n\xe9t\xe9 \x80\n");
    ASSERT_EQ(open(1, name, "r"), 1);
    feed("");
    V numbers, words, rest;
    std::string out = output_of([&] {
        numbers = input("ds", nullptr, false, 1);
        words = input("d", nullptr, false, 1);
        rest = input("sss", nullptr, false, 1);
    });
    EXPECT_EQ(numbers, (V{"1", "two"}));
    EXPECT_EQ(words, V{"3"});
    EXPECT_EQ(rest, (V{"\xe9t\xe9", "\x80", ""}));  // bytes above 127 are kept
    EXPECT_EQ(out, "");
    EXPECT_EQ(input("s", nullptr, true, 1), V{""});
    EXPECT_EQ(endreason, 0);
}

TEST_F(Input, LongFileLineContinuesOnTheNextRead) {
    const size_t piece = INPUT_BUFFER_SIZE - 1;
    std::string word(piece + 100, 'w');
    word[piece] = 'X';
    std::string name = path("in");
    write_file(name, word + " tail\n" + std::string("a\0b\n", 4));
    ASSERT_EQ(open(1, name, "r"), 1);
    V items = input("sss", nullptr, false, 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], word.substr(0, piece));
    EXPECT_EQ(items[1], word.substr(piece));  // the character that did not fit starts it
    EXPECT_EQ(items[2], "tail");
    // NUL in a file ends the item like a line end.
    EXPECT_EQ(input("ss", nullptr, true, 1), (V{"a", "b"}));
}

TEST_F(Input, ReadingNeedsAStreamOpenForReading) {
    ASSERT_EQ(open(2, path("out"), "w"), 2);
    for (double stream : {2.0, 3.0}) {
        start();
        select_input(stream);
        testing::internal::CaptureStderr();
        Command cmd = make(C::READ, 0, 's');
        myread(&cmd);
        EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(),
                            "stream " + std::to_string(static_cast<int>(stream)) + " not open for reading"));
        EXPECT_EQ(endreason, 1);
        pop_switch();
    }
}

TEST_F(Input, TerminalStreamSeesWhatInputLeftInTheBuffer) {
    feed("ab cd\nef");
    EXPECT_EQ(input("s"), V{"ab"});
    EXPECT_EQ(terminal_eof(), 0);
    std::string bytes;
    for (int c; (c = terminal_byte()) != -1;) bytes += static_cast<char>(c);
    EXPECT_EQ(bytes, "cd\nef");  // raw bytes; no line end is made up
    EXPECT_EQ(terminal_eof(), 1);
}

}  // namespace
}  // namespace io_test
