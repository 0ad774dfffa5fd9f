// Sliders, colour pickers, spin fields, date fields and link labels: where
// they sit, what they draw (hash marks, bar and fill colours, thumbs) on
// the picture they paint, what the general statements reach of them, and
// what a click on a link label opens (a handler of the test's own takes the
// place of the desktop's).
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <climits>
#include <sstream>

#include "gui/qt/JovControl.h"
#include "tests/gui/gui_fixture.h"

namespace {

// The two greys the picture tests search for. They are matched with zero tolerance by default, so
// blended or antialiased pixels count as neither bar nor mark.
const QColor BAR(172, 172, 172), MARK(96, 96, 96);

std::string rgb(QColor c) {
    std::ostringstream out;
    out << "(" << c.red() << "," << c.green() << "," << c.blue() << ")";
    return out.str();
}

// The tolerance holds for each channel on its own and includes its limit; alpha is ignored. With
// the default of 0 the colours must be equal.
bool near(QColor a, QColor b, int tolerance = 0) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Painting has to happen on the GUI thread, hence onGui. The image shows the widget alone, so
// pixel positions in the tests count from the widget's own top left corner, at a device pixel
// ratio of 1.
QImage picture(const std::string& id) {
    return onGui([&] { return widgetNamed(id)->grab().toImage(); });
}

// Relative to the parent widget, as QWidget::geometry() gives it, not to the screen.
QRect geometry(const std::string& id) {
    return onGui([&] { return widgetNamed(id)->geometry(); });
}

// The rows (horizontal) or columns (vertical) the bar takes at one place
// along it: the first and last pixel of the bar's colour across it.
std::pair<int, int> barAcross(const QImage& image, bool horizontal, int along, QColor colour = BAR) {
    // Stays at -1, -1 if the colour does not occur on this line, which callers test for with top
    // >= 0. Gaps between the first and last match go unnoticed, so something drawn over the middle
    // of the bar does not shorten it.
    int first = -1, last = -1;
    const int extent = horizontal ? image.height() : image.width();
    for (int i = 0; i < extent; ++i) {
        const QColor c = horizontal ? image.pixelColor(along, i) : image.pixelColor(i, along);
        if (near(c, colour)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    return {first, last};
}

// The hash marks on each side of a horizontal bar: runs of mark-coloured
// columns above and below the rows the bar takes.
std::pair<int, int> marksAboveBelow(const QImage& image, int barTop, int barBottom) {
    // Counts marks between two rows, both included. The rows are clamped to the image, and a bar
    // at the very top gives to = -1, so the loop over y is empty and the count is 0.
    auto count = [&](int from, int to) {
        int marks = 0;
        bool inMark = false;
        for (int x = 0; x < image.width(); ++x) {
            bool here = false;
            for (int y = std::max(from, 0); y <= std::min(to, image.height() - 1); ++y) {
                if (near(image.pixelColor(x, y), MARK)) here = true;
            }
            // Only the step from an unmarked to a marked column counts, so a mark several pixels
            // wide is one mark: columns 10, 11 and 13 marked make two.
            if (here && !inMark) ++marks;
            inMark = here;
        }
        return marks;
    };
    return {count(0, barTop - 1), count(barBottom + 1, image.height() - 1)};
}

// Whether some pixel of the image is close to colour.
bool shows(const QImage& image, QColor colour, int tolerance) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

class ValuesTest : public GuiTest {
protected:
    // The numbers are the window's corners, so it starts 400 by 300. The geometry test relies on
    // that when it resizes to 450 by 330 and expects a shift of 50, 30.
    void SetUp() override { open(100, 100, 500, 400, "w"); }
};

}  // namespace

// ---- geometry

TEST_F(ValuesTest, EachKindSitsWhereTheProgramSaysAndFollowsTheWindowsRightBottom) {
    ji().ji_Slider1(10, 10, 210, 60, "s", "Level", 0, 100, "w");
    ji().ji_Slider2(250.7, 10.2, 290, 200, "v", "", 0, 10, "VERTICAL", "w");
    ji().ji_ColorControl1(10, 110, "c", "w");
    ji().ji_SpinControl1(10, 200, "sp", "Count", 0, 100, 5, "w");
    ji().ji_Calendar1(10, 240, "cal", "", "01.02.2003", "w");
    ji().ji_TextURL1(10, 280, "u", "Home page", "https://example.org", "w");

    EXPECT_EQ(geometry("s"), QRect(10, 10, 200, 50));
    // Fractions are cut off, not rounded to the nearest: 250.7 becomes 250 and 10.2 becomes 10.
    // The size follows from the corners, 290 - 250 = 40 and 200 - 10 = 190.
    EXPECT_EQ(geometry("v"), QRect(250, 10, 40, 190));  // the one rounding rule
    // These kinds are given only a top left corner and choose their own size, so the test asks
    // only that the size is not empty and checks the corner separately.
    for (const char* id : {"c", "sp", "cal"}) EXPECT_FALSE(geometry(id).isEmpty()) << id;
    EXPECT_EQ(geometry("c").topLeft(), QPoint(10, 110));
    EXPECT_EQ(geometry("sp").topLeft(), QPoint(10, 200));
    EXPECT_EQ(geometry("cal").topLeft(), QPoint(10, 240));
    // A link label is as large as its text: its width plus one, the font's height.
    onGui([] {
        QWidget* link = widgetNamed("u");
        const QFontMetrics metrics(QApplication::font());
        EXPECT_EQ(link->geometry(), QRect(10, 280, metrics.horizontalAdvance("Home page") + 1, metrics.height()));
    });
    // The spin field's label lies left of the field, not under it.
    onGui([] {
        QWidget* spin = widgetNamed("sp");
        auto* field = spin->findChild<QSpinBox*>();
        ASSERT_NE(field, nullptr);
        // The field must start no further left than the label's text is wide, measured in the
        // control's own font.
        EXPECT_GE(field->x(), QFontMetrics(spin->font()).horizontalAdvance("Count"));
        // QRect::right() is left + width - 1, so this holds exactly when the field ends flush with
        // the control's right edge.
        EXPECT_EQ(field->geometry().right(), spin->width() - 1);
    });

    std::map<std::string, QRect> before;
    // The frames must be recorded before the resize, since they are what the moved controls are
    // compared with.
    for (const char* id : {"s", "v", "c", "sp", "cal", "u"}) before[id] = geometry(id);
    ji().ji_WindowSet3("w", "ResizeTo", 450, 330);
    for (auto& [id, frame] : before) {
        // Polled, because the new layout may arrive after the statement has returned. The whole
        // rectangle is compared, so a control that stretched instead of moving would fail too.
        EXPECT_TRUE(waitUntil([&] { return widgetNamed(id)->geometry() == frame.translated(50, 30); }))
            << id << " did not follow the right and bottom edges";
    }
}

// ---- sliders

TEST_F(ValuesTest, HashMarksStandWhereTheLastWordContainedSaysInTheirCount) {
    // The order of the words in the text does not matter: "top bottom" and "bottom, then top" both
    // give the bottom, and "none at the top" gives the top. Left stands for above and right for
    // below, case is ignored, an empty text means both sides, and a count of zero or less draws
    // nothing.
    struct Case {
        const char* where;
        int count;
        int above, below;
    } cases[] = {
        {"", 5, 5, 5},           {"top bottom", 5, 0, 5}, {"bottom, then top", 5, 0, 5}, {"none", 5, 0, 0},
        {"LEFT", 3, 3, 0},       {"right", 4, 0, 4},      {"top", 1, 1, 0},              {"both", 0, 0, 0},
        {"none at the top", 2, 2, 0}, {"bottom", -3, 0, 0}, {"both", 11, 11, 11},
    };
    ji().ji_Slider1(10, 10, 210, 60, "s", "", 0, 100, "w");
    ji().ji_SetSlider4("s", 100);  // the thumb out of the way, at the right end
    for (const Case& c : cases) {
        ji().ji_SetSlider2("s", c.where, c.count);
        const QImage image = picture("s");
        // Column 30 is clear of the thumb, which sits at the right end. The rows of the bar split
        // the picture into the part above and the part below for the count.
        const auto [top, bottom] = barAcross(image, true, 30);
        ASSERT_GE(top, 0) << "no bar";
        EXPECT_EQ(marksAboveBelow(image, top, bottom), std::make_pair(c.above, c.below))
            << "\"" << c.where << "\", " << c.count;
    }
    // Before any SLIDER HASHMARKS there are none.
    ji().ji_Slider1(10, 100, 210, 150, "plain", "", 0, 100, "w");
    const QImage plain = picture("plain");
    // If no bar were found, both values would be -1 and the second count would span the whole
    // picture, so a stray mark would still fail the test.
    const auto [top, bottom] = barAcross(plain, true, 30);
    EXPECT_EQ(marksAboveBelow(plain, top, bottom), std::make_pair(0, 0));
}

TEST_F(ValuesTest, HashMarksOfAVerticalSliderStandLeftAndRight) {
    ji().ji_Slider2(10, 10, 60, 210, "v", "", 0, 100, "vertical", "w");
    ji().ji_SetSlider2("v", "left", 4);
    // Turned a quarter, the left side is the top one.
    QImage image = picture("v").transformed(QTransform().rotate(90));
    // Rotating clockwise puts the left side on top but the slider's top at the right end;
    // mirroring brings that to the left. Together they swap x and y, so column 30 below is row 30
    // of the slider, far from the thumb, which rests at the bottom for the minimum.
    image = image.mirrored(true, false);
    const auto [top, bottom] = barAcross(image, true, 30);
    EXPECT_EQ(marksAboveBelow(image, top, bottom), std::make_pair(4, 0));
}

TEST_F(ValuesTest, BarIsSixThickOrTenWhenVertical) {
    ji().ji_Slider1(10, 10, 210, 60, "h", "", 0, 100, "w");
    ji().ji_Slider2(250, 10, 300, 210, "v", "", 0, 100, "vertical triangle", "w");
    ji().ji_SetSlider4("v", 100);  // the thumb at the top, away from the bar's lower part
    // The darker outline of the bar. Thickness is measured between its outermost pixels, so the
    // outline itself is included.
    const QColor EDGE(120, 120, 120);
    auto thickness = [&](const std::string& id, bool horizontal, int along) {
        const QImage image = picture(id);
        const auto [first, last] = barAcross(image, horizontal, along, EDGE);
        // Both ends count, so rows 20 to 25 give 6. If the outline is missing, the result is 1,
        // which matches neither expected value.
        return last - first + 1;
    };
    EXPECT_EQ(thickness("h", true, 150), 6);
    EXPECT_EQ(thickness("v", false, 150), 10);
}

TEST_F(ValuesTest, FillcolorColoursTheBarAnyOtherOptionSwitchesTheFillOn) {
    ji().ji_Slider1(10, 10, 210, 60, "s", "", 0, 100, "w");
    ji().ji_SetSlider4("s", 50);
    // Column 190 is near the right end, clear of the thumb, which the value 50 puts in the middle.
    const auto [top, bottom] = barAcross(picture("s"), true, 190);
    ASSERT_GE(top, 0) << "no bar";
    // Grabs a new picture on each call, so it sees the effect of the statement just before. The
    // middle row is computed in the capture because a C++17 lambda cannot capture structured
    // bindings.
    auto at = [&, middle = (top + bottom) / 2](int x) { return picture("s").pixelColor(x, middle); };
    const int left = 20, right = 180;  // either side of the thumb
    EXPECT_TRUE(near(at(left), BAR)) << rgb(at(left)) << ": no fill before SLIDER COLOR";
    EXPECT_TRUE(near(at(right), BAR)) << rgb(at(right));

    // The option starts with the word, in whatever case, so this recolours the bar itself. The
    // fill is still off, so both sides of the thumb turn red.
    ji().ji_SetSlider3("s", "FillColor", 255, 0, 0);
    EXPECT_TRUE(near(at(right), QColor(255, 0, 0))) << rgb(at(right));
    EXPECT_TRUE(near(at(left), QColor(255, 0, 0))) << rgb(at(left)) << ": the bar, no fill yet";

    // The same word further on in the text selects the fill instead. The blue value 511 keeps its
    // low 8 bits, 255.
    ji().ji_SetSlider3("s", "bar fillcolor", 0, 0, 255 + 256);  // not at the start: the fill; low 8 bits
    EXPECT_TRUE(near(at(left), QColor(0, 0, 255))) << rgb(at(left));
    EXPECT_TRUE(near(at(right), QColor(255, 0, 0))) << rgb(at(right)) << ": the fill ends at the thumb";
}

TEST_F(ValuesTest, TriangleThumbLeavesTheSideAboveTheBarFree) {
    ji().ji_Slider1(10, 10, 210, 60, "block", "", 0, 100, "w");
    ji().ji_Slider2(10, 100, 210, 150, "triangle", "", 0, 100, "triangle", "w");
    auto inkedAbove = [&](const std::string& id) {
        const QImage image = picture(id);
        const auto [top, bottom] = barAcross(image, true, 150);
        // Taken from the top row at x = 100, well away from the thumb, which stays at the left end
        // because both sliders keep their minimum.
        const QColor background = image.pixelColor(100, 0);
        int inked = 0;
        for (int x = 0; x < 30; ++x) {  // around the thumb at the left end
            // Stops short of the row directly above the bar's fill, which belongs to the bar's
            // outline and would be counted as thumb otherwise. Each pixel that differs adds one.
            for (int y = 0; y < top - 1; ++y) inked += !near(image.pixelColor(x, y), background, 8);
        }
        return inked;
    };
    EXPECT_GT(inkedAbove("block"), 0);
    EXPECT_EQ(inkedAbove("triangle"), 0);
}

TEST_F(ValuesTest, ExtremeRangesAndValuesStayWithinTheRange) {
    // The bounds may come in either order: for 10 and 0, setting -3 gives 0 and setting 11 gives
    // 10. The span from INT_MIN to INT_MAX does not fit in an int, so these rows also exercise the
    // arithmetic between value and position.
    struct Case {
        int min, max;
        int set;
        int expected;
    } cases[] = {
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MAX, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, 0, 0},             {5, 5, 100, 5},
        {10, 0, -3, 0},                       {10, 0, 11, 10},
        {0, 100, INT_MIN, 0},  // what NaN and huge numbers come as
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter runs on through both loops, so each slider is a new one under its own id and
        // nothing set in one case reaches the next.
        const std::string id = "s" + std::to_string(n++);
        ji().ji_Slider1(10, 10, 210, 60, id.c_str(), "", c.min, c.max, "w");
        ji().ji_SetSlider2(id.c_str(), "both", INT_MAX);
        ji().ji_SetSlider4(id.c_str(), c.set);
        EXPECT_EQ(ji().ji_SliderGet(id.c_str()), c.expected) << c.min << ".." << c.max << " set " << c.set;
        picture(id);  // painting with every mark a pixel can hold
        // Goes to the upper end and tries to step beyond it, then does the same at the lower end.
        // Afterwards only the limits are checked, not an exact value.
        onGui([&] {
            QWidget* slider = widgetNamed(id);
            for (Qt::Key key :
                 {Qt::Key_End, Qt::Key_PageUp, Qt::Key_Right, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Left})
                QTest::keyClick(slider, key);
        });
        const int after = ji().ji_SliderGet(id.c_str());
        // min and max are needed because some cases give the larger bound first.
        EXPECT_GE(after, std::min(c.min, c.max));
        EXPECT_LE(after, std::max(c.min, c.max));
        picture(id);
    }
    // Rectangles with no room for the bar, or for anything.
    for (double right : {10.0, 12.0, 30.0, -100.0}) {
        const std::string id = "small" + std::to_string(n++);
        // All of these are 4 high. The right edges 10, 12, 30 and -100 make widths of 0, 2, 20 and
        // less than nothing; those below 20 are tried as vertical sliders, the other as a
        // horizontal one.
        ji().ji_Slider2(10, 10, right, 14, id.c_str(), "Label", 0, 10, right < 20 ? "vertical" : "", "w");
        ji().ji_SetSlider1(id.c_str(), "min", "max");
        ji().ji_SetSlider2(id.c_str(), "both", 5);
        picture(id);
        onGui([&] { QTest::keyClick(widgetNamed(id), Qt::Key_Right); });
        // The slider starts at its minimum of 0, so one key press must give 1: the keys work even
        // where there is no room to draw.
        EXPECT_EQ(ji().ji_SliderGet(id.c_str()), 1) << right;
    }
    messages();
}

TEST_F(ValuesTest, SpinFieldsKeepTheirRangeAtItsEnds) {
    ji().ji_SpinControl1(10, 10, "wide", "", INT_MIN, INT_MAX, INT_MAX, "w");
    // The starting value -5 lies outside a range that holds only 7.
    ji().ji_SpinControl1(10, 50, "one", "One", 7, 7, -5, "w");
    // Stepping up from INT_MAX or down from INT_MIN must stay there and not wrap round. In the
    // range of 7 alone, setting 100 or -100 followed by a key still reads 7.
    struct Case {
        const char* id;
        int set;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"wide", INT_MAX, Qt::Key_Up, INT_MAX},  {"wide", INT_MIN, Qt::Key_Down, INT_MIN},
        {"wide", INT_MIN, Qt::Key_Up, -1},       {"one", 100, Qt::Key_Up, 7},
        {"one", -100, Qt::Key_Down, 7},
    };
    for (const Case& c : cases) {
        ji().ji_SpinControl2(c.id, c.set);
        onGui([&] { QTest::keyClick(widgetNamed(c.id), c.key); });
        EXPECT_EQ(ji().ji_SpinControlGet(c.id), c.expected) << c.id << " " << c.set;
    }
    EXPECT_EQ(messages(), "");
}

// ---- colour pickers

TEST_F(ValuesTest, ColourControlShowsTheColourSetInItsSwatchAndFields) {
    ji().ji_ColorControl1(10, 10, "c", "w");
    ji().ji_ColorControl2("c", 200 + 256, 100, -206);  // low 8 bits: 200, 100, 50
    const QColor expected(200, 100, 50);
    // The point 10, 36 lies inside the swatch, counted from the control's own corner.
    EXPECT_TRUE(near(picture("c").pixelColor(10, 36), expected)) << rgb(picture("c").pixelColor(10, 36));
    onGui([] {
        std::vector<int> values;
        // findChildren returns the fields in the order of the child widgets, so this also checks
        // that they stand as red, green, blue.
        for (QSpinBox* field : widgetNamed("c")->findChildren<QSpinBox*>()) values.push_back(field->value());
        EXPECT_EQ(values, (std::vector<int>{200, 100, 50}));
    });
    // When several names occur, the order in the text is irrelevant: blue wins over green and
    // green over red. "Green, Red" therefore reads 100, the green value. Case is ignored.
    struct Case {
        const char* component;
        int expected;
    } cases[] = {{"Red", 200}, {"green", 100}, {"BLUE", 50}, {"Red and Green", 100}, {"blue or red", 50},
                 {"Green, Red", 100}};
    for (const Case& c : cases) EXPECT_EQ(ji().ji_ColorControlGet("c", c.component), c.expected) << c.component;
    EXPECT_EQ(messages(), "");
}

// ---- what the general statements reach

TEST_F(ValuesTest, ControlsCarryTheirMarkAndTheirLabelsCanBeChanged) {
    ji().ji_Slider1(10, 10, 210, 60, "s", "Level", 0, 100, "w");
    ji().ji_SpinControl1(10, 100, "sp", "Count", 0, 100, 5, "w");
    ji().ji_ColorControl1(10, 150, "c", "w");
    ji().ji_Calendar1(10, 250, "cal", "", "01.02.2003", "w");
    ji().ji_TextURL1(10, 300, "u", "Home page", "https://example.org", "w");
    onGui([] {
        for (const char* id : {"s", "sp", "c", "cal"}) EXPECT_TRUE(jovIsControl(widgetNamed(id))) << id;
        EXPECT_FALSE(jovIsControl(widgetNamed("u"))) << "a link label is no control";
    });
    for (const char* id : {"s", "sp"}) {
        const QImage before = picture(id);
        // Three things are checked for each control: the call reports success, the picture
        // changes, and the jovLabel property holds the new text.
        EXPECT_TRUE(onGui([&] { return jovSetLabel(widgetNamed(id), "A much longer label"); })) << id;
        EXPECT_NE(picture(id), before) << id << ": the new label is not drawn";
        EXPECT_EQ(onGui([&] { return widgetNamed(id)->property("jovLabel").toString(); }), "A much longer label");
    }
}

// ---- link labels

namespace {

// Stands in for the desktop: records the last URL it was asked to open.
class FakeDesktop {
public:
    // Must be constructed before the first click. Only the five schemes listed are caught;
    // QDesktopServices hands a URL of another scheme to the real desktop, so a test with a new
    // scheme has to add it here and in the destructor.
    FakeDesktop() {
        onGui([this] {
            m_recorder = new QTextBrowser;  // setSource(QUrl) is a slot: the handler's method
            // A marker source tells "nothing opened" apart from a recorded address. takeOpened()
            // puts it back each time.
            m_recorder->setSource(QUrl(NOTHING));
            for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
                QDesktopServices::setUrlHandler(scheme, m_recorder, "setSource");
        });
    }
    ~FakeDesktop() {
        // The handlers are removed first, so that no URL is sent to the recorder once it is
        // deleted.
        onGui([this] {
            for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
                QDesktopServices::unsetUrlHandler(scheme);
            delete m_recorder;
        });
    }
    // What was opened since the last call ("" for nothing).
    std::string takeOpened() {
        // Reading and resetting happen in one step on the GUI thread. Because of the reset,
        // opening the same address twice in a row is noticed both times, and a refused click
        // cannot show the address of the click before it.
        return onGui([this] {
            const QString url = m_recorder->source().toString();
            m_recorder->setSource(QUrl(NOTHING));
            return url == NOTHING ? std::string() : url.toStdString();
        });
    }

private:
    static constexpr const char* NOTHING = "jov-test:nothing";

    QTextBrowser* m_recorder = nullptr;
};

void clickOn(const std::string& id) {
    onGui([&] { QTest::mouseClick(widgetNamed(id), Qt::LeftButton); });
}

}  // namespace

TEST_F(ValuesTest, ClickOnALinkOpensItsAddressButNoLocalProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes the same small script under each name, so the cases differ only in file name and
    // permission.
    auto file = [&](const char* name, bool executable) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho hello\n");
        f.close();
        // Adds the owner's execute bit to the permissions the file already has.
        if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    };
    // Only run-me is executable. The launcher and the .EXE file carry no execute bit, so they must
    // be refused for their names, and the capital letters show that case does not matter there.
    const QString text = file("notes.txt", false), script = file("run-me", true), launcher = file("app.desktop", false),
                  windows = file("setup.EXE", false);
    struct Case {
        QString address;
        QString opened;  // "" for refused
    } cases[] = {
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org", "http://example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"www.example.org", "http://www.example.org"},
        {text, QUrl::fromLocalFile(text).toString()},
        {"file://" + text, QUrl::fromLocalFile(text).toString()},
        {dir.path(), QUrl::fromLocalFile(dir.path()).toString()},
        {script, ""},
        {"file://" + script, ""},
        {launcher, ""},
        {windows, ""},
        {"", ""},
    };
    FakeDesktop desktop;
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "u" + std::to_string(n++);
        // The labels lie on top of each other at 10, 10, which does no harm because clickOn()
        // sends the click straight to the widget with that id. The UTF-8 buffer lives until the
        // end of this statement, so its pointer is valid during the call.
        ji().ji_TextURL1(10, 10, id.c_str(), "Link", c.address.toUtf8().constData(), "w");
        clickOn(id);
        EXPECT_EQ(desktop.takeOpened(), c.opened.toStdString()) << c.address.toStdString();
    }
    // Pressed on the link and released away from it: nothing opens.
    ji().ji_TextURL1(10, 50, "away", "Link", "https://example.org", "w");
    onGui([] {
        QWidget* link = widgetNamed("away");
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
        // The release goes to the same widget but at a point 20 pixels past its right edge, which
        // is how a user backs out of a click.
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 2));
    });
    EXPECT_EQ(desktop.takeOpened(), "");
    EXPECT_EQ(messages(), "") << "a link label reports nothing";
}

TEST_F(ValuesTest, LinkColoursFollowTheMouseWithMouseOverBeforeClickBeforeLabel) {
    ji().ji_TextURL1(10, 10, "u", "HHHHHHHH", "https://example.org", "w");
    const QColor GREEN(0, 160, 0), RED(255, 0, 0), MAGENTA(200, 0, 200), ORANGE(255, 128, 0);
    // Puts the link into one state, takes its picture there and returns it to normal, so the cases
    // can follow one another in a row. "pressed" includes the hover, as a real mouse has to be
    // over the link to press it.
    auto state = [&](const char* what) {
        onGui([&] {
            QWidget* link = widgetNamed("u");
            const QPointF inside(2, 2);
            if (std::string(what) == "hover" || std::string(what) == "pressed") {
                // Sent by hand, so the test does not depend on where the real pointer is.
                QEnterEvent enter(inside, link->mapToGlobal(inside), link->mapToGlobal(inside));
                QCoreApplication::sendEvent(link, &enter);
            }
            if (std::string(what) == "pressed") QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
        });
        // Taken between the two calls, while the button is still held down in the pressed case.
        const QImage image = picture("u");
        onGui([&] {
            QWidget* link = widgetNamed("u");
            if (std::string(what) == "pressed") {
                // released outside, so that nothing opens
                QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-10, -10));
            }
            // Without this the mouse-over colour would stay on and spoil the next case.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(link, &leave);
        });
        return image;
    };
    ji().ji_TextURL2("u", "label", 0, 160, 0);
    // Each statement sets one colour only: the label must still be green after this one, which the
    // "normal" cases confirm.
    ji().ji_TextURL2("u", "click and label", 255, 0, 0);         // click beats label
    ji().ji_TextURL2("u", "label, click, mouse-over", 200, 0, 200 + 256);  // mouse-over beats both
    ji().ji_TextURL2("u", "background", 255, 128, 0);            // none of the words: no change
    // The second "normal" comes after the press, to show that the label's own colour returns.
    struct Case {
        const char* what;
        QColor shown;
    } cases[] = {{"normal", GREEN}, {"hover", MAGENTA}, {"pressed", RED}, {"normal", GREEN}};
    for (const Case& c : cases) {
        const QImage image = state(c.what);
        // The tolerance allows for glyph edges blended with the background; the thick strokes of
        // the H letters should give pixels close to the full colour. Orange must never appear, as
        // no statement that named a state set it.
        EXPECT_TRUE(shows(image, c.shown, 40)) << c.what << " should show " << rgb(c.shown);
        EXPECT_FALSE(shows(image, ORANGE, 40)) << c.what;
    }
}

// ---- localisation

TEST_F(ValuesTest, LabelsAndLinkTextsAreTranslatedIdsAndAddressesAreNot) {
    // The process id keeps test runs at the same time from writing to one another's file.
    const std::string po = testing::TempDir() + "jov-values-" + std::to_string(getpid()) + ".po";
    {
        // The inner block closes the file, and so flushes it, before ji_SetLocalize2 reads it.
        QFile file(QString::fromStdString(po));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("msgid \"values-level\"\nmsgstr \"Pegel\"\n"
                   "msgid \"values-low\"\nmsgstr \"tief\"\n"
                   "msgid \"values-high\"\nmsgstr \"hoch\"\n"
                   "msgid \"values-count\"\nmsgstr \"Anzahl\"\n"
                   "msgid \"values-link\"\nmsgstr \"Startseite\"\n"
                   "msgid \"values-id\"\nmsgstr \"translated id\"\n");
    }
    ji().ji_SetLocalize2(po.c_str());
    // The id has an entry in the catalogue too, yet the slider must still be found as "values-id"
    // and not as "translated id".
    ji().ji_Slider1(10, 10, 210, 60, "values-id", "values-level", 0, 100, "w");
    ji().ji_SetSlider1("values-id", "values-low", "values-high");
    // The reference slider is given the German words directly and has the same size, so the two
    // pictures match pixel for pixel only if all three texts were translated.
    ji().ji_Slider1(10, 100, 210, 150, "same", "Pegel", 0, 100, "w");
    ji().ji_SetSlider1("same", "tief", "hoch");
    ji().ji_SpinControl1(10, 200, "spin", "values-count", 0, 9, 1, "w");
    // Uses a translatable text as the address, so that a wrongly translated address would show in
    // the tool tip.
    ji().ji_TextURL1(10, 250, "link", "values-link", "values-id", "w");
    EXPECT_EQ(picture("values-id"), picture("same")) << "the end labels are not translated";
    onGui([] {
        EXPECT_EQ(widgetNamed("values-id")->property("jovLabel").toString(), "Pegel");
        EXPECT_EQ(widgetNamed("spin")->property("jovLabel").toString(), "Anzahl");
        auto* link = qobject_cast<QLabel*>(widgetNamed("link"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), "Startseite");
        EXPECT_EQ(link->toolTip(), "values-id") << "the address is not translated";
    });
    // Reached even if the assertion above fails, because ASSERT_NE returns only from the lambda it
    // stands in.
    std::remove(po.c_str());
}
