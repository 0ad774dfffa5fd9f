// The GUI command bridge, run against a stand-in module that records every
// wrapper call: each GUI statement and function reaches its wrapper with the
// arguments in source order (integers truncated toward zero), takes exactly
// its arguments off the stack, records its line first, refuses to run without
// a window unless it works without one, and ends with "not implemented" when
// the module lacks its wrapper.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>

#include "frontend/frontend.h"
#include "gui/bridge/gui_loader.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/flow.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"
#include "interpreter/symbol.h"

namespace {

using C = CommandType;

// The controls of the stand-in (tests/gui_fake/fake_gui.cpp).
struct FakeModule {
    // Clears the call log. The table tests compare the whole log with a single call, so every row
    // depends on this having run since the row before it.
    void (*reset)();
    // Takes a wrapper by its exported name, such as "ji_DrawDot", and makes the module act as if
    // it did not have it.
    void (*remove)(const char* wrapper);
    // number is what numeric wrappers return. text is only the stem of text results: the tests
    // expect a running count after it, so "reply" comes back as "reply1" and then "reply2".
    void (*results)(double number, const char* text);
    // All calls since the last reset, in call order, one per line, with the
    // ji_SetCurrentLineNumber records among them. The text belongs to the module, so callers copy
    // it into a std::string.
    const char* (*log)();
};

// Loads the module on the first call and hands out the same entry points afterwards, because the
// static is initialised just once. If loading fails, every pointer stays null, which SetUp turns
// into a test failure.
const FakeModule& fake() {
    static const FakeModule module = [] {
        // The path has to be set before ji_gui(), and ji_gui() has to come before the dlopen
        // below, which finds the module only if it is already loaded.
        gui_set_module_path(JOV_FAKE_GUI);
        ji_gui();
        // RTLD_NOLOAD loads nothing: it returns a handle to the copy already in the process, or
        // null. The tests therefore control the very instance the bridge calls, with the same log
        // and the same results.
        void* handle = dlopen(JOV_FAKE_GUI, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        FakeModule m{};
        if (!handle) return m;
        m.reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_gui_reset"));
        m.remove = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "fake_gui_remove"));
        m.results = reinterpret_cast<void (*)(double, const char*)>(dlsym(handle, "fake_gui_results"));
        m.log = reinterpret_cast<const char* (*)()>(dlsym(handle, "fake_gui_log"));
        return m;
    }();
    return module;
}

// Pushed below the program's values: a bridge that took too much takes it.
const double MARKER = 31415;

const char* const NO_WINDOW =
    "---Error in gui_case.jov, line 2: Got no window to draw\n"
    "---Error: Program stopped due to an error\n";

// Runs small programs through the real parser and interpreter. A test sets winopened and the
// module's results, calls run(), and then compares err, the logged calls and the variables. Tests
// that loop over a table call SetUp() again for each row, so it must work any number of times
// within one test.
class GuiBridge : public ::testing::Test {
protected:
    // Standard error of the last execution. Messages from compiling are kept apart, and a program
    // that does not compile leaves this as it was.
    std::string err;

    void SetUp() override {
        // A failed ASSERT leaves SetUp at once, before the null pointers of an unloaded module are
        // called further down.
        ASSERT_NE(fake().reset, nullptr) << "the stand-in module did not load";
        init_diagnostics();
        init_symbols();
        // run() expects its marker to be the only entry between stackroot and stackhead, so each
        // case has to begin with an empty stack.
        init_stack();
        init_commands();
        // These plain globals are cleared by hand so that nothing an earlier case left in them,
        // such as a run stopped halfway, reaches the next one.
        labelroot = labelhead = nullptr;
        in_loop = 0;
        function_type = 0;
        fi_pending = 0;
        infolevel = WARNING;
        check_compat = 0;
        endreason = exitcode = 0;
        // Starts without a window. Tests that need one set this to 1 themselves instead of running
        // WINDOW OPEN, which would add a call of its own to the log.
        winopened = 0;
        fake().reset();
        // The default results, which the function tests expect as 42 and "reply1". A test that
        // needs others sets them after this and before run().
        fake().results(42, "reply");
    }
    // A finished run leaves program_state at 3, and a test may have set winopened; both go back to
    // 0 for whatever test follows.
    void TearDown() override {
        program_state = 0;
        winopened = 0;
    }

    // Compiles text as gui_case.jov and runs it; true when it ran and left
    // the stack as it found it.
    bool run(const std::string& text) {
        // The program comes from memory. The last argument is the name that later appears in the
        // error messages.
        open_main(nullptr, text.c_str(), "gui_case.jov");
        // The first report of this run shows its location.
        program_state = 2;
        yylineno = -1;
        testing::internal::CaptureStderr();
        error(WARNING, "forget the location");
        testing::internal::GetCapturedStderr();
        init_diagnostics();
        // Line counting starts at 1 again after the -1 above, since the expected messages and line
        // records count the first program line as 1.
        yylineno = 1;
        // Compiling gets its own capture, so err holds only what the execution printed. The
        // compile messages are shown only when parsing fails.
        testing::internal::CaptureStderr();
        int parsed = parse_program();
        std::string compile_err = testing::internal::GetCapturedStderr();
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // The plain return below then keeps a program that did not compile from being executed.
        EXPECT_EQ(parsed, 0) << text << "\n" << compile_err;
        if (parsed != 0) return false;
        // Closes the command list, so that a program that meets no error stops here.
        add_command(C::END, nullptr);
        // Goes in after compiling and before execution, so it lies beneath everything the program
        // pushes.
        push_number(MARKER);
        // program_state is 2 while compiling and 3 while executing, and the commands expect to run
        // in the latter.
        program_state = 3;
        testing::internal::CaptureStderr();
        run_it(nullptr);
        err = testing::internal::GetCapturedStderr();
        // stackhead lies one above the top value. With only the marker left, the entry below
        // stackhead is also the one above stackroot. One argument left over makes top that
        // argument, so the test fails; one taken too many makes top stackroot itself. Kind and
        // value catch a marker that was taken and replaced by another value, such as a result of
        // 42.
        StackEntry* top = stackhead->below;
        return top == stackroot->above && top->kind == STACK_NUMBER && top->value == MARKER;
    }

    // The wrapper calls, without the line records.
    static std::string calls() {
        std::string all = fake().log(), out;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            // The newline stays part of the line: for "ab\ncd\n" the first round finds it at 2,
            // copies three characters and goes on at 3. This relies on every record, the last one
            // included, ending in a newline.
            std::string line = all.substr(start, end - start + 1);
            // rfind with position 0 can only match at the very start, which makes it a prefix
            // test. A wrapper call that merely contains this text in an argument is kept.
            if (line.rfind("ji_SetCurrentLineNumber(", 0) != 0) out += line;
            start = end + 1;
        }
        return out;
    }

    // Takes the full name with its prefix, such as "main.x". A variable that does not exist gives
    // NAN, which equals nothing, so a comparison with 0 cannot pass by accident.
    static double number(const char* name) {
        Symbol* s = get_sym(name, SYM_NUMBER, 0);
        return s ? s->value : NAN;
    }
    // The name includes the prefix and the dollar sign, as in "main.a$". A missing variable or
    // null data gives "(unset)", which keeps it apart from a variable holding an empty string.
    static std::string text(const char* name) {
        Symbol* s = get_sym(name, SYM_STRING, 0);
        return s && s->data ? static_cast<const char*>(s->data) : "(unset)";
    }
};

// Every statement form, as written, and the call it must become. Numbers
// with a fraction show which arguments stay numbers and which are truncated.
struct StatementCase {
    // Compiled exactly as it stands, and also printed to identify the row when a check fails.
    const char* statement;
    const char* call;
    bool without_window;  // works while no window is open
};

// Each row is run twice, with a window and without. The types and the number of arguments choose
// the wrapper: DRAW SET with a number and a text becomes ji_DrawSet2, with a text and a number
// ji_DrawSet3. Integers lose their fraction toward zero, so 300.7, -5.2 and 7.9 arrive as 300, -5
// and 7, where rounding down would give -6. A whole number such as 3 cannot show whether
// truncation took place, so a new row needs a fraction to prove it.
const StatementCase STATEMENTS[] = {
    // windows
    {"window open 1.5,2.5 to 3.5,4.5, \"w\", \"Title\"", "ji_OpenWindow(1.5, 2.5, 3.5, 4.5, \"w\", \"Title\")", true},
    {"window close \"w\"", "ji_CloseWindow(\"w\")", true},
    {"window set \"w\", \"activate\"", "ji_WindowSet4(\"w\", \"activate\")", false},
    {"window set \"w\", \"Title\", \"New\"", "ji_WindowSet1(\"w\", \"Title\", \"New\")", false},
    {"window set \"w\", \"MoveTo\", 10.5, 20.5", "ji_WindowSet3(\"w\", \"MoveTo\", 10.5, 20.5)", false},
    {"window show \"w\"", "ji_WindowShow(\"w\")", false},
    {"window hide \"w\"", "ji_WindowHide(\"w\")", false},
    {"layout \"all\", \"w\"", "ji_SetLayout(\"all\", \"w\")", false},
    // drawing
    {"draw text 1.5, 2.5, \"hello\", \"v\"", "ji_DrawText(1.5, 2.5, \"hello\", \"v\")", false},
    {"draw dot 1.5, 2.5, \"v\"", "ji_DrawDot(1.5, 2.5, \"v\")", false},
    {"draw line 1.5,2.5 to 3.5,4.5, \"v\"", "ji_DrawLine(1.5, 2.5, 3.5, 4.5, \"v\")", false},
    {"draw rect 1.5,2.5, 3.5,4.5, \"v\"", "ji_DrawRect(1.5, 2.5, 3.5, 4.5, \"v\")", false},
    {"draw circle 1.5, 2.5, 3.5, \"v\"", "ji_DrawCircle(1.5, 2.5, 3.5, \"v\")", false},
    {"draw ellipse 1.5, 2.5, 3.5, 4.5, \"v\"", "ji_DrawEllipse(1.5, 2.5, 3.5, 4.5, \"v\")", false},
    {"draw curve 1,2, 3,4, 5,6, 7,8.5, \"v\"", "ji_DrawCurve(1, 2, 3, 4, 5, 6, 7, 8.5, \"v\")", false},
    {"draw flush \"v\"", "ji_DrawClear(\"v\")", false},
    {"draw set \"HighColor\", 300.7, -5.2, 7.9, \"v\"", "ji_WindowSet2(\"HighColor\", 300, -5, 7, \"v\")", false},
    {"draw set \"Sans,Bold,12\", \"v\"", "ji_DrawSet1(\"Sans,Bold,12\", \"v\")", false},
    {"draw set 1.9, \"HighSolidFill\"", "ji_DrawSet2(1, \"HighSolidFill\")", false},
    {"draw set \"alpha\", 128.6", "ji_DrawSet3(\"alpha\", 128)", false},
    // containers
    {"view 1.5,2.5 to 3.5,4.5, \"v2\", \"w\"", "ji_View(1.5, 2.5, 3.5, 4.5, \"v2\", \"w\")", false},
    {"view remove \"v2\"", "ji_WindowClear(\"v2\")", false},
    {"view dropzone \"v2\"", "ji_DropZone(\"v2\")", false},
    {"boxview 1,2 to 3,4, \"b\", \"Label\", 2.9, \"w\"", "ji_BoxView(1, 2, 3, 4, \"b\", \"Label\", 2, \"w\")", false},
    {"tabview 1,2 to 3,4, \"t\", \"top\", \"w\"", "ji_Tab(1, 2, 3, 4, \"t\", \"top\", \"w\")", false},
    {"tabview add \"t\", \"Page\"", "ji_TabAdd(\"t\", \"Page\")", false},
    {"tabview set \"t\", 2.9", "ji_TabSet(\"t\", 2)", false},
    {"tabview remove \"t\", 1", "ji_TabDel(\"t\", 1)", false},
    {"splitview 1,2 to 3,4, \"s\", 1, 0, \"w\"", "ji_SplitView1(1, 2, 3, 4, \"s\", 1, 0, \"w\")", false},
    {"splitview set \"s\", \"Divider\", 100.9", "ji_SplitView2(\"s\", \"Divider\", 100)", false},
    {"splitview set \"s\", \"MinimumSizes\", 10.5, 20.5", "ji_SplitView3(\"s\", \"MinimumSizes\", 10.5, 20.5)", false},
    {"stackview 1,2 to 3,4, \"k\", 3, \"w\"", "ji_StackView1(1, 2, 3, 4, \"k\", 3, \"w\")", false},
    {"stackview set \"k\", 2", "ji_StackView2(\"k\", 2)", false},
    {"scrollbar \"sc\", 3, \"v2\"", "ji_Scrollbar(\"sc\", 3, \"v2\")", false},
    {"scrollbar set \"sc\", \"Vertical Position\", 12.5", "ji_ScrollbarSet1(\"sc\", \"Vertical Position\", 12.5)", false},
    {"scrollbar set \"sc\", \"Vertical Range\", 0, 100", "ji_ScrollbarSet2(\"sc\", \"Vertical Range\", 0, 100)", false},
    // controls
    {"button 1,2 to 3,4, \"b\", \"Press\", \"w\"", "ji_CreateButton(1, 2, 3, 4, \"b\", \"Press\", \"w\")", false},
    {"button image 1,2, \"bi\", \"p.png\", \"n.png\", \"d.png\", \"w\"",
     "ji_ButtonImage(1, 2, \"bi\", \"p.png\", \"n.png\", \"d.png\", \"w\")", false},
    {"checkbox 1,2, \"c\", \"Check\", 2.9, \"w\"", "ji_CreateCheckBox(1, 2, \"c\", \"Check\", 2, \"w\")", false},
    {"checkbox image 1,2, \"ci\", \"on\", \"off\", \"don\", \"doff\", 1, \"w\"",
     "ji_CheckboxImage(1, 2, \"ci\", \"on\", \"off\", \"don\", \"doff\", 1, \"w\")", false},
    {"checkbox set \"c\", -2.9", "ji_CheckboxSet(\"c\", -2)", false},
    {"radiobutton 1,2, \"r\", \"Radio\", 1, \"w\"", "ji_CreateRadioButton(1, 2, \"r\", \"Radio\", 1, \"w\")", false},
    {"radiobutton set \"r\", 0", "ji_RadioSet(\"r\", 0)", false},
    {"textcontrol 1,2 to 3,4, \"tc\", \"Name\", \"text\", \"w\"",
     "ji_CreateTextControl(1, 2, 3, 4, \"tc\", \"Name\", \"text\", \"w\")", false},
    {"textcontrol set \"tc\", \"new\"", "ji_TextControl2(\"tc\", \"new\")", false},
    {"textcontrol set \"tc\", 1", "ji_TextControl3(\"tc\", 1)", false},
    {"textcontrol clear \"tc\"", "ji_TextControl4(\"tc\")", false},
    {"text 1.5,2.5, \"tx\", \"Static\", \"w\"", "ji_CreateText(1.5, 2.5, \"tx\", \"Static\", \"w\")", false},
    {"slider 1,2 to 3,4, \"sl\", \"Level\", 0.5, 10.9, \"w\"", "ji_Slider1(1, 2, 3, 4, \"sl\", \"Level\", 0, 10, \"w\")", false},
    {"slider 1,2 to 3,4, \"sl\", \"Level\", 0, 10, \"vertical\", \"w\"",
     "ji_Slider2(1, 2, 3, 4, \"sl\", \"Level\", 0, 10, \"vertical\", \"w\")", false},
    {"slider label \"sl\", \"min\", \"max\"", "ji_SetSlider1(\"sl\", \"min\", \"max\")", false},
    {"slider hashmarks \"sl\", \"bottom\", 5", "ji_SetSlider2(\"sl\", \"bottom\", 5)", false},
    {"slider color \"sl\", \"fillcolor\", 255, 0, 0", "ji_SetSlider3(\"sl\", \"fillcolor\", 255, 0, 0)", false},
    {"slider set \"sl\", 7", "ji_SetSlider4(\"sl\", 7)", false},
    {"colorcontrol 1,2, \"cc\", \"w\"", "ji_ColorControl1(1, 2, \"cc\", \"w\")", false},
    {"colorcontrol set \"cc\", 1, 2, 3", "ji_ColorControl2(\"cc\", 1, 2, 3)", false},
    {"spincontrol 1,2, \"sp\", \"Count\", 0, 10, 2, \"w\"", "ji_SpinControl1(1, 2, \"sp\", \"Count\", 0, 10, 2, \"w\")", false},
    {"spincontrol set \"sp\", 4", "ji_SpinControl2(\"sp\", 4)", false},
    {"calendar 1,2, \"ca\", \"DD.MM.YYYY\", \"31.12.2006\", \"w\"",
     "ji_Calendar1(1, 2, \"ca\", \"DD.MM.YYYY\", \"31.12.2006\", \"w\")", false},
    {"calendar set \"ca\", \"01.01.2007\"", "ji_Calendar3(\"ca\", \"01.01.2007\")", false},
    {"texturl 1,2, \"u\", \"Home\", \"http://x\", \"w\"", "ji_TextURL1(1, 2, \"u\", \"Home\", \"http://x\", \"w\")", false},
    {"texturl colour \"u\", \"mouse-over\", 1, 2, 3", "ji_TextURL2(\"u\", \"mouse-over\", 1, 2, 3)", false},
    {"tooltip \"b\", \"Help\"", "ji_ToolTip(\"b\", \"Help\")", false},
    {"tooltip color \"b\", 1, 2, 3", "ji_ToolTipColor(\"b\", 1, 2, 3)", false},
    {"option set \"b\", \"label\", \"New\"", "ji_SetOption1(\"b\", \"label\", \"New\")", false},
    {"option color \"b\", \"bg\", 1, 2, 3", "ji_SetOption2(\"b\", \"bg\", 1, 2, 3)", false},
    {"option set \"b\", \"auto-resize\"", "ji_SetOption4(\"b\", \"auto-resize\")", false},
    {"option set \"b\", \"enabled\", 0", "ji_SetOption5(\"b\", \"enabled\", 0)", false},
    // menus
    {"menu \"File\", \"Open\", \"O\", \"w\"", "ji_CreateMenu(\"File\", \"Open\", \"O\", \"w\")", false},
    {"menu set \"File\", 1, \"w\"", "ji_Menu2(\"File\", 1, \"w\")", false},
    {"menu set \"File\", \"Open\", \"disable\", \"w\"", "ji_Menu3(\"File\", \"Open\", \"disable\", \"w\")", false},
    {"submenu \"File\", \"Recent\", \"a.txt\", \"\", \"w\"", "ji_SubMenu1(\"File\", \"Recent\", \"a.txt\", \"\", \"w\")", false},
    {"submenu set \"File\", \"Recent\", 1, \"w\"", "ji_SubMenu2(\"File\", \"Recent\", 1, \"w\")", false},
    {"submenu set \"File\", \"Recent\", \"a.txt\", \"mark\", \"w\"",
     "ji_SubMenu3(\"File\", \"Recent\", \"a.txt\", \"mark\", \"w\")", false},
    // list and drop boxes
    {"listbox 1,2 to 3,4, \"l\", 3, \"w\"", "ji_CreateListBox(1, 2, 3, 4, \"l\", 3, \"w\")", false},
    {"listbox add \"l\", \"one\"", "ji_ListboxAdd1(\"l\", \"one\")", false},
    {"listbox add \"l\", 1, \"zero\"", "ji_ListboxAdd2(\"l\", 1, \"zero\")", false},
    {"listbox remove \"l\", \"one\"", "ji_RemoveItem(\"l\", \"one\")", false},
    {"listbox remove \"l\", 2", "ji_ListboxRemove(\"l\", 2)", false},
    {"listbox clear \"l\"", "ji_ClearItems(\"l\")", false},
    {"listbox select \"l\", 1", "ji_ListboxSelect(\"l\", 1)", false},
    {"listbox sort \"l\"", "ji_ListSort(\"l\")", false},
    {"dropbox 1,2 to 3,4, \"d\", \"Pick\", \"w\"", "ji_CreateDropBox(1, 2, 3, 4, \"d\", \"Pick\", \"w\")", false},
    {"dropbox add \"d\", \"one\"", "ji_CreateItem(\"d\", \"one\")", false},
    {"dropbox remove \"d\", 1", "ji_DropBoxRemove(\"d\", 1)", false},
    {"dropbox clear \"d\"", "ji_DropBoxClear(\"d\")", false},
    {"dropbox select \"d\", 2", "ji_DropBoxSelect(\"d\", 2)", false},
    // tree and column boxes
    {"treebox 1,2 to 3,4, \"t\", 1, \"w\"", "ji_TreeBox1(1, 2, 3, 4, \"t\", 1, \"w\")", false},
    {"treebox add \"t\", \"root\"", "ji_TreeBox2(\"t\", \"root\")", false},
    {"treebox add \"t\", \"root\", \"leaf\", 0", "ji_TreeBox3(\"t\", \"root\", \"leaf\", 0)", false},
    {"treebox add \"t\", \"first\", 1", "ji_TreeBox12(\"t\", \"first\", 1)", false},
    {"treebox clear \"t\"", "ji_TreeBox4(\"t\")", false},
    {"treebox remove \"t\", \"leaf\"", "ji_TreeBox5(\"t\", \"leaf\")", false},
    {"treebox remove \"t\", 2", "ji_TreeBox8(\"t\", 2)", false},
    {"treebox remove \"t\", \"root\", \"leaf\"", "ji_TreeBox9(\"t\", \"root\", \"leaf\")", false},
    {"treebox select \"t\", 1", "ji_TreeBox7(\"t\", 1)", false},
    {"treebox expand \"t\", \"root\"", "ji_TreeBox10(\"t\", \"root\")", false},
    {"treebox collapse \"t\", \"root\"", "ji_TreeBox11(\"t\", \"root\")", false},
    {"treebox sort \"t\"", "ji_TreeSort(\"t\")", false},
    {"columnbox 1,2 to 3,4, \"c\", 1, \"movable\", \"w\"", "ji_FileBox(1, 2, 3, 4, \"c\", 1, \"movable\", \"w\")", false},
    {"columnbox column \"c\", \"Name\", 1, 200.5, 20.5, 100.5, \"align-center\"",
     "ji_FileBoxAdd2(\"c\", \"Name\", 1, 200.5, 20.5, 100.5, \"align-center\")", false},
    {"columnbox add \"c\", 1, 2, 20.9, \"cell\"", "ji_ColumnBoxAdd(\"c\", 1, 2, 20, \"cell\")", false},
    {"columnbox remove \"c\", 1", "ji_ColumnBoxRemove(\"c\", 1)", false},
    {"columnbox clear \"c\"", "ji_FileBoxClear(\"c\")", false},
    {"columnbox select \"c\", 1", "ji_ColumnBoxSelect(\"c\", 1)", false},
    {"columnbox colour \"c\", \"text\", 1, 2, 3", "ji_ColumnBoxColor(\"c\", \"text\", 1, 2, 3)", false},
    // text editor
    {"textedit 1,2 to 3,4, \"e\", 3, \"w\"", "ji_TextEdit(1, 2, 3, 4, \"e\", 3, \"w\")", false},
    {"textedit add \"e\", \"text\"", "ji_TextAdd(\"e\", \"text\")", false},
    {"textedit set \"e\", \"Select-All\"", "ji_TextSet(\"e\", \"Select-All\")", false},
    {"textedit set \"e\", \"tabwidth\", 40", "ji_TextSet2(\"e\", \"tabwidth\", 40)", false},
    {"textedit set \"e\", \"autocomplete\", \"receive\"", "ji_TextSet3(\"e\", \"autocomplete\", \"receive\")", false},
    {"textedit color \"e\", \"Color1\", \"print\"", "ji_TextColor1(\"e\", \"Color1\", \"print\")", false},
    {"textedit colour \"e\", \"bgcolor\", 1, 2, 3", "ji_TextColor2(\"e\", \"bgcolor\", 1, 2, 3)", false},
    {"textedit clear \"e\"", "ji_TextClear(\"e\")", false},
    // dialogs, services and localisation
    {"alert \"Text\", \"OK\", \"info\"", "ji_CreateAlert(\"Text\", \"OK\", \"info\")", true},
    {"printer setup \"setup.cfg\"", "ji_PrinterConfig(\"setup.cfg\")", true},
    {"clipboard copy \"text\"", "ji_ClipboardCopy(\"text\")", true},
    {"soundplay \"a.wav\", 1", "ji_SoundPlay(\"a.wav\", 1)", true},
    {"localize", "ji_SetLocalize()", true},
    {"localize \"de.po\"", "ji_SetLocalize2(\"de.po\")", true},
};

TEST_F(GuiBridge, EveryStatementCallsItsWrapperWithItsArgumentsInSourceOrder) {
    for (const auto& c : STATEMENTS) {
        // gtest calls SetUp only once per test, so each row asks for its own fresh start. This
        // also closes the window, which is why winopened is set afterwards.
        SetUp();
        winopened = 1;
        // EXPECT lets the remaining rows run after a failure. The result is also false when the
        // statement did not compile.
        EXPECT_TRUE(run(c.statement)) << c.statement << ": the stack is not as it was";
        EXPECT_EQ(err, "") << c.statement;
        // Compares the whole log, so a second call fails the row just as a missing one does.
        EXPECT_EQ(calls(), std::string(c.call) + "\n") << c.statement;
    }
}

TEST_F(GuiBridge, WithoutAWindowOnlyTheListedStatementsRun) {
    for (const auto& c : STATEMENTS) {
        SetUp();
        // The check comes first: no value is taken, the run just stops.
        bool balanced = run(std::string("x = 1\n") + c.statement);
        // The stack is checked only for rows that run to the end, since a refused statement leaves
        // its arguments lying there.
        if (c.without_window) {
            EXPECT_TRUE(balanced) << c.statement;
            EXPECT_EQ(err, "") << c.statement;
            EXPECT_EQ(calls(), std::string(c.call) + "\n") << c.statement;
        } else {
            EXPECT_EQ(err, NO_WINDOW) << c.statement;
            // The module must not be reached at all: an error message followed by the call would
            // still be wrong.
            EXPECT_EQ(calls(), "") << c.statement;
        }
    }
}

// Every GUI function form, with the call it must become; the result of the
// stand-in is 42 for numbers and "reply1" for the first text.
struct FunctionCase {
    // The target has to be x for a number and a$ for a text, because the tests tell the two apart
    // by the first letter and then read main.x or main.a$.
    const char* assignment;
    const char* call;
    // Every ZERO row assigns a number, so the test can read the answer from main.x.
    enum { WINDOW, ANY, ZERO } without_window;  // no window: error, call anyway, or 0 without a call
};

// Forms that look alike can differ both in wrapper and in behaviour without a window: TEXTEDIT GET
// with a number as third argument becomes ji_TextGet4 and answers 0, with a text it becomes
// ji_TextGet5 and is an error. Likewise the numeric DRAW GET forms answer 0, while DRAW GET$ still
// calls its wrapper.
const FunctionCase FUNCTIONS[] = {
    {"x = window get \"w\", \"width\"", "ji_WindowGet(\"w\", \"width\")", FunctionCase::WINDOW},
    {"a$ = message$", "ji_CheckMessages()", FunctionCase::ANY},
    {"a$ = message$()", "ji_CheckMessages()", FunctionCase::ANY},
    {"a$ = mouse message$ \"v\"", "ji_GetMouseMessages(\"v\")", FunctionCase::ANY},
    {"a$ = keyboard message$(\"v\")", "ji_KeyboardMessages(\"v\")", FunctionCase::ANY},
    {"x = ismousein \"v\"", "ji_IsMouseIn(\"v\")", FunctionCase::ANY},
    {"x = message send \"sig\", \"hello\"", "ji_MessageSend(\"sig\", \"hello\")", FunctionCase::ANY},
    {"x = thread remove \"teamid\", 12.9", "ji_ThreadKill(\"teamid\", 12)", FunctionCase::ANY},
    {"x = thread get \"threadid\", \"name\"", "ji_ThreadGet(\"threadid\", \"name\")", FunctionCase::ANY},
    {"x = draw get \"Text-Width\", \"abc\", \"v\"", "ji_DrawGet1(\"Text-Width\", \"abc\", \"v\")", FunctionCase::ZERO},
    {"x = draw get \"Max-Text-Height\", \"v\"", "ji_DrawGet2(\"Max-Text-Height\", \"v\")", FunctionCase::ZERO},
    {"a$ = draw get$ \"fontfamily\"", "ji_DrawGet3(\"fontfamily\")", FunctionCase::ANY},
    {"x = draw image 1.5, 2.5, \"p.png\", \"v\"", "ji_CreateImage(1.5, 2.5, \"p.png\", \"v\")", FunctionCase::WINDOW},
    {"x = draw image 1,2 to -1,-1, \"p.png\", \"v\"", "ji_CreateImage2(1, 2, -1, -1, \"p.png\", \"v\")", FunctionCase::WINDOW},
    {"x = svg 1,2 to 3,4, \"p.svg\", \"v\"", "ji_CreateSVG(1, 2, 3, 4, \"p.svg\", \"v\")", FunctionCase::WINDOW},
    {"x = scrollbar get \"sc\", \"Vertical\"", "ji_ScrollbarGet(\"sc\", \"Vertical\")", FunctionCase::ZERO},
    {"x = splitview get \"s\", \"Divider\"", "ji_SplitViewGet(\"s\", \"Divider\")", FunctionCase::ZERO},
    {"x = stackview get \"k\"", "ji_StackViewGet(\"k\")", FunctionCase::WINDOW},
    {"x = tabview get \"t\"", "ji_TabViewGet(\"t\")", FunctionCase::WINDOW},
    {"a$ = textcontrol get$ \"tc\"", "ji_TextControlGet(\"tc\")", FunctionCase::WINDOW},
    {"a$ = calendar get$ \"ca\"", "ji_Calendar2(\"ca\")", FunctionCase::WINDOW},
    {"x = spincontrol get \"sp\"", "ji_SpinControlGet(\"sp\")", FunctionCase::WINDOW},
    {"x = slider get \"sl\"", "ji_SliderGet(\"sl\")", FunctionCase::WINDOW},
    {"x = colorcontrol get \"cc\", \"Red\"", "ji_ColorControlGet(\"cc\", \"Red\")", FunctionCase::WINDOW},
    {"a$ = popupmenu 10.5, 20.5, \"a|--|b\", \"v\"", "ji_PopUpMenu(10.5, 20.5, \"a|--|b\", \"v\")", FunctionCase::WINDOW},
    {"a$ = listbox get$ \"l\", 2.9", "ji_ListboxGet(\"l\", 2)", FunctionCase::WINDOW},
    {"x = listbox count \"l\"", "ji_ListboxCount(\"l\")", FunctionCase::WINDOW},
    {"a$ = dropbox get$ \"d\", 1", "ji_DropBoxGet(\"d\", 1)", FunctionCase::WINDOW},
    {"x = dropbox count \"d\"", "ji_DropBoxCount(\"d\")", FunctionCase::WINDOW},
    {"a$ = treebox get$ \"t\", 3", "ji_TreeboxGet(\"t\", 3)", FunctionCase::WINDOW},
    {"x = treebox count \"t\"", "ji_TreeboxCount(\"t\")", FunctionCase::WINDOW},
    {"a$ = columnbox get$ \"c\", 1, 2", "ji_ColumnBoxGet(\"c\", 1, 2)", FunctionCase::WINDOW},
    {"x = columnbox count \"c\"", "ji_ColumnBoxCount(\"c\")", FunctionCase::WINDOW},
    {"a$ = textedit get$ \"e\"", "ji_TextGet(\"e\")", FunctionCase::WINDOW},
    {"a$ = textedit get$ \"e\", 2", "ji_TextGet3(\"e\", 2)", FunctionCase::WINDOW},
    {"x = textedit get \"e\", \"countlines\"", "ji_TextGet2(\"e\", \"countlines\")", FunctionCase::WINDOW},
    {"x = textedit get \"e\", \"line-width\", 0", "ji_TextGet4(\"e\", \"line-width\", 0)", FunctionCase::ZERO},
    {"x = textedit get \"e\", \"find\", \"word\"", "ji_TextGet5(\"e\", \"find\", \"word\")", FunctionCase::WINDOW},
    {"x = alert \"Text\", \"Yes\", \"No\", \"\", \"warning\"", "ji_NewAlert(\"Text\", \"Yes\", \"No\", \"\", \"warning\")",
     FunctionCase::ANY},
    {"a$ = filepanel load$ \"/tmp\"", "ji_LoadFilePanel(\"/tmp\")", FunctionCase::ANY},
    {"a$ = filepanel save$ \"/tmp\"", "ji_SaveFilePanel(\"/tmp\")", FunctionCase::ANY},
    {"a$ = filepanel save$ \"/tmp\", \"f.txt\"", "ji_SaveFilePanel2(\"/tmp\", \"f.txt\")", FunctionCase::ANY},
    {"a$ = clipboard paste$", "ji_ClipboardPaste()", FunctionCase::ANY},
    {"x = printer \"job\", \"setup.cfg\", \"v\"", "ji_Printer(\"job\", \"setup.cfg\", \"v\")", FunctionCase::WINDOW},
    {"a$ = translate$(\"Hello\")", "ji_Translate(\"Hello\")", FunctionCase::ANY},
};

// Relies on the table naming its text target a$ and its numeric target x.
bool assigns_text(const FunctionCase& c) { return c.assignment[0] == 'a'; }

TEST_F(GuiBridge, EveryFunctionCallsItsWrapperAndReturnsItsResult) {
    for (const auto& c : FUNCTIONS) {
        SetUp();
        winopened = 1;
        // The assignment has to take the result off again, so a function that pushed nothing, or
        // pushed twice, shows up here.
        EXPECT_TRUE(run(c.assignment)) << c.assignment;
        EXPECT_EQ(err, "") << c.assignment;
        EXPECT_EQ(calls(), std::string(c.call) + "\n") << c.assignment;
        // Each row begins with a reset, so its first text result is always number 1.
        if (assigns_text(c))
            EXPECT_EQ(text("main.a$"), "reply1") << c.assignment;
        else
            EXPECT_EQ(number("main.x"), 42) << c.assignment;
    }
}

TEST_F(GuiBridge, WithoutAWindowFunctionsReportCallOrAnswerZero) {
    for (const auto& c : FUNCTIONS) {
        SetUp();
        run(std::string("x = 1\n") + c.assignment);
        switch (c.without_window) {
        // Refused like a statement: the same message, and the wrapper is not reached.
        case FunctionCase::WINDOW:
            EXPECT_EQ(err, NO_WINDOW) << c.assignment;
            EXPECT_EQ(calls(), "") << c.assignment;
            break;
        // winopened makes no difference here, so the call has to look exactly as it does with a
        // window.
        case FunctionCase::ANY:
            EXPECT_EQ(err, "") << c.assignment;
            EXPECT_EQ(calls(), std::string(c.call) + "\n") << c.assignment;
            break;
        // Neither a message nor a call: the bridge supplies the answer itself.
        case FunctionCase::ZERO:
            EXPECT_EQ(err, "") << c.assignment;
            EXPECT_EQ(calls(), "") << c.assignment;
            // x was 1 before, so 0 proves that the function returned a value and that the
            // assignment took place.
            EXPECT_EQ(number("main.x"), 0) << c.assignment;
            break;
        }
    }
}

// Follows the count through one program: 0 at the start, 1 after WINDOW OPEN, and 0 again once
// ji_CloseWindow has returned 1.
TEST_F(GuiBridge, WindowCountFollowsOpenAndClose) {
    fake().results(1, "");  // CloseWindow: a window was closed
    // The result is ignored because the last statement is meant to stop the run.
    run("a = window count\n"
        "window open 0,0 to 10,10, \"w\", \"T\"\n"
        "b = window count\n"
        "window close \"w\"\n"
        "c = window count\n"
        "draw dot 1, 2, \"w\"");
    EXPECT_EQ(number("main.a"), 0);
    EXPECT_EQ(number("main.b"), 1);
    EXPECT_EQ(number("main.c"), 0);
    // WINDOW COUNT asks the module nothing; drawing needs a window again.
    EXPECT_EQ(calls(), "ji_OpenWindow(0, 0, 10, 10, \"w\", \"T\")\nji_CloseWindow(\"w\")\n");
    EXPECT_EQ(err,
              "---Error in gui_case.jov, line 6: Got no window to draw\n"
              "---Error: Program stopped due to an error\n");
}

// The count follows what ji_CloseWindow returns and not the mere fact that it was called. Here it
// returns 0, so the window opened before still counts.
TEST_F(GuiBridge, CloseThatClosedNothingKeepsTheCount) {
    fake().results(0, "");
    EXPECT_TRUE(run("window open 0,0 to 10,10, \"w\", \"T\"\nwindow close \"x\"\nn = window count"));
    // 1 from the opening, with nothing subtracted for "x".
    EXPECT_EQ(number("main.n"), 1);
}

// Compares the raw log, since calls() would strip the very records this test is about.
TEST_F(GuiBridge, TheLineAndFileAreRecordedRightBeforeTheCall) {
    winopened = 1;
    EXPECT_TRUE(run("x = 1\n\nwindow show \"w\"\ny = listbox count \"l\""));
    EXPECT_EQ(std::string(fake().log()),
              "ji_SetCurrentLineNumber(3, \"main\")\nji_WindowShow(\"w\")\n"
              "ji_SetCurrentLineNumber(4, \"main\")\nji_ListboxCount(\"l\")\n");
}

// Builds the commands by hand, because a program passed to run() belongs to the main file. The
// library and the line are set before the commands are created, as they would be while a library
// is compiled.
TEST_F(GuiBridge, ACommandOfALibraryRecordsTheLibrary) {
    // path and name live in this function, as does lib, so they outlast run_it(), which still
    // needs them for the record.
    char path[] = "libs/tools.jov";
    char name[] = "tools";
    LibraryFile lib{};
    lib.path = path;
    lib.name = name;
    currlib = &lib;
    yylineno = 7;
    // The argument is pushed first and WINHIDE takes it, the same order the parser produces for
    // WINDOW HIDE.
    create_pushstr("w");
    add_command(C::WINHIDE, nullptr);
    add_command(C::END, nullptr);
    winopened = 1;
    program_state = 3;
    testing::internal::CaptureStderr();
    run_it(nullptr);
    err = testing::internal::GetCapturedStderr();
    // lib ends with this test, so the global must not go on pointing to it.
    currlib = nullptr;
    EXPECT_EQ(err, "");
    // The record carries the path of the library, not its short name "tools".
    EXPECT_EQ(std::string(fake().log()),
              "ji_SetCurrentLineNumber(7, \"libs/tools.jov\")\nji_WindowHide(\"w\")\n");
}

TEST_F(GuiBridge, AMissingWrapperEndsTheRunAfterTakingTheArguments) {
    // Statements report their command with its number and its neighbour, while functions share one
    // general message. The question marks are escaped because two of them before a quote form a
    // trigraph in older C++ standards, which would change the text.
    struct { const char* wrapper; const char* program; const char* message; } cases[] = {
        {"ji_CreateButton", "button 1,2 to 3,4, \"b\", \"B\", \"w\"", "Command \?\?\? (136, right before '\?\?\?') not implemented"},
        {"ji_DrawDot", "draw dot 1, 2, \"v\"", "Command DOT (237, right before 'LINE') not implemented"},
        {"ji_SetLocalize", "localize", "Command \?\?\? (148, right before '\?\?\?') not implemented"},
        {"ji_ListboxCount", "x = listbox count \"l\"", "function called but not implemented"},
        {"ji_TextGet3", "a$ = textedit get$ \"e\", 2", "function called but not implemented"},
    };
    for (auto& c : cases) {
        SetUp();
        winopened = 1;
        // Comes after SetUp, whose reset() has to be over before the module is changed for this
        // row.
        fake().remove(c.wrapper);
        // True although the run stops with an error: the arguments are already off the stack when
        // the missing wrapper is noticed. The window check differs, as it stops before taking
        // anything.
        EXPECT_TRUE(run(std::string("x = 7\n") + c.program)) << c.program;
        EXPECT_EQ(err, std::string("---Error in gui_case.jov, line 2: ") + c.message +
                           "\n---Error: Program stopped due to an error\n")
            << c.program;
        EXPECT_EQ(calls(), "") << c.program;
        // For the two function rows this shows that the run ended before their assignment; a$ in
        // the other function row is not looked at.
        EXPECT_EQ(number("main.x"), 7) << c.program;  // nothing was assigned
    }
}

// Uses two text results in one expression. A bridge that kept only a pointer into a buffer the
// module uses again could end up with the second text in both places.
TEST_F(GuiBridge, TextResultsAreCopiedBeforeTheNextCall) {
    winopened = 1;
    EXPECT_TRUE(run("a$ = (textedit get$ \"e\") + \"/\" + textedit get$ \"f\""));
    // The order of the numbers also shows that the left function is called before the right one.
    EXPECT_EQ(text("main.a$"), "reply1/reply2");
}

}  // namespace
