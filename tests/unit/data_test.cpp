// DATA, READ and RESTORE: a small program is compiled into the command list
// (DATA records, labels and other statements, in one or two files), and
// READDATA and RESTORE records are executed against it.
#include "io_fixture.h"

#include <cstring>

#include "interpreter/flow.h"
#include "interpreter/memory.h"
#include "io/data.h"

namespace io_test {
namespace {

using C = CommandType;

// The fixture keeps pointers to these two arrays, so they need static storage that outlives every
// Data object.
char lib_path[] = "libs/tools.jov";
char lib_name[] = "tools";

// Tests append records with in, data, label and restore_cmd, and execute chosen ones later through
// read and run. Appending executes nothing, so a RESTORE record may stand before, between or
// behind the items it is meant to find.
class Data : public IoTest {
protected:
    LibraryFile toolslib{};

    void SetUp() override {
        IoTest::SetUp();
        toolslib.path = lib_path;
        toolslib.name = lib_name;
        // These chains are globals that outlive a test. Without the reset, new records would be
        // linked behind those of the test before.
        lastdata = nullptr;
        labelroot = labelhead = nullptr;
        program_state = 2;
    }

    // The choice holds for all records appended from here on, until the next call of in.
    void in(LibraryFile& lib) { currlib = &lib; }

    static void data(double number) {
        Command* cmd = add_command(C::DATA, nullptr);
        auto* cell = static_cast<double*>(my_malloc(sizeof(double)));
        *cell = number;
        cmd->payload = cell;
        cmd->int_arg2 = 'd';
        link_data(cmd);
    }

    // The argument type picks the overload. A literal 0 would not compile, because it converts
    // equally well to double and to a null pointer.
    static void data(const char* text) {
        Command* cmd = add_command(C::DATA, nullptr);
        cmd->payload = my_strdup(text);
        cmd->int_arg2 = 's';
        link_data(cmd);
    }

    static void statement() { add_command(C::NOP, nullptr); }
    static void label(const char* name) { create_label(name, C::LABEL); }

    static Command* restore_cmd(const char* label = "") {
        Command* cmd = add_command(C::RESTORE, nullptr);
        cmd->payload = my_strdup(label);
        return cmd;
    }

    // READ of one target in lib; the value as text, or "!" plus the message
    // after an error.
    std::string read(char kind, LibraryFile& lib) {
        // A failed READ leaves endreason set, which would make the next read look failed as well,
        // so the run state is renewed first.
        start();
        // The record is a local outside the command list. Its library field alone decides whose
        // items are read, so a test can alternate between libraries freely.
        Command cmd = make(C::READDATA, 0, kind);
        cmd.library = &lib;
        testing::internal::CaptureStderr();
        readdata(&cmd);
        std::string err = testing::internal::GetCapturedStderr();
        // Cuts the message out between the first ": " and the first line end. In "x: ab\n" these
        // are at 1 and 5, so the text starts at 3 and is 5 - 1 - 2 = 2 characters long.
        if (endreason) return "!" + err.substr(err.find(": ") + 2, err.find('\n') - err.find(": ") - 2);
        if (kind == 's') return pop(STACK_STRING)->text;
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%g", pop(STACK_NUMBER)->value);
        return buffer;
    }
    std::string read(char kind) { return read(kind, mainlib); }

    std::string run(Command* cmd) {
        start();
        current = cmd;
        testing::internal::CaptureStderr();
        restore(cmd);
        std::string err = testing::internal::GetCapturedStderr();
        current = &here;
        return err;
    }
};

TEST_F(Data, ReadTakesTheItemsInProgramOrder) {
    in(mainlib);
    data(1);
    data("a");
    statement();
    data(-2.5);
    data("");
    EXPECT_EQ(read('d'), "1");
    EXPECT_EQ(read('d'), "!type of READ and DATA don't match");
    EXPECT_EQ(read('s'), "a");  // the mismatch left the pointer on the item
    EXPECT_EQ(read('d'), "-2.5");
    EXPECT_EQ(read('s'), "");
    EXPECT_EQ(read('s'), "!run out of data items");
    EXPECT_EQ(read('d'), "!run out of data items");
    // After an error read returns without popping, so an empty stack here shows that the failed
    // READs pushed nothing.
    EXPECT_EQ(depth(), 0);
}

TEST_F(Data, RestoreStartsOverAndResolvesOnlyOnce) {
    in(mainlib);
    data("x");
    data("y");
    Command* cmd = restore_cmd();
    EXPECT_EQ(read('s'), "x");
    EXPECT_EQ(read('s'), "y");
    EXPECT_EQ(run(cmd), "");
    EXPECT_EQ(cmd->type, C::QRESTORE);
    // Resolving replaces the label text in payload by the address of the data record, which is
    // what the second run starts from.
    EXPECT_EQ(cmd->payload, mainlib.first_data);
    EXPECT_EQ(read('s'), "x");
    EXPECT_EQ(run(cmd), "");  // the quick form
    EXPECT_EQ(read('s'), "x");
    EXPECT_EQ(read('s'), "y");
}

// The items lie interleaved as 1, 10, 2, 20. Each library must skip the other's records, and the
// RESTORE compiled in tools must rewind tools while main stays at its end.
TEST_F(Data, EachLibraryReadsOnlyItsOwnItems) {
    in(mainlib);
    data(1);
    in(toolslib);
    data(10);
    Command* lib_restore = restore_cmd();
    in(mainlib);
    data(2);
    in(toolslib);
    data(20);
    in(mainlib);
    EXPECT_EQ(read('d', toolslib), "10");
    EXPECT_EQ(read('d'), "1");
    EXPECT_EQ(read('d'), "2");
    EXPECT_EQ(read('d', toolslib), "20");
    EXPECT_EQ(read('d'), "!run out of data items");
    EXPECT_EQ(read('d', toolslib), "!run out of data items");
    run(lib_restore);
    EXPECT_EQ(read('d', toolslib), "10");
    EXPECT_EQ(read('d'), "!run out of data items");
}

TEST_F(Data, RestoreLabelGoesToTheFirstItemAfterTheLabel) {
    in(mainlib);
    data("before");
    label("main.here");
    statement();
    statement();
    data("first");
    data("second");
    statement();
    data("third");
    Command* cmd = restore_cmd("main.here");
    EXPECT_EQ(run(cmd), "");
    EXPECT_EQ(cmd->type, C::QRESTORE);
    EXPECT_EQ(read('s'), "first");
    EXPECT_EQ(read('s'), "second");
    EXPECT_EQ(read('s'), "third");
    // A subroutine names a data label of the main program by its part before "@".
    Command* inside = restore_cmd("main.here@main.sub");
    EXPECT_EQ(run(inside), "");
    EXPECT_EQ(read('s'), "first");
}

// The RESTORE itself succeeds silently; the lack of items shows at the next READ. The item 1 in
// front of the label must not be found again.
TEST_F(Data, RestoreLabelWithoutDataAfterItRunsOutOfData) {
    in(mainlib);
    data(1);
    label("main.end");
    statement();
    Command* cmd = restore_cmd("main.end");
    EXPECT_EQ(run(cmd), "");
    EXPECT_EQ(read('d'), "!run out of data items");
}

// A failed lookup must leave both type and payload alone, since payload still has to be the label
// text if the record is executed again.
TEST_F(Data, RestoreOfAMissingLabelStaysUnresolved) {
    in(mainlib);
    data(1);
    Command* cmd = restore_cmd("main.nowhere");
    EXPECT_TRUE(Reports(run(cmd), "can't find label 'nowhere'"));
    EXPECT_EQ(endreason, 1);
    EXPECT_EQ(cmd->type, C::RESTORE);
    EXPECT_STREQ(static_cast<const char*>(cmd->payload), "main.nowhere");
}

// The item 2 follows the RESTORE but belongs to main, so it must not be taken for tools. The final
// read of 1 shows that main's position was not moved either.
TEST_F(Data, RestoreInALibraryWithoutData) {
    in(mainlib);
    data(1);
    in(toolslib);
    Command* cmd = restore_cmd();
    in(mainlib);
    data(2);
    EXPECT_EQ(read('d', toolslib), "!run out of data items");
    EXPECT_EQ(run(cmd), "");
    EXPECT_EQ(read('d', toolslib), "!run out of data items");
    EXPECT_EQ(read('d'), "1");
}

TEST_F(Data, ProgramWithoutData) {
    in(mainlib);
    label("main.l");
    Command* plain = restore_cmd();
    Command* labelled = restore_cmd("main.l");
    EXPECT_EQ(read('d'), "!run out of data items");
    EXPECT_EQ(run(plain), "");
    EXPECT_EQ(read('s'), "!run out of data items");
    EXPECT_EQ(run(labelled), "");
    EXPECT_EQ(read('s'), "!run out of data items");
    EXPECT_EQ(lastdata, nullptr);
}

}  // namespace
}  // namespace io_test
