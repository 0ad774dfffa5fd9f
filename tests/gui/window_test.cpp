// Windows: opening, geometry and limits, WINDOW SET, the close button,
// closing and the registry's lookups.
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "tests/gui/gui_fixture.h"

using WindowTest = GuiTest;

// open() takes two corners, so 100,100 and 400,300 give a width of 300 and a height of 200. An
// option is found inside a longer text and in any case, as "get the WIDTH" shows, while a text
// with no known word gives -1 and does not stop the program.
TEST_F(WindowTest, OpenedWindowShowsItsFrameTitleAndDefaultLimits) {
    open(100, 100, 400, 300, "w", "A title");
    struct Case {
        const char* option;
        int expected;
    } cases[] = {
        {"width", 300},          {"height", 200},         {"position-x", 100},    {"position-y", 100},
        {"minimum-width", 10},   {"minimum-height", 10},  {"maximum-width", 3000}, {"maximum-height", 3000},
        {"get the WIDTH", 300},  {"Maximum-Height", 3000}, {"size", -1},           {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(get("w", c.option), c.expected) << c.option;

    onGui([] {
        QWidget* view = widgetNamed("w");
        ASSERT_NE(view, nullptr);
        // widgetNamed returns the view that carries the id; the frame, title and visibility belong
        // to the top-level window around it.
        EXPECT_TRUE(view->window()->isVisible());
        EXPECT_EQ(view->window()->windowTitle(), "A title");
        EXPECT_EQ(view->size(), QSize(300, 200));  // the main view fills the window
    });
}

// Each limit has to act on the window at once and also bind later resizes, without disturbing the
// opposite limit.
TEST_F(WindowTest, SizeLimitsAndMovesChangeTheRealWindow) {
    open(10, 10, 60, 60, "w");
    // The window was opened 50 by 50, so both sides are below the new minimum and must grow.
    ji().ji_WindowSet3("w", "MinimumTo", 200, 150);
    EXPECT_EQ(get("w", "minimum-width"), 200);
    EXPECT_EQ(get("w", "minimum-height"), 150);
    EXPECT_EQ(get("w", "maximum-width"), 3000);
    EXPECT_EQ(get("w", "width"), 200);  // grown to the new minimum
    EXPECT_EQ(get("w", "height"), 150);

    ji().ji_WindowSet3("w", "maximumto", 400, 300);
    EXPECT_EQ(get("w", "maximum-height"), 300);
    EXPECT_EQ(get("w", "minimum-height"), 150);

    // Only the width breaks a limit: 5000 becomes 400, while 250 lies between 150 and 300 and is
    // kept.
    ji().ji_WindowSet3("w", "ResizeTo", 5000, 250);  // limited to the maximum width
    EXPECT_EQ(get("w", "width"), 400);
    EXPECT_EQ(get("w", "height"), 250);

    ji().ji_WindowSet3("w", "please MoveTo", 30, 40);
    EXPECT_EQ(get("w", "position-x"), 30);
    EXPECT_EQ(get("w", "position-y"), 40);
}

// The window's Qt flags after a "Flags" value, as (close, maximise, minimise) buttons.
static std::tuple<bool, bool, bool> buttons(const char* id) {
    // Reads the flags of the top-level window on the GUI side and hands back plain values, so the
    // tests can compare them directly.
    return onGui([id] {
        Qt::WindowFlags f = widgetNamed(id)->window()->windowFlags();
        return std::make_tuple(bool(f & Qt::WindowCloseButtonHint), bool(f & Qt::WindowMaximizeButtonHint),
                               bool(f & Qt::WindowMinimizeButtonHint));
    });
}

// NaN and 1e300 fit no int, so they have to be limited before conversion. After each call the size
// must lie within the limits, and at the end the window must still be visible.
TEST_F(WindowTest, NumbersFarOutsideAnyScreenStayWithinTheLimits) {
    const double nan = std::nan(""), huge = 1e300;
    open(nan, -huge, huge, nan, "w");
    EXPECT_GE(get("w", "width"), 10);
    EXPECT_LE(get("w", "width"), 3000);
    // Too large ends at the default maximum of 3000, too small at the default minimum of 10.
    ji().ji_WindowSet3("w", "ResizeTo", huge, -huge);
    EXPECT_EQ(get("w", "width"), 3000);
    EXPECT_EQ(get("w", "height"), 10);
    ji().ji_WindowSet3("w", "MoveTo", -huge, nan);
    ji().ji_WindowSet3("w", "MinimumTo", nan, huge);
    // NaN as a minimum counts as 0.
    EXPECT_EQ(get("w", "minimum-width"), 0);
    // No window is much larger than the desktop; the maximum follows the
    // minimum set last, and the window keeps both.
    const int largest = std::max(4096, 2 * onGui([] { return QGuiApplication::primaryScreen()->size().height(); }));
    EXPECT_EQ(get("w", "minimum-height"), std::min(largest, 16384));
    EXPECT_EQ(get("w", "maximum-height"), get("w", "minimum-height"));
    EXPECT_EQ(get("w", "height"), get("w", "minimum-height"));
    // Now the other way round: the new maximum height of 400 is below the current minimum, which
    // is pulled down with it, and the window shrinks to fit.
    ji().ji_WindowSet3("w", "MaximumTo", 500, 400);
    EXPECT_EQ(get("w", "minimum-height"), 400);
    EXPECT_EQ(get("w", "height"), 400);
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->window()->isVisible(); }));
}

// Each "Flags" value starts again from the full set of buttons. If values added up, the buttons
// removed by the first call would still be missing after the second.
TEST_F(WindowTest, FlagsAreReplacedNotAdded) {
    open(10, 10, 210, 110, "w");
    EXPECT_EQ(buttons("w"), std::make_tuple(true, true, true));
    ji().ji_WindowSet1("w", "Flags", "Not-Zoomable, Not-Closable");
    EXPECT_EQ(buttons("w"), std::make_tuple(false, false, true));
    // This word concerns none of the three buttons, so all of them come back.
    ji().ji_WindowSet1("w", "set flags", "not-movable");
    EXPECT_EQ(buttons("w"), std::make_tuple(true, true, true));
    ji().ji_WindowSet1("w", "Flags", "Not-Minimizable Reset");  // Reset wins
    EXPECT_EQ(buttons("w"), std::make_tuple(true, true, true));
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->window()->isVisible(); }));
}

// Two sets of limits are kept apart here: those Qt enforces on the user, and those the program set
// and reads back.
TEST_F(WindowTest, FixedWidthKeepsTheProgramsLimitsButStopsResizing) {
    open(10, 10, 210, 110, "w");
    ji().ji_WindowSet1("w", "Flags", "Not-H-Resizable");
    onGui([] {
        QWidget* w = widgetNamed("w")->window();
        // Qt's minimum and maximum are both set to the present width of 200, which leaves the user
        // nothing to drag. The height keeps its normal range.
        EXPECT_EQ(w->minimumWidth(), 200);
        EXPECT_EQ(w->maximumWidth(), 200);
        EXPECT_EQ(w->minimumHeight(), 10);
    });
    EXPECT_EQ(get("w", "minimum-width"), 10);
    // The program itself may still resize it.
    ji().ji_WindowSet3("w", "ResizeTo", 300, 100);
    // The pinned width has to move along with the program's resize; otherwise Qt's old maximum of
    // 200 would hold the window back.
    EXPECT_EQ(get("w", "width"), 300);
    EXPECT_EQ(onGui([] { return widgetNamed("w")->window()->maximumWidth(); }), 300);
}

// Each row sets one option on a new window and checks the window type, the hints that must and
// must not be there, and the modality. Unknown words must leave the window's kind as it was.
TEST_F(WindowTest, LookAndFeelSelectTheWindowKind) {
    struct Case {
        const char* option;
        const char* value;
        Qt::WindowType type;
        Qt::WindowFlags hints;       // must be set
        Qt::WindowFlags without;     // must not be set
        Qt::WindowModality modality;
    } cases[] = {
        {"Look", "Floating", Qt::Tool, Qt::WindowTitleHint, {}, Qt::NonModal},
        {"Look", "modal", Qt::Dialog, Qt::WindowTitleHint, {}, Qt::NonModal},
        {"Look", "No-Border", Qt::Window, Qt::FramelessWindowHint, {}, Qt::NonModal},
        {"Look", "Bordered", Qt::Window, {}, Qt::WindowTitleHint | Qt::FramelessWindowHint, Qt::NonModal},
        {"Look", "Document", Qt::Window, Qt::WindowTitleHint, Qt::FramelessWindowHint, Qt::NonModal},
        {"Look", "Sparkly", Qt::Window, Qt::WindowTitleHint, {}, Qt::NonModal},  // unknown: unchanged
        {"Feel", "Modal-App", Qt::Window, {}, {}, Qt::ApplicationModal},
        {"Feel", "Modal-All", Qt::Window, {}, {}, Qt::ApplicationModal},
        {"Feel", "Floating-App", Qt::Tool, {}, {}, Qt::NonModal},
        {"Feel", "Floating-All", Qt::Window, Qt::WindowStaysOnTopHint, {}, Qt::NonModal},
        {"Feel", "whatever", Qt::Window, {}, Qt::WindowStaysOnTopHint, Qt::NonModal},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string id = "w" + std::to_string(n++);
        // A new window for each case, so that no look or feel remains from the one before.
        open(10, 10, 110, 110, id);
        ji().ji_WindowSet1(id.c_str(), c.option, c.value);
        onGui([&] {
            QWidget* w = widgetNamed(id)->window();
            EXPECT_EQ(w->windowType(), c.type) << c.option << " " << c.value;
            // Comparing the masked flags with the hints themselves demands all of them, not just
            // one. An empty set passes for any window.
            EXPECT_EQ(w->windowFlags() & c.hints, c.hints) << c.value;
            EXPECT_EQ(w->windowFlags() & c.without, Qt::WindowFlags()) << c.value;
            EXPECT_EQ(w->windowModality(), c.modality) << c.value;
            // Changing the flags of a Qt window hides it, so it has to be shown again afterwards.
            EXPECT_TRUE(w->isVisible()) << c.value;
        });
        // An application-modal window left open would block input to the windows of later cases.
        ji().ji_CloseWindow(id.c_str());
    }
}

TEST_F(WindowTest, TitleIsSetAsGivenAndUpdatesCanBeHeldBack) {
    open(10, 10, 110, 110, "w", "first");
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // gap, the "e" would become part of \x9f.
    ji().ji_WindowSet1("w", "Title", "Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ(onGui([] { return widgetNamed("w")->window()->windowTitle(); }), QString::fromUtf8("Grüße"));
    // The window stays on the screen, but its repainting is held back until ji_WindowShow.
    ji().ji_WindowHide("w");
    EXPECT_FALSE(onGui([] { return widgetNamed("w")->window()->updatesEnabled(); }));
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->window()->isVisible(); }));  // hide holds updates only
    ji().ji_WindowShow("w");
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->window()->updatesEnabled(); }));
}

TEST_F(WindowTest, ZoomAndMinimiseToggle) {
    open(10, 10, 110, 110, "w");
    // Asks for the state afresh at each call. The checks mask a single bit, so other state bits do
    // not matter.
    auto state = [] { return onGui([] { return widgetNamed("w")->window()->windowState(); }); };
    ji().ji_WindowSet4("w", "Maximize");
    EXPECT_TRUE(state() & Qt::WindowMaximized);
    // The same word undoes its first use, and its case makes no difference.
    ji().ji_WindowSet4("w", "maximize");
    EXPECT_FALSE(state() & Qt::WindowMaximized);
    ji().ji_WindowSet4("w", "minimize");
    EXPECT_TRUE(state() & Qt::WindowMinimized);
    ji().ji_WindowSet4("w", "MINIMIZE");
    EXPECT_FALSE(state() & Qt::WindowMinimized);
}

// "deactivate" contains "activate", so a search for the shorter word alone would match both and
// bring the window to the front.
TEST_F(WindowTest, DeactivateIsNotReadAsActivate) {
    open(10, 10, 110, 110, "a");
    open(200, 10, 300, 110, "b");
    auto active = [](const char* id) { return onGui([id] { return widgetNamed(id)->window()->isActiveWindow(); }); };
    ji().ji_WindowSet4("a", "activate");
    // Activation is confirmed by the window system with a delay. "a" must really be active first,
    // or the later change to "b" would prove nothing.
    ASSERT_TRUE(waitUntil([] { return widgetNamed("a")->window()->isActiveWindow(); }));
    ji().ji_WindowSet4("a", "deactivate");
    ASSERT_TRUE(waitUntil([] { return widgetNamed("b")->window()->isActiveWindow(); }));
    EXPECT_FALSE(active("a"));
}

// Each click adds one request and leaves the decision to the program. messages() returns the
// waiting events in one string, each ended by "|", and empties the queue, so the second call finds
// nothing.
TEST_F(WindowTest, CloseButtonQueuesRequestsAndNeverCloses) {
    open(10, 10, 110, 110, "w");
    clickClose("w");
    clickClose("w");
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->window()->isVisible(); }));
    EXPECT_EQ(messages(), "w:_QuitRequested|w:_QuitRequested|");
    EXPECT_EQ(messages(), "");
}

TEST_F(WindowTest, WindowCloseRemovesTheWindowAndItsName) {
    open(10, 10, 110, 110, "w");
    clickClose("w");  // an unread event goes with the window
    EXPECT_EQ(ji().ji_CloseWindow("w"), 1);
    // The name must be gone as well as the window, or later statements could reach a closed view.
    EXPECT_FALSE(onGui([] { return widgetNamed("w") != nullptr; }));
    EXPECT_EQ(messages(), "");
    // EXPECT_EXIT runs the statement in a child process, so the stop does not end the test
    // program. The exit status -1 is seen as 255, since only its low eight bits are kept.
    EXPECT_EXIT(get("w", "width"), testing::ExitedWithCode(255), "\"w\" is not of type VIEW");
}

// A second window under the same id does not replace the first. Lookups give the one at 10 until
// it closes, then the one at 300, and the name disappears only with the last.
TEST_F(WindowTest, SameIdNamesTheOldestWindowUntilItCloses) {
    open(10, 10, 110, 110, "dup");
    open(300, 10, 400, 110, "dup");
    EXPECT_EQ(get("dup", "position-x"), 10);
    ji().ji_CloseWindow("dup");
    EXPECT_EQ(get("dup", "position-x"), 300);
    ji().ji_CloseWindow("dup");
    EXPECT_FALSE(onGui([] { return widgetNamed("dup") != nullptr; }));
}

// View names are compared exactly, unlike option words, which are accepted in any case.
TEST_F(WindowTest, NamesDifferingInCaseAreDifferentViews) {
    open(10, 10, 110, 110, "Main");
    EXPECT_EQ(get("Main", "width"), 100);
    EXPECT_EXIT(get("main", "width"), testing::ExitedWithCode(255), "\"main\" is not of type VIEW");
}

// -1 stands for no menu bar, whether no window is open or none of the open ones has a bar. "a" has
// none, so the search must go on to "b".
TEST_F(WindowTest, MenuHeightIsThatOfTheFirstWindowWithAMenuBar) {
    EXPECT_EQ(ji().ji_MenuHeight(), -1);
    open(10, 10, 110, 110, "a");
    open(200, 10, 300, 110, "b");
    EXPECT_EQ(ji().ji_MenuHeight(), -1);
    int height = onGui([] {
        // The bar becomes a child of the view, which deletes it along with itself. It is created
        // through onGui because widgets belong to the GUI thread.
        auto* bar = new QMenuBar(widgetNamed("b"));
        bar->setObjectName("menubar");
        bar->setGeometry(0, 0, 100, 23);
        return bar->height();
    });
    // Compared with the height the bar reports, not with the 23 requested.
    EXPECT_EQ(ji().ji_MenuHeight(), height);
}

// Parameter 1 asks for the width and 0 for the height. The first call has to come before onGui, as
// nothing has been opened here that would have started Qt.
TEST_F(WindowTest, DesktopMeasuresAreThoseOfThePrimaryScreen) {
    int width = ji().ji_DesktopParam(1);  // starts the application
    int height = ji().ji_DesktopParam(0);
    QSize screen = onGui([] { return QGuiApplication::primaryScreen()->geometry().size(); });
    EXPECT_EQ(width, screen.width());
    EXPECT_EQ(height, screen.height());
}

// ---- the error reports: the message on standard error, status -1

TEST_F(WindowTest, LookupErrorsNameTheFileAndLineOfTheStatement) {
    open(10, 10, 110, 110, "w");
    ji().ji_SetMainFileName("prog.jov");
    // The name "main" stands for the main file, so the report shows "prog.jov"; any other name,
    // such as "lib/tools.jov" below, is shown as given.
    ji().ji_SetCurrentLineNumber(3, "main");
    EXPECT_EXIT(ji().ji_WindowSet4("nowhere", "activate"), testing::ExitedWithCode(255),
                "^---Error in prog\\.jov, line 3: \"nowhere\" is not of type VIEW\n"
                "---Error: Program stopped due to an error \n$");
    ji().ji_SetCurrentLineNumber(12, "lib/tools.jov");
    EXPECT_EXIT(ji().ji_IsMouseIn("nowhere"), testing::ExitedWithCode(255),
                "^---Error in lib/tools\\.jov, line 12: \"nowhere\" is not of type VIEW\n");
}

TEST_F(WindowTest, UnknownOptionsStopTheProgram) {
    open(10, 10, 110, 110, "w");
    ji().ji_SetMainFileName("prog.jov");
    ji().ji_SetCurrentLineNumber(5, "main");
    // The anchors at both ends require this to be the whole output on standard error. Each
    // statement stops its own child process, so one string serves all three.
    const char* message = "^---Error in prog\\.jov, line 5: Unknown option\n---Error: Program stopped due to an error \n$";
    EXPECT_EXIT(ji().ji_WindowSet4("w", "fly"), testing::ExitedWithCode(255), message);
    EXPECT_EXIT(ji().ji_WindowSet1("w", "Colour", "red"), testing::ExitedWithCode(255), message);
    EXPECT_EXIT(ji().ji_WindowSet3("w", "JumpTo", 1, 1), testing::ExitedWithCode(255), message);
}

TEST_F(WindowTest, ViewStatementsWithoutAnyWindowReportTheView) {
    // Nothing was opened, so nothing is registered (and Qt need not start).
    EXPECT_EXIT(ji().ji_WindowGet("w", "width"), testing::ExitedWithCode(255), "\"w\" is not of type VIEW");
}

TEST_F(WindowTest, ProgramEndClosesWindowsAndExitsWithTheCode) {
    open(10, 10, 110, 110, "w");
    // The pattern "^$" requires that nothing at all is written to standard error: an orderly end
    // with an open window gives no message, only the code.
    EXPECT_EXIT(ji().ji_exit(3), testing::ExitedWithCode(3), "^$");
}
