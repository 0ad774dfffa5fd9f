// OPEN, CLOSE, SEEK, TELL and EOF driven through their handlers on files in
// a temporary directory, with the codes and texts a failure leaves behind,
// and PRINT #n through the stream selection.
#include "io_fixture.h"

#include <sys/stat.h>

#include "io/peekpoke.h"

namespace io_test {
namespace {

using C = CommandType;

class Files : public IoTest {
protected:
    // SEEK (mode null) or SEEK2; returns its result.
    double seek(double number, double position, const char* mode = nullptr) {
        // The operands go on the stack in the order number, position, mode. Without a mode no
        // string is pushed, and the record type must be SEEK to match that.
        push_number(number);
        push_number(position);
        if (mode) push_string_copy(mode);
        Command cmd = make(mode ? C::SEEK2 : C::SEEK);
        myseek(&cmd);
        return pop(STACK_NUMBER)->value;
    }

    // Usable just where testeof pushes a result. For an invalid stream it pushes none, so that
    // case calls testeof directly.
    double eof(double number) {
        push_number(number);
        testeof();
        return pop(STACK_NUMBER)->value;
    }

    // One PRINT item to the selected stream.
    static void print_text(const char* text) {
        push_string_copy(text);
        Command cmd = make(C::PRINT, 0, 's');
        print(&cmd);
    }

    // The selection stays in force until pop_switch, so each call needs a matching one or the next
    // output goes to the wrong stream.
    static void select_output(double number) {
        push_number(number);
        Command cmd = make(C::cPUSHSTREAM, 0);
        push_switch(&cmd);
    }
};

TEST_F(Files, ModeTableDecidesTheSlotMode) {
    write_file(path("in"), "data");
    struct Case { const char* mode; int slot_mode; };
    const Case cases[] = {
        {"r", 1}, {"w", 2}, {"a", 2}, {"rb", 1}, {"wb", 2}, {"ab", 2},
    };
    for (const Case& c : cases) {
        // The reading modes need a file that exists, while the writing modes get another one so
        // that "w" does not empty the input of later cases.
        double n = open(7, c.slot_mode == 1 ? path("in") : path("out"), c.mode);
        EXPECT_EQ(n, 7) << c.mode;
        EXPECT_EQ(stream_modes[7], c.slot_mode) << c.mode;
        EXPECT_EQ(errorcode, 0);
        // Frees slot 7 for the next mode; otherwise the next open would fail with code 2 instead
        // of testing the table.
        close(7);
    }
    // Compared exactly: another case or a plus sign is refused.
    for (const char* mode : {"R", "r+", "w+", "", "rw", "read"}) {
        EXPECT_EQ(open(7, path("in"), mode), 0) << mode;
        EXPECT_EQ(errorcode, 3);
        EXPECT_EQ(std::string(errorstring), "'" + std::string(mode) + "' is not a valid filemode");
        EXPECT_EQ(stream_modes[7], 0);
    }
    EXPECT_EQ(endreason, 0);  // OPEN never reports by itself
    EXPECT_EQ(depth(), 0);
}

TEST_F(Files, StreamNumbersOutsideOneTo124GiveCode9) {
    write_file(path("in"), "");
    for (double n : {0.0, -1.0, 125.0, 1234.0, -1234.0, 1e12}) {
        EXPECT_EQ(open(n, path("in"), "r"), 0) << n;
        EXPECT_EQ(errorcode, 9) << n;
    }
    // This text comes from the last number of the loop, 1e12, which does not fit an int. That
    // value therefore has to stay last in the list.
    EXPECT_STREQ(errorstring, "invalid stream number -2147483648");
    EXPECT_EQ(open(125, path("in"), "r"), 0);
    EXPECT_STREQ(errorstring, "invalid stream number 125");
    // The fraction is dropped: 2.9 is stream 2.
    EXPECT_EQ(open(2.9, path("in"), "r"), 2);
    EXPECT_EQ(stream_modes[2], 1);
    EXPECT_EQ(open(124, path("in"), "r"), 124);
    EXPECT_EQ(endreason, 0);
}

TEST_F(Files, AutomaticNumberTakesLowestFreeSlotButNever124) {
    write_file(path("in"), "");
    EXPECT_EQ(open_any(path("in")), 1);
    EXPECT_EQ(stream_modes[1], 1);
    EXPECT_EQ(open_any(path("in")), 2);
    close(1);
    EXPECT_EQ(open_any(path("in")), 1);
    // Slots 1 and 2 are taken again by now, so this fills 3 to 123. The next automatic open gets
    // code 5 although 124 is free, as the explicit open below shows.
    for (int n = 3; n <= 123; ++n) ASSERT_EQ(open_any(path("in")), n);
    EXPECT_EQ(open_any(path("in")), 0);
    EXPECT_EQ(errorcode, 5);
    EXPECT_STREQ(errorstring, "reached maximum number of open files");
    EXPECT_EQ(open(124, path("in"), "r"), 124);
    EXPECT_EQ(errorcode, 0);
}

// The refused open asks for another file and another mode, so any change to the slot would show in
// the pointer or in the mode.
TEST_F(Files, SlotInUseGivesCode2AndKeepsTheOpenFile) {
    write_file(path("in"), "x");
    ASSERT_EQ(open(4, path("in"), "r"), 4);
    FILE* first = streams[4];
    EXPECT_EQ(open(4, path("out"), "w"), 0);
    EXPECT_EQ(errorcode, 2);
    EXPECT_STREQ(errorstring, "stream already in use");
    EXPECT_EQ(streams[4], first);
    EXPECT_EQ(stream_modes[4], 1);
}

TEST_F(Files, FailedOpenLeavesCode4WithTheSystemText) {
    std::string missing = path("missing");
    EXPECT_EQ(open_any(missing), 0);
    EXPECT_EQ(errorcode, 4);
    EXPECT_EQ(std::string(errorstring), "could not open '" + missing + "': No such file or directory");
    // A directory is no file, for reading as for writing.
    for (const char* mode : {"r", "rb", "w", "a"}) {
        // On Linux fopen opens a directory for reading without complaint and a later read fails,
        // so the result of fopen alone is not enough for "r" and "rb".
        EXPECT_EQ(open(3, dir, mode), 0) << mode;
        EXPECT_EQ(errorcode, 4) << mode;
        EXPECT_EQ(std::string(errorstring), "could not open '" + dir + "': Is a directory") << mode;
        EXPECT_EQ(stream_modes[3], 0);
    }
    // Success clears the code and keeps the text.
    write_file(path("in"), "");
    // Getting number 1 also shows that the failed opens above left no slot occupied.
    EXPECT_EQ(open_any(path("in")), 1);
    EXPECT_EQ(errorcode, 0);
    EXPECT_EQ(std::string(errorstring), "could not open '" + dir + "': Is a directory");
    EXPECT_EQ(endreason, 0);
}

// The name is longer than the buffer for the message. The text must be cut to ERRORSTRING_SIZE - 1
// characters plus the terminator, and keep its beginning.
TEST_F(Files, LongFileNameDoesNotOverflowTheErrorText) {
    std::string name(20000, 'n');
    EXPECT_EQ(open_any(name), 0);
    EXPECT_EQ(errorcode, 4);
    EXPECT_EQ(strlen(errorstring), static_cast<size_t>(ERRORSTRING_SIZE - 1));
    EXPECT_EQ(std::string(errorstring, 16), "could not open '");
}

TEST_F(Files, CheckopenTurnsAFailureIntoTheStoredText) {
    EXPECT_EQ(open(3, path("missing"), "r"), 0);
    // The open helper has already taken the result from the stack, so the 0 of the failed OPEN is
    // pushed again for checkopen. A nonzero number, like the 5 below, passes without a report.
    push_number(0);
    here.line = 1001;  // a line not reported before shows its location
    testing::internal::CaptureStderr();
    checkopen();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "---Error in prog.jov, line 1001: could not open '" + path("missing") +
                       "': No such file or directory\n");
    EXPECT_EQ(endreason, 1);
    EXPECT_EQ(exitcode, 1);

    start();
    push_number(5);
    checkopen();
    EXPECT_EQ(endreason, 0);
    EXPECT_EQ(depth(), 0);
}

TEST_F(Files, CloseOfAClosedStreamWarnsAndGoesOn) {
    write_file(path("in"), "");
    ASSERT_EQ(open(3, path("in"), "r"), 3);
    testing::internal::CaptureStderr();
    close(3);
    close(3.7);  // stream 3 again
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("---Warning", 0), 0u) << err;
    // The first and the last match being equal means the warning does not occur twice. Both would
    // also be equal if it were missing, so the next line checks that it is there.
    EXPECT_EQ(err.find("stream 3 already closed\n"), err.rfind("stream 3 already closed\n")) << err;
    EXPECT_TRUE(Reports(err, "stream 3 already closed\n"));
    EXPECT_EQ(streams[3], nullptr);
    EXPECT_EQ(stream_modes[3], 0);
    EXPECT_EQ(endreason, 0);

    // The terminal is never closed.
    testing::internal::CaptureStderr();
    close(1234);
    close(-1234);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(endreason, 0);

    for (double n : {0.0, 125.0, -3.0}) {
        start();
        testing::internal::CaptureStderr();
        close(n);
        EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(),
                            "invalid stream: " + std::to_string(static_cast<int>(n)) +
                                " (can handle only streams from 1 to 124)"));
        EXPECT_EQ(endreason, 1);
    }
}

TEST_F(Files, SeekModesAndTheirFailures) {
    write_file(path("f"), "0123456789");
    ASSERT_EQ(open(1, path("f"), "r"), 1);
    struct Case { double position; const char* mode; long expected; };
    // The rows run in order on one file of 10 bytes, and "here" counts from where the row before
    // stopped: 4, then 4 + 2 = 6, 10 - 3 = 7, 1, 10 - 1 = 9, and 9 + 0 = 9.
    const Case cases[] = {
        {4, nullptr, 4}, {2, "here", 6}, {-3, "end", 7}, {1, "BEGIN", 1}, {-1, "End", 9}, {0, "HeRe", 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seek(1, c.position, c.mode), 1) << (c.mode ? c.mode : "(none)");
        EXPECT_EQ(ftell(streams[1]), c.expected) << (c.mode ? c.mode : "(none)");
    }
    EXPECT_EQ(fgetc(streams[1]), '9');

    // The mode is checked first, lower-cased, before the stream number.
    EXPECT_EQ(seek(500, 0, "MiDDle"), 0);
    EXPECT_EQ(errorcode, 12);
    EXPECT_STREQ(errorstring, "seek mode 'middle' is none of begin,end,here");
    EXPECT_EQ(endreason, 0);

    // A closed but valid stream number fails quietly with a code, whereas the invalid number 300
    // further down is a reported error that sets endreason.
    EXPECT_EQ(seek(2, 0), 0);
    EXPECT_EQ(errorcode, 11);
    EXPECT_STREQ(errorstring, "stream 2 not open");

    EXPECT_EQ(seek(1, -5), 0);
    EXPECT_EQ(errorcode, 10);
    EXPECT_STREQ(errorstring, "could not position stream 1 to byte -5");
    EXPECT_EQ(endreason, 0);

    // The terminal cannot be positioned; CHECKSEEK then has a text to show.
    errorcode = 0;
    // This failure sets a text but no code. The code was cleared beforehand, or the 10 of the
    // previous failure would still be seen.
    EXPECT_EQ(seek(1234, 0), 0);
    EXPECT_EQ(errorcode, 0);
    EXPECT_STREQ(errorstring, "stream 1234 is the terminal and cannot be positioned");

    testing::internal::CaptureStderr();
    EXPECT_EQ(seek(300, 0), 0);
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(),
                        "invalid stream: 300 (can handle only streams from 1 to 124)"));
    EXPECT_EQ(endreason, 1);
}

TEST_F(Files, TellGivesThePositionOfAnOpenStream) {
    ASSERT_EQ(open(2, path("out"), "w"), 2);
    fputs("abcde", streams[2]);
    // The five bytes may still be in the stdio buffer; the position has to count them all the
    // same.
    EXPECT_EQ(tell(2), 5);
    EXPECT_EQ(tell(1234), -1);
    EXPECT_EQ(endreason, 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(tell(9), 0);
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), "stream 9 not opened"));
    EXPECT_EQ(endreason, 1);

    start();
    testing::internal::CaptureStderr();
    EXPECT_EQ(tell(0), 0);
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), "invalid stream: 0"));
}

TEST_F(Files, EofNeverConsumesACharacter) {
    write_file(path("empty"), "");
    write_file(path("ab"), "ab");
    ASSERT_EQ(open(1, path("empty"), "r"), 1);
    ASSERT_EQ(open(2, path("ab"), "r"), 2);
    ASSERT_EQ(open(3, path("out"), "w"), 3);
    EXPECT_EQ(eof(1), 1);
    EXPECT_EQ(eof(3), 1);  // open for writing: no error
    EXPECT_EQ(eof(4), 1);  // closed
    // Asked twice on purpose: if looking ahead used up a character, the read below would give 'b'
    // instead of 'a'.
    EXPECT_EQ(eof(2), 0);
    EXPECT_EQ(eof(2), 0);
    EXPECT_EQ(fgetc(streams[2]), 'a');
    EXPECT_EQ(eof(2.5), 0);
    EXPECT_EQ(fgetc(streams[2]), 'b');
    // Both characters have been read, but no read has hit the end yet, so the feof flag of C would
    // still be clear. The test has to look ahead to answer 1.
    EXPECT_EQ(eof(2), 1);
    EXPECT_EQ(endreason, 0);

    testing::internal::CaptureStderr();
    push_number(-2);
    testeof();
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), "invalid stream: -2"));
    EXPECT_EQ(depth(), 0);  // nothing pushed
}

TEST_F(Files, CloseReportsDataThatCouldNotBeWritten) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(open(1, "/dev/full", "w"), 1);
    fputs("lost unless reported", streams[1]);
    // Capturing flushes every stream: the data is lost already then, and the
    // close still has to say so.
    testing::internal::CaptureStderr();
    close(1);
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), "could not close stream 1: "));
    EXPECT_EQ(endreason, 1);
    // The slot is released even though the close failed, so the number does not stay blocked.
    EXPECT_EQ(stream_modes[1], 0);
}

TEST_F(Files, WriteToAClosedPipeIsReportedInsteadOfEndingTheProcess) {
    // A write to a pipe without a reader raises SIGPIPE, whose default action ends the process.
    // The "Broken pipe" text can be seen below just because that does not happen.
    init_files();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Opening the pipe by its /proc name gives stream 1 a descriptor of its own, which stays open
    // when fds[1] is closed. The reader must still exist at this point, since opening a pipe for
    // writing waits for one.
    std::string name = "/proc/self/fd/" + std::to_string(fds[1]);
    ASSERT_EQ(open(1, name, "w"), 1);
    ::close(fds[0]);  // the reader goes away
    ::close(fds[1]);
    select_output(1);
    testing::internal::CaptureStderr();
    print_text("nobody reads this");
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), "could not write to stream 1: Broken pipe"));
    EXPECT_EQ(endreason, 1);
    pop_switch();
}

TEST_F(Files, PrintToAFileRestoresTheSelectionAroundNestedTerminalOutput) {
    ASSERT_EQ(open(5, path("out"), "w"), 5);
    testing::internal::CaptureStdout();
    // Selections nest: 5 is pushed over the terminal, then 1234 over 5. Each pop_switch brings
    // back the one beneath, so "b" reaches the file and "y" the terminal.
    select_output(5);          // PRINT #5 ...
    print_text("a");
    select_output(1234);       //   a function called in the item list prints
    print_text("x");
    pop_switch();
    print_text("b");           // ... the rest still goes to stream 5
    pop_switch();
    print_text("y");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "xy");
    EXPECT_EQ(read_file(path("out")), "ab");  // every item reached the file at once
    EXPECT_EQ(currstr, 1234);
    EXPECT_EQ(endreason, 0);
}

// The selection has to follow the stream number and not the file that was open when it was made:
// "1" lands in the first file and "2" in the second, with no new selection between them.
TEST_F(Files, ReopeningTheSelectedSlotKeepsTheSelectionValid) {
    ASSERT_EQ(open(5, path("first"), "w"), 5);
    select_output(5);
    print_text("1");
    // A function in the item list closes and reopens the stream.
    close(5);
    ASSERT_EQ(open(5, path("second"), "w"), 5);
    print_text("2");
    close(5);
    testing::internal::CaptureStderr();
    print_text("3");
    EXPECT_TRUE(Reports(testing::internal::GetCapturedStderr(), "stream 5 not open for writing or printing"));
    pop(STACK_STRING);  // the item a refused PRINT leaves
    pop_switch();
    EXPECT_EQ(read_file(path("first")), "1");
    EXPECT_EQ(read_file(path("second")), "2");
}

}  // namespace
}  // namespace io_test
