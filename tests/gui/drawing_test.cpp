// The drawing canvas: primitives, colours, patterns, alpha, fonts, images
// and SVG, checked on the picture the view paints (pixel colours at chosen
// points), and the picture's survival across resizing and hiding.
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <atomic>
#include <cmath>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"

namespace {

// GREY is the background of a fresh view and also its low colour; BLACK is its initial high
// colour.
const QColor GREY(216, 216, 216), BLACK(0, 0, 0), RED(255, 0, 0), BLUE(0, 0, 255), GREEN(0, 255, 0);

std::string rgb(QColor c) {
    std::ostringstream out;
    out << "(" << c.red() << "," << c.green() << "," << c.blue() << ")";
    return out.str();
}

// Compares channel by channel and ignores alpha. A tolerance of 0 asks for the exact colour.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A point of the picture and the colour it must have.
struct Pixel {
    int x, y;
    QColor colour;
};

// What the view paints now (its paint routine, run on the GUI thread).
QImage picture(const std::string& id) {
    // The pixmap is turned into a QImage while still on the GUI thread, because a QPixmap is tied
    // to that thread and a QImage can be handed to the test's thread.
    return onGui([&] { return widgetNamed(id)->grab().toImage(); });
}

// What the window shows on its screen: the window system's copy, repainted
// only when the window system asks the view for it.
QImage onScreen(const std::string& id) {
    return onGui([&] {
        QWidget* view = widgetNamed(id);
        QWidget* window = view->window();
        // The whole window is grabbed and the view's rectangle cut out of it. The rectangle is in
        // widget units while copy() counts image pixels, so the two agree at a device pixel ratio
        // of 1.
        QImage shot = window->screen()->grabWindow(window->winId()).toImage();
        return shot.copy(QRect(view->mapTo(window, QPoint(0, 0)), view->size()));
    });
}

void expectPixels(const QImage& image, const std::vector<Pixel>& pixels, const std::string& what, int tolerance = 0) {
    for (const Pixel& p : pixels) {
        // Points must lie inside the image: outside it pixelColor() gives an invalid colour whose
        // channels read 0, which would pass for BLACK.
        QColor got = image.pixelColor(p.x, p.y);
        EXPECT_TRUE(near(got, p.colour, tolerance))
            << what << ": at " << p.x << "," << p.y << " " << rgb(got) << ", expected " << rgb(p.colour);
    }
}

// The smallest rectangle of pixels that differ from the background.
QRect inked(const QImage& image, QColor background = GREY) {
    // Starts as a null rectangle and is united with each differing pixel: (10, 10) and (12, 11)
    // give a box 3 wide and 2 high. If nothing was drawn it stays equal to QRect(), which callers
    // test for. The tolerance of 8 skips faint differences.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!near(image.pixelColor(x, y), background, 8)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

class DrawingTest : public GuiTest {
protected:
    void SetUp() override {
        // The drawing defaults are shared by all views and outlive windows.
        ji().ji_DrawSet2(0, "HighSolidFill");
        ji().ji_DrawSet3("alpha", 255);
        open(0, 0, 200, 200, "d");
    }
    void TearDown() override {
        // Resets the shared defaults again for tests that follow, then lets the base class finish,
        // which an override has to call itself.
        ji().ji_DrawSet2(0, "HighSolidFill");
        ji().ji_DrawSet3("alpha", 255);
        GuiTest::TearDown();
    }
    void highColour(int r, int g, int b) { ji().ji_WindowSet2("HighColor", r, g, b, "d"); }
    void lowColour(int r, int g, int b) { ji().ji_WindowSet2("LowColor", r, g, b, "d"); }
};

// ---- primitives

TEST_F(DrawingTest, EachPrimitiveDrawsItsShapeFilledOrOutlined) {
    // The points sit just inside and just outside each edge. A rect from 10 to 50 includes both
    // ends, so 51 is the first grey pixel. For the circle of radius 30, (100, 128) is 28 from the
    // centre and black, while (124, 124) is about 34 away and grey.
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"filled rect, corners included",
         [] { ji().ji_DrawRect(10, 10, 50, 50, "d"); },
         {{10, 10, BLACK}, {30, 30, BLACK}, {50, 50, BLACK}, {51, 51, GREY}, {9, 30, GREY}}},
        {"rect from its lower right corner",
         [] { ji().ji_DrawRect(50, 50, 10, 10, "d"); },
         {{10, 10, BLACK}, {30, 30, BLACK}, {51, 30, GREY}}},
        {"outlined rect",
         [] {
             // The first argument selects outlined (1) or filled (0). It stays set after the case,
             // so the loop below resets it.
             ji().ji_DrawSet2(1, "HighSolidFill");
             ji().ji_DrawRect(10, 10, 50, 50, "d");
         },
         {{10, 30, BLACK}, {50, 30, BLACK}, {30, 10, BLACK}, {30, 50, BLACK}, {30, 30, GREY}, {52, 30, GREY}}},
        {"filled circle",
         [] { ji().ji_DrawCircle(100, 100, 30, "d"); },
         {{100, 100, BLACK}, {100, 128, BLACK}, {72, 100, BLACK}, {100, 133, GREY}, {124, 124, GREY}}},
        {"outlined circle",
         [] {
             ji().ji_DrawSet2(1, "HighSolidFill");
             ji().ji_DrawCircle(100, 100, 30, "d");
         },
         {{100, 100, GREY}, {100, 120, GREY}, {100, 135, GREY}}},
        {"filled ellipse",
         [] { ji().ji_DrawEllipse(100, 100, 40, 20, "d"); },
         {{100, 100, BLACK}, {137, 100, BLACK}, {100, 118, BLACK}, {100, 125, GREY}, {145, 100, GREY}}},
        {"line",
         [] { ji().ji_DrawLine(10, 100, 190, 100, "d"); },
         {{11, 100, BLACK}, {100, 100, BLACK}, {189, 100, BLACK}, {100, 102, GREY}, {100, 98, GREY}}},
        {"dot", [] { ji().ji_DrawDot(77, 77, "d"); }, {{77, 77, BLACK}, {78, 77, GREY}, {77, 78, GREY}, {76, 76, GREY}}},
        {"filled curve: the shape between the curve and its chord",
         [] { ji().ji_DrawCurve(10, 10, 10, 190, 190, 190, 190, 10, "d"); },
         {{100, 100, BLACK}, {100, 140, BLACK}, {100, 150, GREY}, {5, 100, GREY}}},
        {"outlined curve",
         [] {
             // The curve's middle lies at y = (10 + 3 * 190 + 3 * 190 + 10) / 8 = 145. The points
             // at 100 and 130 are therefore inside the shape and 150 is below it, and all must
             // stay grey when only the outline is drawn.
             ji().ji_DrawSet2(1, "HighSolidFill");
             ji().ji_DrawCurve(10, 10, 10, 190, 190, 190, 190, 10, "d");
         },
         {{100, 100, GREY}, {100, 150, GREY}, {100, 130, GREY}}},
    };
    for (const Case& c : cases) {
        // Each case starts filled and on an empty view, whatever the case before it left behind.
        ji().ji_DrawSet2(0, "HighSolidFill");
        ji().ji_DrawClear("d");
        c.draw();
        expectPixels(picture("d"), c.pixels, c.what);
    }
    // The outlines themselves: the curve passes (100, 145) at its middle,
    // the circle (130, 100).
    QImage outlined = picture("d");
    // Looks at 95 to 105 by 140 to 150, around the curve's middle. This depends on the outlined
    // curve being the last case of the table, since its picture has not been cleared yet.
    EXPECT_NE(inked(outlined.copy(95, 140, 11, 11)), QRect()) << "no curve near its middle";
    ji().ji_DrawClear("d");
    ji().ji_DrawSet2(1, "HighSolidFill");
    ji().ji_DrawCircle(100, 100, 30, "d");
    // A small area is searched rather than one pixel, because a smooth outline may spread its ink
    // over neighbouring pixels.
    EXPECT_NE(inked(picture("d").copy(127, 97, 6, 6)), QRect()) << "no circle at its right";
}

// Pixels that are neither of two colours: the blended edge of a smooth shape.
int blendedPixels(const QImage& image, QColor ink, QColor background = GREY) {
    // The count covers the whole view, so the picture may hold only one ink colour on the
    // background; a third colour would be taken for blending.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (!near(c, ink, 8) && !near(c, background, 8)) ++count;
        }
    }
    return count;
}

TEST_F(DrawingTest, SlantedEdgesAreSmoothWhileStraightOnesAndInsidesKeepTheirColours) {
    // The exact points are fully covered or fully clear. In the filled circle of radius 30, (119,
    // 119) is about 27 from the centre and pure red, and (125, 125) is about 35 away and
    // untouched. Pixels on the edge itself are left to the blended count.
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool smooth;                // blended pixels along the edge
        std::vector<Pixel> exact;   // in the exact colour, no tolerance
    } cases[] = {
        // Even its end pixels are partly covered, so blended.
        {"slanted line", [] { ji().ji_DrawLine(10, 10, 190, 100, "d"); }, true, {{100, 60, GREY}, {100, 50, GREY}}},
        {"filled circle",
         [] { ji().ji_DrawCircle(100, 100, 30, "d"); },
         true,
         {{100, 100, RED}, {119, 119, RED}, {100, 71, RED}, {71, 100, RED}, {125, 125, GREY}}},
        {"outlined circle",
         [] {
             ji().ji_DrawSet2(1, "HighSolidFill");
             ji().ji_DrawCircle(100, 100, 30, "d");
         },
         true,
         {{100, 100, GREY}, {100, 72, GREY}}},
        {"filled curve",
         [] { ji().ji_DrawCurve(10, 10, 10, 190, 190, 190, 190, 10, "d"); },
         true,
         {{100, 100, RED}, {100, 11, RED}, {100, 9, GREY}}},
        // Whole coordinates: one pixel wide, no blended neighbours.
        {"horizontal line",
         [] { ji().ji_DrawLine(10, 100, 190, 100, "d"); },
         false,
         {{10, 100, RED}, {190, 100, RED}, {100, 99, GREY}, {100, 101, GREY}, {9, 100, GREY}, {191, 100, GREY}}},
        {"vertical line",
         [] { ji().ji_DrawLine(100, 10, 100, 190, "d"); },
         false,
         {{100, 10, RED}, {100, 190, RED}, {99, 100, GREY}, {101, 100, GREY}}},
        {"outlined rect, corners included",
         [] {
             // The edges lie on 10 and 50 exactly, so the neighbours at 9, 11 and 51 must show
             // plain background.
             ji().ji_DrawSet2(1, "HighSolidFill");
             ji().ji_DrawRect(10, 10, 50, 50, "d");
         },
         false,
         {{10, 10, RED}, {50, 10, RED}, {10, 50, RED}, {50, 50, RED}, {30, 10, RED}, {11, 30, GREY}, {9, 30, GREY},
          {30, 51, GREY}}},
        {"filled rect", [] { ji().ji_DrawRect(10, 10, 50, 50, "d"); }, false, {{10, 10, RED}, {51, 51, GREY}}},
        {"dot", [] { ji().ji_DrawDot(77, 77, "d"); }, false, {{77, 77, RED}, {78, 77, GREY}}},
    };
    for (const Case& c : cases) {
        ji().ji_DrawSet2(0, "HighSolidFill");
        ji().ji_DrawClear("d");
        // Red is set for each case, so red and grey are the only unblended colours the count has
        // to know.
        highColour(255, 0, 0);
        c.draw();
        const QImage image = picture("d");
        expectPixels(image, c.exact, c.what);
        // A smooth shape needs at least one blended pixel, and a straight one may have none in the
        // whole view.
        if (c.smooth) EXPECT_GT(blendedPixels(image, RED), 0) << c.what << ": jagged";
        else EXPECT_EQ(blendedPixels(image, RED), 0) << c.what << ": blurred";
    }
}

TEST_F(DrawingTest, AFreshViewDrawsTextInBlackOnGrey) {
    // No colour or font is set first, so this checks what a new view starts with.
    ji().ji_DrawText(20, 100, "MMMM", "d");
    QImage image = picture("d");
    QRect box = inked(image);
    ASSERT_FALSE(box.isEmpty());
    // The text stands on its baseline, right of its start.
    EXPECT_GE(box.left(), 20);
    // The baseline is at 100 and M has no descender, so the ink may reach just past that row but
    // no further.
    EXPECT_LE(box.bottom(), 101);
    EXPECT_GE(box.top(), 70);
    // Text edges are blended, so no fixed point is sure to be black. The darkest grey value in the
    // box is used instead, and below 40 counts as black ink.
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    EXPECT_LT(darkest, 40);
    expectPixels(image, {{5, 5, GREY}, {190, 190, GREY}}, "background");
}

// ---- colours, patterns and alpha

TEST_F(DrawingTest, ColoursAreLimitedAndApplyToLaterEntries) {
    highColour(300, -5, 0);  // limited to (255, 0, 0)
    ji().ji_DrawRect(0, 0, 9, 9, "d");
    highColour(0, 0, 255);
    ji().ji_DrawRect(20, 0, 29, 9, "d");
    // The option word is recognised inside a longer text. The new background also fills the gap
    // between the rects, while each rect keeps the colour that was set when it was drawn.
    ji().ji_WindowSet2("please set the BGColor", 0, 255, 0, "d");
    expectPixels(picture("d"), {{5, 5, RED}, {25, 5, BLUE}, {100, 100, GREEN}, {15, 5, GREEN}}, "colours");
}

TEST_F(DrawingTest, PatternsMixHighAndLowColourAlignedToTheView) {
    highColour(255, 0, 0);
    lowColour(0, 0, 255);
    // Rows and columns count from the view's corner, not the rect's. At (3, 3) row 3 is 0x55, or
    // 01010101, whose fourth bit is set, so the pixel is high; at (40, 3) the column is 40 % 8 = 0
    // and the bit is clear, so it is low.
    struct Case {
        const char* pattern;
        int outline;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"LowSolidFill", 0, {{10, 10, BLUE}, {33, 34, BLUE}}},
        // Rows 0xAA, 0x55 ...: the leftmost pixel is the highest bit.
        {"CheckeredFill", 0, {{8, 8, RED}, {9, 8, BLUE}, {8, 9, BLUE}, {9, 9, RED}, {3, 3, RED}, {40, 3, BLUE}}},
        // "255000" repeated: solid and empty rows, every 8 rows again.
        {"255000255000255000255000", 0, {{5, 8, RED}, {5, 9, BLUE}, {30, 16, RED}, {30, 17, BLUE}}},
        // Missing digits make empty rows: rows 1 to 7 are low.
        {"255", 0, {{5, 8, RED}, {5, 9, BLUE}, {5, 15, BLUE}, {5, 16, RED}}},
        // Outlined with a pattern: the edge is patterned, the inside untouched.
        {"CheckeredFill", 1, {{3, 8, BLUE}, {3, 9, RED}, {20, 20, GREY}}},
    };
    for (const Case& c : cases) {
        ji().ji_DrawClear("d");
        // One call sets both outline and pattern, so nothing of the case before remains in effect.
        ji().ji_DrawSet2(c.outline, c.pattern);
        ji().ji_DrawRect(3, 3, 50, 50, "d");
        expectPixels(picture("d"), c.pixels, c.pattern);
    }
}

TEST_F(DrawingTest, AlphaBlendsLaterColoursOnlyAndFlushKeepsThem) {
    highColour(255, 0, 0);
    ji().ji_DrawRect(0, 0, 199, 19, "d");  // opaque red
    ji().ji_DrawSet3("Alpha", 128);
    // An alpha setting acts only through the next colour setting, which is why this rect is not
    // blended.
    ji().ji_DrawRect(0, 20, 199, 39, "d");  // the red entry was set before: still opaque
    highColour(0, 0, 255);
    ji().ji_DrawRect(0, 40, 199, 59, "d");   // half blue over grey
    ji().ji_DrawRect(0, 10, 99, 29, "d");    // half blue over red
    // If this were taken as an alpha of 0, the next blue rect would leave the red below unchanged.
    ji().ji_DrawSet3("something else", 0);   // ignored
    highColour(0, 0, 255);
    ji().ji_DrawRect(100, 10, 199, 15, "d");  // still half blue
    // At alpha 128 the blue counts 128/255 and what is below 127/255. Over grey, 216 * 127/255 is
    // about 108 and blue comes to 128 + 108 = 236; over red, 255 * 127/255 = 127 remains beside a
    // blue of 128.
    const QColor overGrey(108, 108, 236), overRed(127, 0, 128);
    expectPixels(picture("d"),
                 {{150, 5, RED}, {150, 25, RED}, {150, 50, overGrey}, {50, 15, overRed}, {50, 25, overRed},
                  {150, 12, overRed}},
                 "alpha", 2);

    // An opaque colour setting switches to copying: the half blue high
    // colour is then drawn opaque.
    ji().ji_DrawSet3("alpha", 255);
    lowColour(0, 255, 0);
    ji().ji_DrawRect(0, 100, 199, 119, "d");
    expectPixels(picture("d"), {{150, 110, BLUE}}, "copy mode", 0);

    // A flush keeps the colours in effect, with the alpha of now.
    ji().ji_DrawSet3("alpha", 300);  // limited to 255
    ji().ji_DrawClear("d");
    // No colour is set after the clear, so the blue must come from the state the clear kept. The
    // grey at (150, 50) shows that the old rects are gone.
    ji().ji_DrawRect(0, 0, 9, 9, "d");
    expectPixels(picture("d"), {{5, 5, BLUE}, {150, 50, GREY}}, "after the flush");
}

TEST_F(DrawingTest, UnknownColourOptionStopsTheProgram) {
    // EXPECT_EXIT runs the statement in a child process, so the stop does not end the test run.
    // Both the exit code and the text on standard error have to match.
    EXPECT_EXIT(ji().ji_WindowSet2("PenColor", 1, 2, 3, "d"), testing::ExitedWithCode(255), "Unknown option");
    EXPECT_EXIT(ji().ji_DrawLine(0, 0, 1, 1, "nowhere"), testing::ExitedWithCode(255),
                "\"nowhere\" is not of type VIEW");
    EXPECT_EXIT(ji().ji_DrawClear("nowhere"), testing::ExitedWithCode(255), "\"nowhere\" is not of type VIEW");
}

// ---- fonts

TEST_F(DrawingTest, FontsChangeByFamilyStyleAndSizeAndSurviveAFlush) {
    const std::string families = ji().ji_DrawGet3("FontFamily");
    // The bar after the name keeps "DejaVu Sans Mono" from matching. The rest of the test needs
    // this family, so it ends here if the font is not installed.
    ASSERT_NE(families.find("DejaVu Sans|"), std::string::npos) << families;
    const std::string styles = ji().ji_DrawGet3("DejaVu Sans");
    EXPECT_NE(styles.find("Bold|"), std::string::npos) << styles;
    EXPECT_EQ(std::string(ji().ji_DrawGet3("No Such Family")), "");

    // The option may stand anywhere in the text, as "get Text-Width" below shows; one that names
    // neither measure gives 0.
    auto height = [] { return ji().ji_DrawGet2("Max-Text-Height", "d"); };
    auto width = [](const char* text) { return ji().ji_DrawGet1("get Text-Width", text, "d"); };
    EXPECT_EQ(width(""), 0);
    EXPECT_EQ(ji().ji_DrawGet2("Text-Colour", "d"), 0);
    EXPECT_GT(height(), 0);
    // Both words contained: the height wins.
    EXPECT_EQ(ji().ji_DrawGet1("Text-Width Max-Text-Height", "MM", "d"), height());

    // Blanks around the family, style and size are ignored.
    ji().ji_DrawSet1(" DejaVu Sans , Bold , 20 ", "d");
    const double h20 = height(), w20 = width("MMMM");
    EXPECT_NEAR(width("MM") * 2, w20, 1);
    ji().ji_DrawSet1("DejaVu Sans,Bold,40", "d");
    // Twice the size doubles the measures only roughly, because font metrics may be rounded, so
    // the ratio gets a margin.
    EXPECT_NEAR(height() / h20, 2.0, 0.15);
    EXPECT_NEAR(width("MMMM") / w20, 2.0, 0.15);
    ji().ji_DrawSet1("DejaVu Sans,Book,40", "d");
    // w20 was measured in bold, so twice that is the bold width at 40; Book must come out
    // narrower.
    EXPECT_LT(width("MMMM"), w20 * 2 - 1) << "the bold style is gone";

    // Rejected parts change nothing.
    const double h40 = height(), w40 = width("MMMM");
    for (const char* font : {"No Such Family,Bold,10", ",Bold,10", "DejaVu Sans", "", "DejaVu Sans,,10",
                             "DejaVu Sans,Book,-3", "DejaVu Sans,No Such Style,10", "DejaVu Sans,Book,abc"}) {
        // The known font is set again before each bad one, so a part wrongly taken over from one
        // string cannot affect the check of the next.
        ji().ji_DrawSet1("DejaVu Sans,Book,40", "d");
        ji().ji_DrawSet1(font, "d");
        // The comparison is exact: for "No Such Family,Bold,10" the valid style and size must not
        // be applied either.
        EXPECT_EQ(height(), h40) << font;
        EXPECT_EQ(width("MMMM"), w40) << font;
    }

    // The drawn text uses the font; a flush keeps it.
    ji().ji_DrawClear("d");
    // No font is set after the clear, so the size of 40 must have survived it. The ink width may
    // differ a little from the measured width, which includes the space at the sides of the
    // letters.
    ji().ji_DrawText(10, 100, "MMMM", "d");
    QRect big = inked(picture("d"));
    EXPECT_NEAR(big.width(), w40, 6);
    EXPECT_GT(big.height(), 25);
    ji().ji_DrawSet1("DejaVu Sans,Book,10", "d");
    ji().ji_DrawText(10, 150, "MMMM", "d");
    // Only the rows from 110 down are examined. The large text stands on 100 and its letters do
    // not descend, so just the new text is in the cut.
    QRect small = inked(picture("d").copy(0, 110, 200, 90));
    EXPECT_LT(small.width(), big.width() / 3);
}

// The desktop's family of a kind, as fontconfig chooses it (empty without fc-match).
std::string desktopFamily(const char* kind) {
    // The kind goes into a shell command as it stands, so it must be a plain word. The format
    // prints only the first family name, without a line end, and the redirection hides the shell's
    // message if fc-match does not exist.
    std::string command = std::string("fc-match -f '%{family[0]}' ") + kind + " 2>/dev/null";
    std::string family;
    // If the command cannot be started or prints nothing, the name stays empty and the caller
    // skips its comparison.
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, out)) family += buffer;
        pclose(out);
    }
    return family;
}

TEST_F(DrawingTest, GenericFamiliesSelectTheDesktopsFontOfTheirKind) {
    // The option is spelled in lower case here and still has to work.
    const QStringList families = QString::fromUtf8(ji().ji_DrawGet3("fontfamily")).split('|');
    struct Case {
        const char* name;
        const char* kind;  // fontconfig's name of it
        bool fixedPitch;
    } cases[] = {{"Monospace", "monospace", true}, {"Sans", "sans-serif", false}, {"Serif", "serif", false}};
    auto width = [](const char* text) { return ji().ji_DrawGet1("Text-Width", text, "d"); };
    for (const Case& c : cases) {
        EXPECT_TRUE(families.contains(c.name)) << c.name << " is not listed";
        // Entries end with a bar, so a plain split would add an empty style at the end.
        const QStringList styles = QString::fromUtf8(ji().ji_DrawGet3(c.name)).split('|', Qt::SkipEmptyParts);
        ASSERT_FALSE(styles.isEmpty()) << c.name << " has no styles";
        const QString style = styles.contains("Book") ? "Book" : styles.first();
        // Size 10 is set first so that success shows: if the generic name were rejected, the text
        // height would stay far below the 25 asked for next.
        ji().ji_DrawSet1("DejaVu Sans,Book,10", "d");
        ji().ji_DrawSet1((std::string(c.name) + ", " + style.toStdString() + ", 30").c_str(), "d");
        // The size is applied only after family and style are accepted.
        EXPECT_GT(ji().ji_DrawGet2("Max-Text-Height", "d"), 25) << c.name;
        // i and M are equally wide only in a fixed-pitch font, so equal widths must occur for
        // Monospace and for neither of the others.
        EXPECT_EQ(width("iiii") == width("MMMM"), c.fixedPitch) << c.name;
        // The texts are as wide as in the desktop's font of the kind.
        const std::string desktop = desktopFamily(c.kind);
        if (desktop.empty()) continue;
        // The comparison font starts from the application's font and takes 30 as a pixel size, the
        // unit the size in the font string is expected to have.
        QFont expected = QApplication::font();
        expected.setFamily(QString::fromStdString(desktop));
        expected.setStyleName(style);
        expected.setPixelSize(30);
        EXPECT_DOUBLE_EQ(width("Hamburgefonts"), QFontMetricsF(expected).horizontalAdvance("Hamburgefonts"))
            << c.name << " is not " << desktop;
    }
    // A generic name is no family a program must spell exactly.
    ji().ji_DrawSet1("DejaVu Sans,Book,10", "d");
    // A lower-case name must be accepted as well; had it been rejected, the proportional DejaVu
    // Sans would remain and the widths would differ.
    ji().ji_DrawSet1("monospace, Book, 30", "d");
    EXPECT_EQ(width("iiii"), width("MMMM"));
}

TEST_F(DrawingTest, HugeFontSizesAreLimited) {
    ji().ji_DrawSet1("DejaVu Sans,Book,1e300", "d");
    double h = ji().ji_DrawGet2("Max-Text-Height", "d");
    // The lower bound shows that the size was cut down to a large value rather than rejected,
    // which would have left the small default font.
    EXPECT_GT(h, 500);
    EXPECT_LT(h, 2000);
    ji().ji_DrawText(0, 100, "M", "d");
    // The picture is not examined; painting a letter of this size only has to come to an end.
    picture("d");
}

// ---- images and SVG

class ImageTest : public DrawingTest {
protected:
    static void SetUpTestSuite() {
        // The files are made once for the whole suite. The directory comes first because path()
        // and write() build on it.
        s_dir = new QTemporaryDir;
        // The checks below rely on this picture being 20 x 10 with a red left and a blue right
        // half.
        saveHalvesImage(path("halves.png"));
        QImage green(20, 10, QImage::Format_RGB32);
        green.fill(GREEN);
        green.save(path("green.jpg"), "JPEG", 100);
        // Half transparent: blends with what is below.
        QImage glass(10, 10, QImage::Format_ARGB32);
        glass.fill(QColor(0, 0, 255, 128));
        glass.save(path("glass.png"));
        write("text.png", "this is not an image\n");
        write("empty.png", "");
        QFile png(path("halves.png"));
        png.open(QIODevice::ReadOnly);
        // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep a valid
        // start but no complete pixel data.
        write("truncated.png", png.read(40));
        // 100 x 50: red left half, blue right half.
        write("halves.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50' viewBox='0 0 100 50'>"
              "<rect x='0' y='0' width='50' height='50' fill='#ff0000'/>"
              "<rect x='50' y='0' width='50' height='50' fill='#0000ff'/></svg>");
        // Ends inside a tag, so it is not well-formed XML.
        write("broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect");
        // A directory with an image's name must be refused like a missing file.
        QDir().mkpath(path("folder.png"));
    }
    static void TearDownTestSuite() { delete s_dir; }

    static QString path(const char* name) { return s_dir->filePath(name); }
    static std::string file(const char* name) { return path(name).toStdString(); }
    static void write(const char* name, const QByteArray& data) {
        // The QFile closes when it goes out of scope, so the data is on disk when write() returns.
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    // The path string is a temporary that lasts until the call returns, so the pointer from
    // c_str() holds for as long as the call runs. The number of coordinates chooses between the
    // two overloads.
    static int image(double x, double y, const char* name, const char* view = "d") {
        return ji().ji_CreateImage(x, y, file(name).c_str(), view);
    }
    static int image(double x1, double y1, double x2, double y2, const char* name, const char* view = "d") {
        return ji().ji_CreateImage2(x1, y1, x2, y2, file(name).c_str(), view);
    }
    static int svg(double x1, double y1, double x2, double y2, const char* name, const char* view = "d") {
        return ji().ji_CreateSVG(x1, y1, x2, y2, file(name).c_str(), view);
    }

    // Static because each test gets its own fixture object while the files are shared by all of
    // them.
    static QTemporaryDir* s_dir;
};

QTemporaryDir* ImageTest::s_dir = nullptr;

TEST_F(ImageTest, BadFilesGiveTheirCodesAndDrawNothing) {
    // Code 1 stands for a file that cannot be read and 3 for one that was read but holds no usable
    // picture.
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"missing.png", 1}, {"folder.png", 1}, {"text.png", 3}, {"empty.png", 3}, {"truncated.png", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image(0, 0, c.name), c.code) << c.name;
        EXPECT_EQ(image(0, 0, 50, 50, c.name), c.code) << c.name;
        // The file comes first: a wrong view name is not looked at.
        EXPECT_EQ(image(0, 0, c.name, "nowhere"), c.code) << c.name;
    }
    for (const Case& c : {Case{"missing.svg", 1}, Case{"broken.svg", 3}, Case{"text.png", 3}, Case{"empty.png", 3}}) {
        EXPECT_EQ(svg(0, 0, 50, 50, c.name), c.code) << c.name;
        EXPECT_EQ(svg(0, 0, 50, 50, c.name, "nowhere"), c.code) << c.name;
    }
    if (geteuid() != 0) {  // root reads any file
        write("locked.png", "x");
        QFile::setPermissions(path("locked.png"), QFileDevice::Permissions());
        EXPECT_EQ(image(0, 0, "locked.png"), 1);
    }
    // One check after all the failures is enough, since anything drawn by one of them would still
    // be in the picture.
    EXPECT_EQ(inked(picture("d")), QRect());
    // With a readable image the view name is looked at, and a wrong one stops the program instead
    // of giving a code.
    EXPECT_EXIT(image(0, 0, "halves.png", "nowhere"), testing::ExitedWithCode(255), "\"nowhere\" is not of type VIEW");
}

TEST_F(ImageTest, ImagesDrawAtAPointOrScaledWithTheAspectRule) {
    EXPECT_EQ(image(10, 10, "halves.png"), 0);
    // Scaled to 40 x 20.
    EXPECT_EQ(image(50, 10, 89, 29, "halves.png"), 0);
    // y2 = -1: 40 wide, so 19 * 40 / 20 high, the aspect kept (bounds 19 x 9).
    EXPECT_EQ(image(100, 10, 139, -1, "halves.png"), 0);
    // x2 = -1: 19 high, so about 40 wide.
    EXPECT_EQ(image(150, 10, -1, 29, "halves.png"), 0);
    // Both -1: its own bounds, at the view's origin whatever the corner given.
    EXPECT_EQ(image(10, 60, -1, -1, "halves.png"), 0);
    EXPECT_EQ(image(50, 60, "green.jpg"), 0);
    // The points keep clear of the borders and of the line between the halves, where scaling may
    // mix colours. The tolerance of 3 allows for JPEG's small losses in the green image.
    expectPixels(picture("d"),
                 {
                     {11, 11, RED}, {28, 18, BLUE}, {30, 15, GREY}, {15, 21, GREY},   // at a point
                     {52, 12, RED}, {86, 27, BLUE}, {91, 20, GREY}, {70, 31, GREY},   // scaled
                     {102, 12, RED}, {137, 26, BLUE}, {120, 31, GREY},                // y2 = -1
                     {152, 12, RED}, {187, 27, BLUE}, {193, 20, GREY},                // x2 = -1
                     {1, 1, RED}, {18, 8, BLUE}, {21, 5, GREY}, {11, 61, GREY},       // own bounds
                     {55, 65, GREEN}, {71, 65, GREY},
                 },
                 "images", 3);
}

TEST_F(ImageTest, TransparentImagesBlend) {
    highColour(255, 0, 0);
    ji().ji_DrawRect(0, 0, 49, 49, "d");
    EXPECT_EQ(image(0, 0, "glass.png"), 0);
    // The 10 x 10 picture is stretched to 20 x 10 here, so blending is checked on the scaled path
    // as well as at a point.
    EXPECT_EQ(image(20, 0, 39, 9, "glass.png"), 0);
    const QColor blended(127, 0, 128);
    expectPixels(picture("d"), {{5, 5, blended}, {30, 5, blended}, {45, 5, RED}}, "glass", 3);
}

TEST_F(ImageTest, SvgIsRenderedIntoItsRectangle) {
    EXPECT_EQ(svg(0, 0, 99, 49, "halves.svg"), 0);
    // y2 = -1: 60 wide, so 30 high.
    EXPECT_EQ(svg(0, 100, 59, -1, "halves.svg"), 0);
    // The halves meet at x = 50 in the first picture and x = 30 in the second, and the points stay
    // off both lines. The grey ones lie just beyond each rectangle.
    expectPixels(picture("d"),
                 {{2, 2, RED}, {47, 47, RED}, {52, 2, BLUE}, {97, 47, BLUE}, {101, 25, GREY}, {50, 51, GREY},
                  {2, 102, RED}, {57, 127, BLUE}, {30, 133, GREY}, {62, 110, GREY}},
                 "svg", 3);
}

// ---- hostile numbers

TEST_F(DrawingTest, FarCoordinatesAndNegativeSizesDrawWhatTheyCanAndNeverCrash) {
    // In C++ the result of converting NaN or a number beyond the target's range to an integer is
    // undefined, so these values probe each place where coordinates are turned into pixels.
    const double nan = std::nan(""), huge = 1e300;
    ji().ji_DrawLine(-huge, nan, huge, huge, "d");
    ji().ji_DrawRect(-huge, -huge, huge, 9, "d");  // the top ten rows
    ji().ji_DrawCircle(100, 100, -30, "d");         // no circle
    ji().ji_DrawEllipse(100, 100, 20, -5, "d");
    ji().ji_DrawCircle(huge, huge, huge, "d");
    ji().ji_DrawEllipse(nan, nan, nan, nan, "d");
    ji().ji_DrawCurve(nan, huge, -huge, 0, huge, nan, 0, -huge, "d");
    ji().ji_DrawText(huge, -huge, "far", "d");
    ji().ji_DrawDot(-huge, huge, "d");
    // The channels are limited to 255 and 0, which makes this red.
    ji().ji_WindowSet2("HighColor", 1 << 30, -(1 << 30), 0, "d");
    // An ordinary rect at the end shows that the entries before it did not stop the rest of the
    // list from being drawn.
    ji().ji_DrawRect(150, 150, 160, 160, "d");
    expectPixels(picture("d"), {{100, 5, BLACK}, {100, 100, GREY}, {120, 100, GREY}, {155, 155, RED}}, "far");
}

// ---- the picture stays

TEST_F(DrawingTest, ThePictureIsTheSameAfterResizingAndHiding) {
    highColour(255, 0, 0);
    ji().ji_DrawRect(10, 10, 60, 60, "d");
    ji().ji_DrawSet2(1, "HighSolidFill");
    ji().ji_DrawCircle(150, 150, 20, "d");
    ji().ji_DrawText(20, 190, "Kept", "d");
    const std::vector<Pixel> kept = {{30, 30, RED}, {150, 150, GREY}, {5, 5, GREY}, {65, 65, GREY}};
    // The screen follows the drawing calls with some delay, so the reference shot is taken only
    // once the rect has appeared.
    ASSERT_TRUE(waitHere([&] { return near(onScreen("d").pixelColor(30, 30), RED, 0); }));
    const QImage before = onScreen("d");
    expectPixels(before, kept, "before");

    // Shrinking to 80 cuts off the circle and the text, so after growing back they can show only
    // if the view paints them again.
    ji().ji_WindowSet3("d", "ResizeTo", 80, 80);
    ji().ji_WindowSet3("d", "ResizeTo", 200, 200);
    // The whole image is compared, so each pixel must return, not just the chosen points.
    ASSERT_TRUE(waitHere([&] { return onScreen("d") == before; })) << "not repainted the same after a resize";

    onGui([] { widgetNamed("d")->window()->hide(); });
    onGui([] { widgetNamed("d")->window()->show(); });
    ASSERT_TRUE(waitHere([&] { return onScreen("d") == before; })) << "not repainted the same after hide and show";

    // Covered by another window and uncovered.
    open(0, 0, 100, 100, "cover");
    // The covering window lies over the red rect; once it has closed, the uncovered part must look
    // as before.
    ji().ji_CloseWindow("cover");
    ASSERT_TRUE(waitHere([&] { return onScreen("d") == before; }));
    expectPixels(picture("d"), kept, "replayed");
}

TEST_F(DrawingTest, DrawingReachesTheScreenWithoutWaitingForTheGuiThread) {
    // The GUI thread is kept busy while the program draws.
    std::atomic<bool> busy{false}, release{false};
    // Called from another thread, invokeMethod only queues the function and returns. It then holds
    // the GUI thread until release is set, and since it refers to locals of this test, release has
    // to be set before the test ends.
    QMetaObject::invokeMethod(qApp, [&] {
        busy = true;
        waitHere([&] { return release.load(); });
    });
    // Without this wait the drawing could be over before the GUI thread became busy.
    ASSERT_TRUE(waitHere([&] { return busy.load(); }));
    ji().ji_WindowSet2("HighColor", 0, 0, 255, "d");
    for (int i = 0; i < 2000; ++i) ji().ji_DrawLine(0, i % 200, 199, i % 200, "d");
    ji().ji_DrawText(10, 100, "not waiting", "d");
    // The clear drops the 2000 lines and the text, so (150, 100), which a line had crossed, must
    // end up grey.
    ji().ji_DrawClear("d");
    ji().ji_DrawRect(0, 0, 99, 99, "d");
    ji().ji_DrawDot(150, 150, "d");
    // Nothing else sets release, so reaching this line is what counts: a drawing call that waited
    // for the GUI thread would hang above.
    const bool drewWhileBusy = !release.load();
    release = true;
    EXPECT_TRUE(drewWhileBusy);
    // One repaint brings it all.
    EXPECT_TRUE(waitHere([&] {
        // The three points are read from a single shot, so they must all be right at the same
        // moment.
        QImage shown = onScreen("d");
        return near(shown.pixelColor(50, 50), BLUE, 0) && near(shown.pixelColor(150, 150), BLUE, 0) &&
               near(shown.pixelColor(150, 100), GREY, 0);
    }));
}

TEST_F(DrawingTest, ALongListReachesTheScreenWhole) {
    // More than one repaint can draw at once: the colours set early must
    // hold for the entries drawn late, and the last entry must show.
    highColour(0, 0, 255);
    ji().ji_DrawSet2(0, "CheckeredFill");
    // i % 150 repeats the same 150 lines, which gives a list of 10000 entries whose final picture
    // is still known.
    for (int i = 0; i < 10000; ++i) ji().ji_DrawLine(0, i % 150, 199, 150 - i % 150, "d");
    ji().ji_DrawSet2(0, "HighSolidFill");
    highColour(255, 0, 0);
    // No line goes below row 150, so red in this corner can come only from the last entry.
    ji().ji_DrawRect(190, 190, 199, 199, "d");
    // Entries are drawn in order, so once the last one is visible the ones before it are on the
    // screen too.
    EXPECT_TRUE(waitHere([&] { return near(onScreen("d").pixelColor(195, 195), RED, 0); }));
    // The lines start at (0, 0) to (0, 149), checkered blue and grey (the low colour).
    QImage shown = onScreen("d");
    // In column 0 an even row of the pattern is high and an odd row low, so rows 20 and 148 are
    // blue and rows 21 and 149 grey.
    expectPixels(shown, {{0, 20, BLUE}, {0, 21, GREY}, {0, 148, BLUE}, {0, 149, GREY}}, "lines");
    EXPECT_EQ(shown, picture("d")) << "the screen and a full replay differ";
}

TEST_F(DrawingTest, DrawnTextsAreLocalised) {
    QTemporaryDir dir;
    QFile po(dir.filePath("de.po"));
    po.open(QIODevice::WriteOnly);
    po.write("msgid \"Canvas word\"\nmsgstr \"W\"\n");
    // Closing writes out the buffered text, which has to be in the file before ji_SetLocalize2
    // reads it.
    po.close();
    ji().ji_DrawText(10, 50, "Canvas word", "d");
    // Measured before the translation is loaded, as the width of the untranslated text.
    const int original = inked(picture("d")).width();
    ji().ji_DrawClear("d");
    ji().ji_SetLocalize2(dir.filePath("de.po").toUtf8().constData());
    ji().ji_DrawText(10, 50, "Canvas word", "d");
    const int translated = inked(picture("d")).width();
    // Checked separately because an empty picture would also satisfy the comparison below.
    EXPECT_GT(translated, 0);
    // One letter in place of eleven characters must take less than a third of the width.
    EXPECT_LT(translated * 3, original);
}

}  // namespace
