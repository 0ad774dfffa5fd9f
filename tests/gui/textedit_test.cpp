// The text editor: the colours of words and characters as the highlighter
// lays them on the text (and as they reach the screen), what an edit in a
// long text recolours, the rectangle after the scroll-bar code and the font.
#include <QFontInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"

namespace {

// Drives editors through the ji_ calls and then inspects the Qt widgets on the GUI thread to see
// what came of them. The fixture opens window "w" with editor "ed" before each test, and tests
// that need other scroll-bar codes or word lists of their own create more editors in that window.
// Colours are mostly read from the format ranges in the text layouts, with the palette's text
// colour as fallback; one test looks at pixels instead. Order matters: a word added to a list
// shows only at the next colouring, so lists are usually filled before the text is added.
const QColor BLACK(0, 0, 0), BLUE(0, 0, 255), RED(255, 0, 0), GREEN(0, 200, 0), GREY(185, 185, 185),
    MAGENTA(200, 0, 255);

// Null when the widget is missing or is no QPlainTextEdit. The helpers below use the result
// unchecked, so an id must name an existing editor.
QPlainTextEdit* editorNamed(const char* id) { return qobject_cast<QPlainTextEdit*>(widgetNamed(id)); }

// The colour shown at a position of the text: the colouring's format there,
// else the editor's text colour. GUI thread.
QColor colourAt(QPlainTextEdit* editor, int position) {
    // Format ranges count from the start of their block, so the document position is made relative
    // first: in "ab\ncd" position 4 lies in the block starting at 3 and becomes 1.
    const QTextBlock block = editor->document()->findBlock(position);
    const int at = position - block.position();
    // A QSyntaxHighlighter leaves its formats in the block's layout and not in the document's
    // character formats, so a text cursor's charFormat() would not show them. Ranges are
    // half-open, and one without a foreground is passed over.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (at >= range.start && at < range.start + range.length && range.format.hasProperty(QTextFormat::ForegroundBrush)) {
            return range.format.foreground().color();
        }
    }
    return editor->palette().color(QPalette::Text);
}

// The colour of every character of the first line, as a string of letters
// (b blue, r red, g green, y grey, m magenta, k black, ? other).
std::string colourCodes(const char* id) {
    return onGui([id] {
        QPlainTextEdit* editor = editorNamed(id);
        std::string codes;
        // length() counts the block's separator too: "PRINT x" has length 8 and gives 7 letters.
        const int n = editor->document()->firstBlock().length() - 1;
        for (int i = 0; i < n; ++i) {
            const QColor c = colourAt(editor, i);
            // Colours must match exactly; a list whose colour was changed to something else shows
            // as '?'.
            codes += c == BLUE ? 'b' : c == RED ? 'r' : c == GREEN ? 'g' : c == GREY ? 'y' : c == MAGENTA ? 'm' : c == BLACK ? 'k' : '?';
        }
        return codes;
    });
}

// A running count of coloured blocks, kept as a property on the highlighter, which is found as a
// child of the document. Only the difference between two readings says how much an edit
// recoloured.
qlonglong coloured(const char* id) {
    return onGui([id] {
        return editorNamed(id)->document()->findChild<QSyntaxHighlighter*>()->property("blocksColoured").toLongLong();
    });
}

class TextEditTest : public GuiTest {
protected:
    void SetUp() override {
        open(100, 100, 500, 400, "w");
        ji().ji_TextEdit(10, 10, 390, 290, "ed", 1, "w");
    }
    void colour(const char* option, const char* word) { ji().ji_TextColor1("ed", option, word); }
};

}  // namespace

TEST_F(TextEditTest, WordsAndCharactersTakeTheirListsColours) {
    // Each letter of the expected string stands for one character of the text. In "a$ x1 a$b" the
    // last three stay black because a$b is a single word, so the listed a$ inside it does not
    // count.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> words;  // option, word
        bool caseSensitive;
        const char* text;
        const char* colours;
    } cases[] = {
        {"a word of list 1, any case", {{"Color1", "print"}}, false, "PRINT x", "bbbbbkk"},
        {"with case: only the exact word", {{"Color1", "print"}}, true, "PRINT print", "kkkkkkbbbbb"},
        {"list 2 wins over list 1", {{"Color1", "goto"}, {"Color2", "goto"}}, false, "goto", "rrrr"},
        {"list 2 wins, whatever the order added", {{"color2", "goto"}, {"color1", "goto"}}, false, "goto", "rrrr"},
        {"list 3 over 1, 1 over 4", {{"Color4", "a"}, {"Color1", "a"}, {"Color1", "b"}, {"Color3", "b"}}, false, "a b", "bkg"},
        {"after a digit a word begins, after a letter not", {{"Color1", "print"}}, false, "abc1print xprint",
         "kkkkbbbbbkkkkkkk"},
        {"digits and $ belong to words", {{"Color2", "a$"}, {"Color3", "x1"}}, false, "a$ x1 a$b", "rrkggkkkk"},
        {"characters, and words over them", {{"char-color", "("}, {"char-color", ")"}, {"Color1", "print"}}, false,
         "(print)(a)", "mbbbbbmmkm"},
        {"a character list entry is the first character", {{"char-color", "+-"}}, false, "a+b-c", "kmkkk"},
        {"a longer word does not match its start", {{"Color1", "for"}}, false, "format for", "kkkkkkkbbb"},
        {"words outside ASCII never match", {{"Color1", "für"}}, false, "für", "kkk"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new editor for each case, since words added to a list would otherwise carry over into
        // the next case.
        const std::string id = "ed" + std::to_string(++n);
        ji().ji_TextEdit(10, 10, 390, 290, id.c_str(), 0, "w");
        ji().ji_TextSet2(id.c_str(), "color-case-sensitive", c.caseSensitive);
        for (auto [option, word] : c.words) ji().ji_TextColor1(id.c_str(), option, word);
        // The text comes last because adding it is the edit that applies the case setting and the
        // lists.
        ji().ji_TextAdd(id.c_str(), c.text);
        EXPECT_EQ(colourCodes(id.c_str()), c.colours) << c.name;
    }
}

TEST_F(TextEditTest, ListsColourTheNextEditAndColoursRecolourAtOnce) {
    ji().ji_TextAdd("ed", "foo bar");
    colour("Color1", "foo");
    EXPECT_EQ(colourCodes("ed"), "kkkkkkk");  // the list waits for the next colouring
    // Setting a colour recolours the existing text, which also brings in the word "foo" that was
    // still waiting. Option names are accepted in either case.
    ji().ji_TextColor2("ed", "color1", 10, 20, 30);
    EXPECT_EQ(onGui([] { return colourAt(editorNamed("ed"), 0); }), QColor(10, 20, 30));

    // Components are bytes: 266 is 10 and -1 is 255.
    ji().ji_TextColor2("ed", "Color1", 266, -1, 0);
    EXPECT_EQ(onGui([] { return colourAt(editorNamed("ed"), 2); }), QColor(10, 255, 0));

    // Position 5 below is in "bar", which no list holds, so it shows the new text colour, while
    // "foo" keeps its list's colour.
    ji().ji_TextColor2("ed", "textcolor", 1, 2, 3);
    ji().ji_TextColor2("ed", "bgcolor", 40, 50, 60);
    onGui([] {
        QPlainTextEdit* editor = editorNamed("ed");
        EXPECT_EQ(colourAt(editor, 5), QColor(1, 2, 3));
        EXPECT_EQ(colourAt(editor, 0), QColor(10, 255, 0));
        EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(40, 50, 60));
    });
    EXPECT_EQ(ji().ji_TextGet2("ed", "haschanged"), 1);  // from the ADD only
    // Clears the flag first, so that a 1 afterwards could only come from the colour change.
    ji().ji_TextSet2("ed", "changed", 0);
    ji().ji_TextColor2("ed", "char-color", 1, 1, 1);
    EXPECT_EQ(ji().ji_TextGet2("ed", "haschanged"), 0);  // colouring changes no text
}

TEST_F(TextEditTest, TheColoursReachTheScreen) {
    colour("Color1", "print");
    ji().ji_TextAdd("ed", "print\nplain");
    onGui([] {
        QPlainTextEdit* editor = editorNamed("ed");
        // The grabbed image and cursorRect() both use viewport coordinates, so a rectangle's top
        // serves as an image row. This needs one image pixel per logical pixel.
        const QImage image = editor->viewport()->grab().toImage();
        const QRect first = editor->cursorRect(QTextCursor(editor->document()->firstBlock()));
        const QRect second = editor->cursorRect(QTextCursor(editor->document()->lastBlock()));
        auto count = [&](int top, int height, auto test) {
            int n = 0;
            for (int y = top; y < top + height; ++y) {
                for (int x = 0; x < 80; ++x) n += test(image.pixelColor(x, y));
            }
            return n;
        };
        // The limits are loose because smoothed glyph edges blend with the background; only pixels
        // near the full colour count.
        auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
        auto dark = [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
        EXPECT_GT(count(first.top(), first.height(), blue), 10);
        // The first line holds nothing but the listed word, so a dark pixel there would mean part
        // of it was drawn in the text colour.
        EXPECT_EQ(count(first.top(), first.height(), dark), 0);
        EXPECT_EQ(count(second.top(), second.height(), blue), 0);
        EXPECT_GT(count(second.top(), second.height(), dark), 10);
    });
}

TEST_F(TextEditTest, AnEditInALongTextRecoloursOnlyItsLines) {
    colour("Color1", "print");
    colour("char-color", "(");
    std::string text;
    // Every line ends in a newline, which leaves an empty line after the last one: 100000 lines
    // count as 100001.
    for (int i = 0; i < 100000; ++i) text += "print x(" + std::to_string(i) + ")\n";
    ji().ji_TextAdd("ed", text.c_str());
    ASSERT_EQ(ji().ji_TextGet2("ed", "countlines"), 100001);
    ji().ji_TextSet2("ed", "gotoline", 50000);

    struct Step {
        const char* name;
        Qt::Key key;
    } steps[] = {{"a letter", Qt::Key_A}, {"Return", Qt::Key_Return}, {"Backspace", Qt::Key_Backspace},
                 {"Delete", Qt::Key_Delete}};
    // The steps build on each other at the same cursor: Return splits the line and Backspace joins
    // it again. A split touches two blocks, so the limit of 3 leaves little slack, while
    // recolouring the rest of the text would exceed it by thousands.
    for (const Step& s : steps) {
        const qlonglong before = coloured("ed");
        onGui([&] { QTest::keyClick(editorNamed("ed"), s.key); });
        EXPECT_LE(coloured("ed") - before, 3) << s.name;
    }
    // The edited line is coloured: "print" typed at the start of a line.
    ji().ji_TextSet2("ed", "gotoline", 70000);
    const qlonglong before = coloured("ed");
    onGui([] { QTest::keyClicks(editorNamed("ed"), "print "); });
    // Six keys are typed, which allows two blocks for each.
    EXPECT_LE(coloured("ed") - before, 12);
    onGui([] {
        QPlainTextEdit* editor = editorNamed("ed");
        const int start = editor->document()->findBlockByNumber(69999).position();
        EXPECT_EQ(colourAt(editor, start), BLUE);
        EXPECT_EQ(colourAt(editor, start + 5), BLACK);
        EXPECT_EQ(colourAt(editor, start + 6), BLUE);  // the line's own print
    });
}

TEST_F(TextEditTest, TheScrollBarCodeGivesTheRectangleAndTheBars) {
    // The corners (10, 10) and (110, 110) give 100 by 100 at code 0. The 14 added or taken in the
    // other sizes equals the bar width checked below: code 7 gives 100 + 14 = 114 wide and 100 -
    // 14 = 86 high.
    struct Case {
        int code;
        QRect geometry;
        bool vertical, horizontal;
    } cases[] = {
        {0, QRect(10, 10, 100, 100), false, false}, {1, QRect(10, 10, 100, 100), true, false},
        {2, QRect(10, 10, 100, 114), false, true},  {3, QRect(10, 10, 100, 100), true, true},
        {7, QRect(10, 10, 114, 86), true, false},   {-2, QRect(10, 10, 114, 100), true, false},
    };
    for (const Case& c : cases) {
        const std::string id = "code" + std::to_string(c.code);
        // The editors stay empty, so a visible bar is there because of its code and not because
        // the text needs scrolling.
        ji().ji_TextEdit(10, 10, 110, 110, id.c_str(), c.code, "w");
        onGui([&] {
            QPlainTextEdit* editor = editorNamed(id.c_str());
            // A failed ASSERT leaves only this lambda, so the remaining codes are still tried.
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->parentWidget(), widgetNamed("w"));
            EXPECT_EQ(editor->geometry(), c.geometry) << c.code;
            EXPECT_EQ(editor->verticalScrollBar()->isVisible(), c.vertical) << c.code;
            EXPECT_EQ(editor->horizontalScrollBar()->isVisible(), c.horizontal) << c.code;
            if (c.vertical) {
                EXPECT_EQ(editor->verticalScrollBar()->width(), 14);
            }
        });
    }
}

TEST_F(TextEditTest, FixedWidthFontAndTextAsGiven) {
    onGui([] {
        // QFontInfo describes the font actually in use after matching, which can differ from the
        // one requested.
        const QFontInfo font(editorNamed("ed")->font());
        EXPECT_TRUE(font.fixedPitch());
        EXPECT_EQ(font.pointSize(), 12);
    });
    // A no-break space, a carriage return-less text and characters beyond the BMP come back as given.
    const char* text = "a\xc2\xa0" "b\tc \xf0\x9f\x98\x80\n\xe2\x82\xac";
    // The literal is split after \xa0 because the following b would otherwise be read as another
    // hex digit. The no-break space matters since QPlainTextEdit's toPlainText() turns it into an
    // ordinary space.
    ji().ji_TextAdd("ed", text);
    EXPECT_STREQ(ji().ji_TextGet("ed"), text);
    EXPECT_STREQ(ji().ji_TextGet3("ed", 2), "\xe2\x82\xac");
    EXPECT_EQ(ji().ji_TextGet2("ed", "countlines"), 2);
}

TEST_F(TextEditTest, LineMetricsAndTheVerticalBarInPixels) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line\n";
    ji().ji_TextAdd("ed", text.c_str());
    const int height = ji().ji_TextGet4("ed", "line-height", 0);
    const int width = ji().ji_TextGet4("ed", "line-width", 0);
    const int expectedWidth = onGui([] { return QFontMetrics(editorNamed("ed")->font()).horizontalAdvance("line"); });
    EXPECT_GT(height, 10);
    EXPECT_NEAR(width, expectedWidth, 1);
    // Lines far below the visible part are measured too.
    EXPECT_NEAR(ji().ji_TextGet4("ed", "line-width", 150), expectedWidth, 1);
    EXPECT_EQ(ji().ji_TextGet4("ed", "line-height", 150), height);
    EXPECT_EQ(ji().ji_TextGet4("ed", "line-width", 200), 0);  // the empty last line
    EXPECT_EQ(ji().ji_TextGet4("ed", "line-height", 5000), 0);
    EXPECT_EQ(ji().ji_TextGet4("ed", "line-width", -1), 0);

    ji().ji_TextSet2("ed", "gotoline", 1);
    EXPECT_EQ(ji().ji_TextGet2("ed", "vertical-scrollbar"), 0);
    ji().ji_TextSet2("ed", "gotoline", 200);  // scrolled into view
    const int scrolled = ji().ji_TextGet2("ed", "vertical-scrollbar");
    EXPECT_GT(scrolled, 100 * height);
    // The view scrolls by whole lines, so the position in pixels is a multiple of the line height.
    EXPECT_EQ(scrolled % height, 0);
}

TEST_F(TextEditTest, TheTextWidthAndWordWrapDecideWhereLinesBreak) {
    ji().ji_TextAdd("ed", "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen");
    const int whole = onGui([] { return QFontMetrics(editorNamed("ed")->font()).horizontalAdvance("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen"); });
    // Counts the rows the first block is laid out in, which wrapping changes, as opposed to
    // "countlines".
    auto lines = [] { return onGui([] { return editorNamed("ed")->document()->firstBlock().layout()->lineCount(); }); };
    EXPECT_LT(ji().ji_TextGet4("ed", "line-width", 0), 380);  // wrapped at the editor's width
    EXPECT_GT(lines(), 1);
    ji().ji_TextSet2("ed", "textwidth", 100);
    EXPECT_LE(ji().ji_TextGet4("ed", "line-width", 0), 100);
    // No row is wider than 100, so a text of, say, 650 pixels needs at least 6 of them.
    EXPECT_GE(lines(), whole / 100);
    ji().ji_TextSet2("ed", "wordwrap", 0);
    // Without word wrap the text width of 100 set above no longer breaks the line.
    EXPECT_EQ(lines(), 1);
    EXPECT_NEAR(ji().ji_TextGet4("ed", "line-width", 0), whole, 1);
    EXPECT_EQ(ji().ji_TextGet2("ed", "countlines"), 1);  // a wrapped line is still one line
}
