// Containers: where views, box inner views, split panes, stack and tab
// pages and wrapped views lie in their window, at creation and after the
// window is resized with the default rules and with a LAYOUT rule; the
// box borders as painted.
#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <sstream>

#include "tests/gui/gui_fixture.h"

namespace {

// A widget's frame in its window's coordinates, GUI thread.
QRect inWindow(QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

QRect frameOf(const std::string& id) {
    return onGui([&] {
        QWidget* widget = widgetNamed(id);
        return widget ? inWindow(widget) : QRect();
    });
}

std::string show(QRect r) {
    std::ostringstream out;
    out << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
    return out.str();
}

struct Expected {
    const char* id;
    QRect frame;  // in window coordinates
};

void expectFrames(const std::vector<Expected>& cases, const std::string& when) {
    for (const Expected& c : cases) {
        QRect got = frameOf(c.id);
        EXPECT_EQ(got, c.frame) << c.id << " " << when << ": " << show(got) << ", expected " << show(c.frame);
    }
}

class ContainersTest : public GuiTest {
protected:
    // A window of 400 x 300 with one of each container that has exact frames.
    void openFilled() {
        open(100, 100, 500, 400, "w");
        ji().ji_View(10, 20, 110, 70, "v", "w");
        ji().ji_BoxView(120, 10, 320, 110, "b", "Box", 1, "w");
        ji().ji_SplitView1(10, 120, 410, 270, "S", 1, 1, "w");   // wider than the window: the frame is the program's
        ji().ji_SplitView1(0, 0, 100, 100, "H", 0, 0, "v");     // horizontal, thin bar, inside the view
        ji().ji_StackView1(330, 10, 390, 60, "K", 2, "w");
    }
    void resizeTo(int width, int height) { ji().ji_WindowSet3("w", "ResizeTo", width, height); }
};

TEST_F(ContainersTest, EveryPageAndPaneLiesAtItsRectangle) {
    openFilled();
    expectFrames(
        {
            {"v", {10, 20, 100, 50}},
            {"b", {125, 20, 190, 85}},     // (5,10)-(w-5,h-5) of the box
            {"bbox", {120, 10, 200, 100}},
            {"S", {10, 120, 400, 150}},
            {"S1", {10, 120, 200, 150}},   // the divider at half the width
            {"S2", {220, 120, 190, 150}},  // after a bar of 10
            {"H1", {10, 20, 100, 40}},     // half the height less 10
            {"H2", {10, 65, 100, 55}},     // the thin bar of 5 follows it
            {"K1", {330, 10, 60, 50}},
        },
        "at creation");
    EXPECT_EQ(ji().ji_SplitViewGet("S", "Divider"), 200);
    EXPECT_EQ(ji().ji_SplitViewGet("H", "Divider"), 40);
}

TEST_F(ContainersTest, DefaultRulesMoveViewsAndBoxesAndStretchTheOthers) {
    openFilled();
    resizeTo(450, 320);  // 50 wider, 20 taller
    expectFrames(
        {
            {"v", {60, 40, 100, 50}},       // follows the right and bottom: moves
            {"bbox", {170, 30, 200, 100}},
            {"b", {175, 40, 190, 85}},      // inside its box, unchanged
            {"S", {10, 120, 450, 170}},     // follows all sides
            {"S1", {10, 120, 200, 170}},    // the divider keeps its place
            {"S2", {220, 120, 240, 170}},
            {"H1", {60, 40, 100, 40}},      // its view only moved
            {"K1", {330, 10, 110, 70}},
            {"K", {330, 10, 110, 70}},
        },
        "after the resize");
    EXPECT_EQ(ji().ji_SplitViewGet("S", "Divider"), 200);
}

TEST_F(ContainersTest, ALayoutRuleReplacesTheDefaults) {
    open(100, 100, 500, 400, "w");
    ji().ji_SetLayout("left, right, top", "w");  // follow left and right, top
    ji().ji_View(10, 20, 110, 70, "v", "w");
    ji().ji_BoxView(120, 10, 320, 110, "b", "Box", 2, "w");
    ji().ji_StackView1(10, 120, 110, 170, "K", 1, "w");
    ji().ji_SetLayout("standard", "w");
    ji().ji_View(200, 200, 250, 250, "late", "w");  // standard again: its own default
    resizeTo(430, 330);
    expectFrames(
        {
            {"v", {10, 20, 130, 50}},
            {"bbox", {120, 10, 230, 100}},
            {"b", {125, 20, 220, 85}},  // the inner view follows its box by the same rule
            {"K1", {10, 120, 130, 50}},
            {"late", {230, 230, 50, 50}},
        },
        "after the resize");
}

TEST_F(ContainersTest, TabPagesFillTheContentAreaBelowATabBarOfTabHeight) {
    open(100, 100, 500, 400, "w");
    ji().ji_Tab(10, 10, 210, 160, "T", "top", "w");
    ji().ji_TabAdd("T", "One");
    ji().ji_TabAdd("T", "Two");
    ji().ji_Tab(220, 10, 390, 160, "U", "Bottom", "w");
    ji().ji_TabAdd("U", "Only");
    const int tabHeight = ji().ji_TabHeight();
    onGui([&] {
        auto* tabs = qobject_cast<QTabWidget*>(widgetNamed("T"));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabBar()->height(), tabHeight);
        for (const char* page : {"T1", "T2", "U1"}) {
            QWidget* view = widgetNamed(page);
            ASSERT_NE(view, nullptr) << page;
            QRect area = inWindow(view->parentWidget());
            EXPECT_EQ(inWindow(view), area) << page;  // the content area, whole
        }
        QRect top = inWindow(widgetNamed("T1")), bottom = inWindow(widgetNamed("U1"));
        EXPECT_GE(top.top(), 10 + tabHeight);
        EXPECT_LE(top.bottom(), 10 + 150);
        EXPECT_GE(bottom.top(), 10);
        EXPECT_LE(bottom.bottom(), 10 + 150 - tabHeight);
        EXPECT_TRUE(widgetNamed("T1")->isVisible());
        EXPECT_FALSE(widgetNamed("T2")->isVisible());
    });
    ji().ji_TabSet("T", 2);
    EXPECT_TRUE(onGui([] { return widgetNamed("T2")->isVisible() && !widgetNamed("T1")->isVisible(); }));
    // Tab views follow all sides by default, and their pages with them.
    QRect before = frameOf("T2");
    resizeTo(440, 330);
    EXPECT_EQ(frameOf("T2"), before.adjusted(0, 0, 40, 30));
}

TEST_F(ContainersTest, AWrappedViewKeepsWhatItShowsAndScrollsByTheBarsValue) {
    open(100, 100, 400, 300, "w");
    ji().ji_View(20, 30, 220, 130, "c", "w");   // 200 x 100
    ji().ji_View(150, 60, 190, 90, "inner", "c");
    ji().ji_Scrollbar("sv", 3, "c");
    expectFrames({{"sv", {18, 28, 218, 118}}, {"c", {20, 30, 1200, 1100}}, {"inner", {170, 90, 40, 30}}},
                 "wrapped");
    onGui([] {
        auto* area = qobject_cast<QAbstractScrollArea*>(widgetNamed("sv"));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(inWindow(area->viewport()), QRect(20, 30, 200, 100));
        EXPECT_EQ(area->verticalScrollBar()->width(), 14);
        EXPECT_EQ(area->horizontalScrollBar()->height(), 14);
    });
    ji().ji_ScrollbarSet1("sv", "Vertical Position", 30);
    ji().ji_ScrollbarSet1("sv", "Horizontal Position", 5);
    expectFrames({{"c", {15, 0, 1200, 1100}}, {"inner", {165, 60, 40, 30}}}, "scrolled");
    // A smaller range makes the wrapped view smaller; its children stay.
    ji().ji_ScrollbarSet2("sv", "Vertical Range", 0, 20);
    EXPECT_EQ(ji().ji_ScrollbarGet("sv", "Vertical"), 20);
    expectFrames({{"c", {15, 10, 1200, 120}}, {"inner", {165, 70, 40, 30}}}, "a smaller range");
}

TEST_F(ContainersTest, BoxBordersAreNoneALineOrABevel) {
    open(100, 100, 400, 200, "w");
    ji().ji_BoxView(10, 10, 90, 90, "b0", "", 0, "w");
    ji().ji_BoxView(110, 10, 190, 90, "b1", "", 1, "w");
    ji().ji_BoxView(210, 10, 290, 90, "b2", "", 2, "w");
    auto picture = [](const char* inner) {
        return onGui([inner] { return widgetNamed(inner)->parentWidget()->grab().toImage(); });
    };
    const QColor background = onGui([] { return widgetNamed("b0")->parentWidget()->palette().color(QPalette::Window); });
    // Along the left edge of each box, halfway down: where a border is drawn.
    auto edge = [&](const char* inner) {
        QImage image = picture(inner);
        for (int x = 0; x < 3; ++x) {
            if (image.pixelColor(x, 40) != background) return true;
        }
        return false;
    };
    EXPECT_FALSE(edge("b0"));
    EXPECT_TRUE(edge("b1"));
    EXPECT_TRUE(edge("b2"));
    EXPECT_NE(picture("b1"), picture("b2"));
}

TEST_F(ContainersTest, RemovingABoxesInnerViewTakesTheBoxAndLeavesTheRest) {
    open(100, 100, 400, 300, "w");
    ji().ji_BoxView(10, 10, 110, 110, "b", "Box", 1, "w");
    ji().ji_View(5, 5, 50, 50, "inside", "b");
    ji().ji_View(120, 10, 220, 110, "other", "w");
    ji().ji_WindowClear("b");
    onGui([] {
        EXPECT_EQ(widgetNamed("bbox"), nullptr);
        EXPECT_EQ(widgetNamed("b"), nullptr);
        EXPECT_EQ(widgetNamed("inside"), nullptr);
        ASSERT_NE(widgetNamed("other"), nullptr);
        EXPECT_EQ(inWindow(widgetNamed("other")), QRect(120, 10, 100, 100));
    });
    ji().ji_View(5, 5, 50, 50, "inside", "other");  // the name is free again
    EXPECT_EQ(frameOf("inside"), QRect(125, 15, 45, 45));
}

// Every failure of the SET and GET forms stops the program with its text;
// the container is looked for before its option is read.
TEST_F(ContainersTest, FailuresStopWithTheirTexts) {
    open(100, 100, 400, 300, "w");
    ji().ji_Tab(0, 0, 100, 100, "T", "top", "w");
    ji().ji_SplitView1(100, 0, 200, 100, "S", 1, 1, "w");
    ji().ji_StackView1(200, 0, 300, 100, "K", 2, "w");
    ji().ji_View(0, 100, 100, 200, "c", "w");
    ji().ji_Scrollbar("sv", 1, "c");
    struct Case {
        const char* what;
        std::function<void()> statement;
        const char* text;
    } cases[] = {
        {"minimum sizes", [] { ji().ji_SplitView3("S", "Minimum", 1, 2); }, "Unknown option"},
        {"split get", [] { ji().ji_SplitViewGet("S", "Position"); }, "Unknown option"},
        {"split of another kind", [] { ji().ji_SplitView2("K", "Divider", 1); }, "\"K\" is not of type SPLITVIEW"},
        {"position without a bar", [] { ji().ji_ScrollbarSet1("sv", "Position", 1); }, "Unknown option"},
        {"range without a bar", [] { ji().ji_ScrollbarSet2("sv", "Range", 1, 2); }, "Unknown option"},
        {"bar without a setting", [] { ji().ji_ScrollbarSet2("sv", "Vertical", 1, 2); }, "Unknown option"},
        {"get without a bar", [] { ji().ji_ScrollbarGet("sv", "Position"); }, "Unknown option"},
        {"get of a missing bar", [] { ji().ji_ScrollbarGet("sv", "Horizontal"); }, "SCROLLBAR is not valid!"},
        {"set of a missing bar", [] { ji().ji_ScrollbarSet1("sv", "Horizontal Position", 1); },
         "SCROLLBAR is not valid!"},
        {"scroll bar before its option", [] { ji().ji_ScrollbarSet1("nope", "", 1); }, "\"nope\" is not of type SCROLLBAR"},
        {"tab set", [] { ji().ji_TabSet("S", 1); }, "\"S\" is not of type TABVIEW"},
        {"tab get", [] { ji().ji_TabViewGet("K"); }, "\"K\" is not of type TABVIEW"},
        {"stack get", [] { ji().ji_StackViewGet("T"); }, "\"T\" is not of type STACKVIEW"},
        {"view in nothing", [] { ji().ji_View(0, 0, 1, 1, "v", "nope"); }, "\"nope\" is not of type VIEW"},
        {"box in nothing", [] { ji().ji_BoxView(0, 0, 1, 1, "v", "", 1, "nope"); }, "\"nope\" is not of type VIEW"},
        {"tab view in nothing", [] { ji().ji_Tab(0, 0, 1, 1, "v", "left", "nope"); }, "\"nope\" is not of type VIEW"},
        {"split view in nothing", [] { ji().ji_SplitView1(0, 0, 1, 1, "v", 1, 1, "nope"); }, "\"nope\" is not of type VIEW"},
        {"stack view in nothing", [] { ji().ji_StackView1(0, 0, 1, 1, "v", 1, "nope"); }, "\"nope\" is not of type VIEW"},
        {"scroll bar of nothing", [] { ji().ji_Scrollbar("v", 1, "nope"); }, "\"nope\" is not of type VIEW"},
        {"wrapped twice", [] { ji().ji_Scrollbar("again", 1, "c"); }, "\"c\" is not of type VIEW"},
        {"remove nothing", [] { ji().ji_WindowClear("nope"); }, "\"nope\" is not of type VIEW"},
        {"remove a tab view", [] { ji().ji_WindowClear("T"); }, "\"T\" is not of type VIEW"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(c.statement(), testing::ExitedWithCode(255), c.text) << c.what;
    }
}

}  // namespace
