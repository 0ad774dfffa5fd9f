// Buttons, check boxes, radio buttons, text controls, static texts and the
// general control statements: where each widget sits and how large it is,
// what the picture buttons and view colours paint, radio groups, tool tips,
// labels, focus and the preferred size, checked on the widgets themselves.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sstream>

#include "tests/gui/gui_fixture.h"

namespace {

// The values are compared exactly with grabbed pixels. GREY stands for a view's own background, so
// it is what shows wherever a control paints nothing.
const QColor GREY(216, 216, 216), RED(255, 0, 0), BLUE(0, 0, 255), GREEN(0, 255, 0);

// An unknown name gives an empty QRect, so the comparison fails with its values instead of
// crashing. The geometry is relative to the widget's parent, which is the coordinate system the
// create statements use here.
QRect geometryOf(const std::string& id) {
    return onGui([&] { return widgetNamed(id) ? widgetNamed(id)->geometry() : QRect(); });
}

// Renders the widget and its children off screen, so windows lying over it do not matter. The name
// must exist, as there is no null check.
QImage picture(const std::string& id) {
    return onGui([&] { return widgetNamed(id)->grab().toImage(); });
}

std::string rgb(QColor c) {
    std::ostringstream out;
    out << "(" << c.red() << "," << c.green() << "," << c.blue() << ")";
    return out.str();
}

// The name must belong to a button, check box or radio button; for another kind the cast gives
// null.
bool checked(const std::string& id) {
    return onGui([&] { return qobject_cast<QAbstractButton*>(widgetNamed(id))->isChecked(); });
}

// The order of the lookups matters: the property comes first because it holds a label as the
// program gave it, with "&" unchanged. A static text is then asked directly, since findChild looks
// only at descendants and would not find the widget itself.
QString textOf(const std::string& id) {
    return onGui([&] {
        QWidget* w = widgetNamed(id);
        if (w->property("jovLabel").isValid()) return w->property("jovLabel").toString();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        return w->findChild<QLabel*>()->text();  // a text control's label
    });
}

// Touches widgets without going through onGui, so call it from code that already runs there. The
// result is null if the widget contains no line edit.
QLineEdit* fieldOf(const std::string& id) { return widgetNamed(id)->findChild<QLineEdit*>(); }

// The picture files are written once for the whole suite and shared by its tests, which only read
// them. A test that needs a file of its own adds it under another name in the same directory.
class ControlsTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        // Each picture has its own size as well as its own colour, so a test can tell which one
        // set a control's size and which one is painted.
        solid("red.png", 20, 10, RED);
        solid("blue.png", 30, 16, BLUE);
        solid("green.png", 12, 12, GREEN);
        // Has the name of a picture but contents that do not decode, to go with the case of a file
        // that does not exist. The QFile closes on leaving the function, so the text is on disk
        // before the first test.
        QFile text(path("text.png"));
        text.open(QIODevice::WriteOnly);
        text.write("not an image\n");
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the directory and the files in it.
        delete s_dir;
        s_dir = nullptr;
    }
    // The format has no alpha and PNG is lossless, so the loaded pixels equal the given colour
    // exactly.
    static void solid(const char* name, int w, int h, QColor colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path(name));
    }
    static QString path(const char* name) { return s_dir->filePath(name); }
    // Returns a temporary: a c_str() taken from it lasts until the end of the full statement,
    // which is enough for an argument but not for a stored pointer.
    static std::string file(const char* name) { return path(name).toStdString(); }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* ControlsTest::s_dir = nullptr;

}  // namespace

TEST_F(ControlsTest, ControlsSitAtTheirRectanglesOrTakeTheirOwnSizeAtTheirPoint) {
    open(50, 50, 450, 350, "w");
    // Fractions show the rounding: left 10.7 becomes 10, width 110 - 10.7 = 99.3 becomes 100, and
    // height 50.2 - 20 = 30.2 becomes 31.
    ji().ji_CreateButton(10.7, 20, 110, 50.2, "b", "Button", "w");
    ji().ji_CreateTextControl(10, 60, 250, 85, "tc", "Name", "", "w");
    ji().ji_CreateCheckBox(10, 100, "c", "Check", 0, "w");
    ji().ji_CreateRadioButton(10.9, 130.2, "r", "Radio", 0, "w");
    ji().ji_CreateText(10, 160, "t", "Static text", "w");
    ji().ji_CreateButton(300, 300, 200, 200, "reversed", "", "w");

    // The rectangle: the floor of the left-top corner, the width and
    // height x2 - x1 and y2 - y1 rounded up.
    EXPECT_EQ(geometryOf("b"), QRect(10, 20, 100, 31));
    EXPECT_EQ(geometryOf("tc"), QRect(10, 60, 240, 25));
    // The right and bottom lie before the left and top, so both differences are -100; the size
    // becomes zero, not negative.
    EXPECT_EQ(geometryOf("reversed").size(), QSize(0, 0));
    onGui([] {
        // Check boxes and radio buttons are created with a point only, so their size has to come
        // from the size hint.
        for (const char* id : {"c", "r"}) {
            QWidget* w = widgetNamed(id);
            EXPECT_EQ(w->size(), w->sizeHint()) << id;
        }
        const QFontMetrics plain(QApplication::font());
        EXPECT_EQ(widgetNamed("t")->geometry(),
                  QRect(10, 160, plain.horizontalAdvance("Static text") + 1, plain.height()));
    });
    EXPECT_EQ(geometryOf("c").topLeft(), QPoint(10, 100));
    // The point is rounded down like a rectangle's corner: 10.9 and 130.2 become 10 and 130.
    EXPECT_EQ(geometryOf("r").topLeft(), QPoint(10, 130));
}

TEST_F(ControlsTest, TextControlDividesAtTheLabelWidthAndItsFieldFollowsResizing) {
    open(50, 50, 450, 350, "w");
    // Set before the controls are created, so that both follow all four sides of the window.
    ji().ji_SetLayout("all", "w");
    ji().ji_CreateTextControl(10, 10, 250, 35, "tc", "Grüße:", "text", "w");
    ji().ji_CreateTextControl(10, 50, 250, 75, "bare", "", "", "w");
    onGui([] {
        QWidget* control = widgetNamed("tc");
        const int divider = control->fontMetrics().horizontalAdvance(QString::fromUtf8("Grüße:")) + 5;
        EXPECT_EQ(fieldOf("tc")->geometry(), QRect(divider, 0, 240 - divider, 25));
        // An empty label is 0 wide, so only the gap of 5 is left before the field: 240 - 5 = 235.
        EXPECT_EQ(fieldOf("bare")->geometry(), QRect(5, 0, 235, 25));
    });
    // The window was 400 x 300, so it grows by 100 in width only. The control goes from 240 to 340
    // and the field takes all of the gain, because the divider does not move.
    ji().ji_WindowSet3("w", "ResizeTo", 500, 300);
    onGui([] {
        QWidget* control = widgetNamed("tc");
        const int divider = control->fontMetrics().horizontalAdvance(QString::fromUtf8("Grüße:")) + 5;
        EXPECT_EQ(control->geometry(), QRect(10, 10, 340, 25));
        EXPECT_EQ(fieldOf("tc")->geometry(), QRect(divider, 0, 340 - divider, 25));
    });
    // The divider stays where the first label put it.
    ji().ji_SetOption1("tc", "label", "A much longer label than before");
    onGui([] {
        const int divider = widgetNamed("tc")->fontMetrics().horizontalAdvance(QString::fromUtf8("Grüße:")) + 5;
        EXPECT_EQ(fieldOf("tc")->x(), divider);
    });
    EXPECT_EQ(textOf("tc"), "A much longer label than before");
}

TEST_F(ControlsTest, PasswordFieldHidesWhatItShowsOnly) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateTextControl(10, 10, 250, 35, "tc", "Secret", "abc", "w");
    // Only the positive values hide the text; -1 shows it just as 0 does. The text read back is
    // the real one in either mode.
    struct Case {
        int hide;
        QLineEdit::EchoMode mode;
    } cases[] = {{1, QLineEdit::Password}, {0, QLineEdit::Normal}, {7, QLineEdit::Password}, {-1, QLineEdit::Normal}};
    for (const Case& c : cases) {
        ji().ji_TextControl3("tc", c.hide);
        EXPECT_EQ(onGui([] { return fieldOf("tc")->echoMode(); }), c.mode) << c.hide;
        EXPECT_STREQ(ji().ji_TextControlGet("tc"), "abc");
    }
}

TEST_F(ControlsTest, RadioButtonsFormOneGroupPerParentView) {
    open(50, 50, 450, 350, "w");
    // A second window gives a second parent view, whose selected button must stay on whatever
    // happens in the first.
    open(500, 50, 700, 200, "w2");
    ji().ji_CreateRadioButton(10, 10, "a1", "A1", 1, "w");
    ji().ji_CreateRadioButton(10, 40, "a2", "A2", 1, "w");  // selected at creation: a1 goes off
    ji().ji_CreateRadioButton(10, 70, "a3", "A3", 0, "w");
    ji().ji_CreateRadioButton(10, 10, "b1", "B1", 1, "w2");
    ji().ji_CreateCheckBox(10, 100, "c", "C", 1, "w");  // no member of the group
    EXPECT_FALSE(checked("a1"));
    EXPECT_TRUE(checked("a2"));
    EXPECT_TRUE(checked("b1"));

    ji().ji_RadioSet("a3", 1);
    EXPECT_FALSE(checked("a2"));
    EXPECT_TRUE(checked("a3"));
    EXPECT_TRUE(checked("b1"));
    EXPECT_TRUE(checked("c"));

    // The program may leave a group with none selected; the user's click
    // selects again.
    ji().ji_RadioSet("a3", 0);
    EXPECT_FALSE(checked("a1") || checked("a2") || checked("a3"));
    onGui([] { QTest::mouseClick(widgetNamed("a1"), Qt::LeftButton, {}, QPoint(5, 5)); });
    EXPECT_TRUE(checked("a1"));
    EXPECT_FALSE(checked("a3"));
    // The one message is from the click: neither creating the buttons selected nor setting them
    // from the program reports anything.
    EXPECT_EQ(messages(), "a1|");
}

TEST_F(ControlsTest, PictureButtonsShowTheirPicturesAtThePressedPicturesSize) {
    open(50, 50, 450, 350, "w");
    // pressed red 20 x 10, normal blue 30 x 16, disabled green 12 x 12.
    ji().ji_ButtonImage(10, 10, "ib", file("red.png").c_str(), file("blue.png").c_str(), file("green.png").c_str(),
                        "w");
    // The pressed picture sets the size although the larger blue one is shown first; the blue
    // pixel at 19, 9 below shows that it fills the button to the last corner.
    EXPECT_EQ(geometryOf("ib"), QRect(10, 10, 20, 10));
    auto at = [](const QImage& image, int x, int y) { return image.pixelColor(x, y); };
    QImage normal = picture("ib");
    EXPECT_EQ(at(normal, 0, 0), BLUE);
    EXPECT_EQ(at(normal, 19, 9), BLUE);
    // Press, grab and release run in one call, so the picture is taken while the button is down.
    // The release inside the button completes the click, which gives the message checked below.
    QImage pressed = onGui([] {
        QWidget* b = widgetNamed("ib");
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QImage shot = b->grab().toImage();
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
        return shot;
    });
    EXPECT_EQ(at(pressed, 5, 5), RED);
    EXPECT_EQ(messages(), "ib|");
    ji().ji_SetOption5("ib", "enabled", 0);
    QImage disabled = picture("ib");
    // The green picture is 12 wide and keeps its size at the left top: x = 11 is its last column,
    // and x = 15 already lies outside it.
    EXPECT_EQ(at(disabled, 11, 9), GREEN);
    EXPECT_EQ(at(disabled, 15, 5), GREY) << rgb(at(disabled, 15, 5));  // beyond the green picture: the view

    // Files that do not load: empty pictures, 1 x 1 without a pressed one.
    ji().ji_ButtonImage(100, 10, "none", file("missing.png").c_str(), file("text.png").c_str(), "", "w");
    EXPECT_EQ(geometryOf("none"), QRect(100, 10, 1, 1));
    ji().ji_ButtonImage(150, 10, "halfway", file("red.png").c_str(), file("missing.png").c_str(), "", "w");
    // The red picture loads and gives the button its size, but the normal one is missing, so the
    // view shows through.
    EXPECT_EQ(at(picture("halfway"), 5, 5), GREY);
}

TEST_F(ControlsTest, PictureCheckBoxShowsItsValue) {
    open(50, 50, 450, 350, "w");
    // on red 20 x 10, off blue, disabled on green, disabled off missing.
    ji().ji_CheckboxImage(10, 10, "ic", file("red.png").c_str(), file("blue.png").c_str(), file("green.png").c_str(),
                          "", 1, "w");
    EXPECT_EQ(geometryOf("ic"), QRect(10, 10, 20, 10));
    struct Step {
        const char* what;
        int value, enabled;
        QColor seen;
    } steps[] = {
        {"on", 1, 1, RED}, {"off", 0, 1, BLUE}, {"disabled off", 0, 0, GREY}, {"disabled on", 1, 0, GREEN},
    };
    // The steps build on each other: "disabled on" sets the value while the box is still disabled
    // from the step before, so the program can change a disabled box too. The point 3, 3 lies
    // inside every picture.
    for (const Step& s : steps) {
        ji().ji_CheckboxSet("ic", s.value);
        ji().ji_SetOption5("ic", "enabled", s.enabled);
        EXPECT_EQ(picture("ic").pixelColor(3, 3), s.seen) << s.what;
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(ControlsTest, OptionColourPaintsTheViewsBackground) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateText(10, 10, "t", "x", "w");
    ji().ji_CreateCheckBox(10, 40, "c", "", 0, "w");
    // The option text has no influence here; this call and the next, with an empty one, both set
    // the colour.
    ji().ji_SetOption2("w", "ignored", 0, 0, 255);
    ji().ji_SetOption2("t", "", 300, -20, 0);  // limited to 0..255
    QImage view = picture("w");
    EXPECT_EQ(view.pixelColor(200, 200), BLUE) << rgb(view.pixelColor(200, 200));
    QImage text = picture("t");
    // The bottom right corner is clear of the letter, so it shows the background: 300 was limited
    // to 255 and -20 to 0, which makes pure red.
    EXPECT_EQ(text.pixelColor(text.width() - 1, text.height() - 1), RED);
}

TEST_F(ControlsTest, ToolTipsReachEveryKindOfView) {
    open(50, 50, 450, 350, "w");
    open(500, 50, 700, 200, "w2");
    ji().ji_CreateButton(10, 10, 100, 40, "b", "B", "w2");
    ji().ji_CreateText(10, 50, "t", "T", "w2");
    // A name found through the first window's view: the search covers each
    // registered view's whole window.
    for (const char* id : {"b", "t", "w", "w2"}) {
        ji().ji_ToolTip(id, "Grüße");
        EXPECT_EQ(onGui([&] { return widgetNamed(id)->toolTip(); }), QString::fromUtf8("Grüße")) << id;
    }
    ji().ji_ToolTip("b", "");
    EXPECT_TRUE(onGui([] { return widgetNamed("b")->toolTip().isEmpty(); }));
    // Nothing is checked after these two calls; they must merely return, even for a name that no
    // view has.
    ji().ji_ToolTipColor("b", 255, 0, 0);
    ji().ji_ToolTipColor("nothing", 255, 0, 0);
}

TEST_F(ControlsTest, OptionSetLabelReachesEveryLabelledControl) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateButton(10, 10, 100, 40, "b", "B", "w");
    ji().ji_CreateCheckBox(10, 50, "c", "C", 0, "w");
    ji().ji_CreateRadioButton(10, 80, "r", "R", 0, "w");
    ji().ji_CreateTextControl(10, 110, 200, 135, "tc", "T", "", "w");
    for (const char* id : {"b", "c", "r", "tc"}) {
        // This wording and the plain "label" used further down both reach the label.
        ji().ji_SetOption1(id, "Set the LABEL", "Grüße");
        EXPECT_EQ(textOf(id), QString::fromUtf8("Grüße")) << id;
    }
    // "&" shows as it is and makes no keyboard shortcut.
    ji().ji_CreateButton(10, 150, 100, 180, "amp", "Save & Quit", "w");
    for (const char* id : {"amp", "b", "c", "r", "tc"}) {
        // "amp" keeps the label from its creation, so both ways of setting a label are tested with
        // "&".
        if (std::string(id) != "amp") ji().ji_SetOption1(id, "label", "A&B");
        onGui([&] {
            QWidget* w = widgetNamed(id);
            const QString shown = id == std::string("amp") ? "Save & Quit" : "A&B";
            EXPECT_EQ(w->property("jovLabel").toString(), shown) << id;
            // The text control is no button and skips this check. Qt makes a shortcut from a
            // single "&" in a button's text, so an empty one shows that the mark was not taken as
            // such.
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_TRUE(button->shortcut().isEmpty()) << id;
            }
        });
    }
}

TEST_F(ControlsTest, FocusIsTakenAndGivenUp) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateTextControl(10, 10, 250, 35, "tc", "T", "", "w");
    ji().ji_CreateText(10, 50, "t", "static", "w");
    onGui([] { widgetNamed("w")->window()->activateWindow(); });
    // Activation is only requested above and arrives later; until then QApplication has no focus
    // widget in this window and the checks below would fail.
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == widgetNamed("w")->window(); }));
    ji().ji_SetOption5("tc", "focus", 1);
    // The focus goes to the line edit inside the control, not to the control itself.
    EXPECT_TRUE(onGui([] { return QApplication::focusWidget() == fieldOf("tc"); }));
    ji().ji_SetOption5("tc", "focus", 0);
    EXPECT_TRUE(onGui([] { return !fieldOf("tc")->hasFocus(); }));
    ji().ji_SetOption5("w", "focus", 1);
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->hasFocus(); }));
}

TEST_F(ControlsTest, AutoResizeTakesThePreferredSizeAndKeepsItOnResizing) {
    open(50, 50, 450, 350, "w");
    // Created before the layout changes to "none", so the button keeps the default rule and the
    // text control does not. Its rectangle of 10 x 5 is far too small for the label.
    ji().ji_CreateButton(10, 10, 20, 15, "b", "A long label", "w");
    ji().ji_SetLayout("none", "w");
    ji().ji_CreateTextControl(10, 100, 30, 110, "tc", "Name", "", "w");
    ji().ji_SetOption4("b", "auto-resize");
    ji().ji_SetOption4("tc", "auto-resize");
    const QSize preferred = onGui([] { return widgetNamed("b")->sizeHint(); });
    EXPECT_EQ(geometryOf("b"), QRect(QPoint(10, 10), preferred));
    onGui([] {
        QWidget* tc = widgetNamed("tc");
        EXPECT_GT(tc->width(), 30);
        // The field must be laid out again with the new width, so that it still ends at the
        // control's right edge.
        EXPECT_EQ(fieldOf("tc")->width(), tc->width() - fieldOf("tc")->x());
    });
    // The button follows the right and bottom edges with its new size.
    ji().ji_WindowSet3("w", "ResizeTo", 500, 400);
    // The window grows from 400 x 300 to 500 x 400, so the button moves by 100 both ways, from 10
    // to 110.
    EXPECT_EQ(geometryOf("b"), QRect(QPoint(110, 110), preferred));
    EXPECT_EQ(geometryOf("tc").topLeft(), QPoint(10, 100));
}

TEST_F(ControlsTest, LabelsAndTextsAreTranslatedOnceLocalisationIsOn) {
    QFile po(path("controls.po"));
    ASSERT_TRUE(po.open(QIODevice::WriteOnly));
    po.write("msgid \"Yes\"\nmsgstr \"Ja\"\n\nmsgid \"Label\"\nmsgstr \"Beschriftung\"\n");
    // Closing writes the buffered text out, so the catalogue is complete when it is loaded.
    po.close();
    open(50, 50, 450, 350, "w");
    ji().ji_CreateButton(10, 10, 100, 40, "before", "Yes", "w");
    ji().ji_SetLocalize2(file("controls.po").c_str());
    ji().ji_CreateButton(10, 50, 100, 80, "b", "Yes", "w");
    ji().ji_CreateCheckBox(10, 90, "c", "Yes", 0, "w");
    ji().ji_CreateRadioButton(10, 120, "r", "Yes", 0, "w");
    ji().ji_CreateTextControl(10, 150, 200, 175, "tc", "Yes", "Yes", "w");
    ji().ji_CreateText(10, 190, "t", "Yes", "w");
    ji().ji_ToolTip("t", "Yes");
    // Loading the catalogue does not reach back to controls that already exist.
    EXPECT_EQ(textOf("before"), "Yes");
    for (const char* id : {"b", "c", "r", "tc", "t"}) EXPECT_EQ(textOf(id), "Ja") << id;
    EXPECT_STREQ(ji().ji_TextControlGet("tc"), "Ja");
    EXPECT_EQ(onGui([] { return widgetNamed("t")->toolTip(); }), "Ja");
    // OPTION SET shows its label as given.
    ji().ji_SetOption1("b", "label", "Label");
    // The catalogue does have a translation for "Label", so seeing the word unchanged proves that
    // this statement does not look it up.
    EXPECT_EQ(textOf("b"), "Label");
}

TEST_F(ControlsTest, ClickingAButtonGivesTheKeyboardToItsViewAndAClickFocusesAField) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateButton(10, 10, 100, 40, "b", "B", "w");
    ji().ji_CreateCheckBox(10, 50, "c", "C", 0, "w");
    ji().ji_CreateTextControl(10, 80, 250, 105, "tc", "T", "", "w");
    onGui([] { widgetNamed("w")->window()->activateWindow(); });
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == widgetNamed("w")->window(); }));
    auto focused = [] { return onGui([] { return QApplication::focusWidget(); }); };
    QWidget* view = onGui([] { return widgetNamed("w"); });
    // The view has the focus before the clicks, so the loop shows that neither control takes it
    // away.
    onGui([] { widgetNamed("w")->setFocus(); });
    for (const char* id : {"b", "c"}) {
        onGui([&] { QTest::mouseClick(widgetNamed(id), Qt::LeftButton, {}, QPoint(5, 5)); });
        EXPECT_EQ(focused(), view) << id;
    }
    EXPECT_EQ(messages(), "b|c:ON|");
    onGui([] { QTest::mouseClick(fieldOf("tc"), Qt::LeftButton, {}, QPoint(20, 5)); });
    EXPECT_EQ(focused(), onGui([] { return static_cast<QWidget*>(fieldOf("tc")); }));
    // Clicking a button now leaves the field: its text is confirmed, and the
    // keyboard goes back to the view.
    onGui([] { QTest::keyClicks(fieldOf("tc"), "ab"); });
    onGui([] { QTest::mouseClick(widgetNamed("b"), Qt::LeftButton, {}, QPoint(5, 5)); });
    // The order counts: the field's text is reported before the click that made it lose the focus.
    // The earlier messages were already taken by the check above.
    EXPECT_EQ(messages(), "tc:ab|b|");
    EXPECT_EQ(focused(), view);
}

TEST_F(ControlsTest, AnotherWindowComingToTheFrontConfirmsNoText) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateTextControl(10, 10, 250, 35, "tc", "T", "", "w");
    ji().ji_CreateButton(10, 50, 100, 80, "b", "B", "w");
    onGui([] { widgetNamed("w")->window()->activateWindow(); });
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == widgetNamed("w")->window(); }));
    onGui([] {
        fieldOf("tc")->setFocus();
        QTest::keyClicks(fieldOf("tc"), "typed");
    });
    // The new window becomes the active one, so the field loses the focus through the window
    // change and not because the user left it.
    open(500, 50, 600, 150, "other");
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == widgetNamed("other")->window(); }));
    EXPECT_EQ(messages(), "");
    onGui([] { widgetNamed("w")->window()->activateWindow(); });
    ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() == fieldOf("tc"); }));
    // Tab leaves the field within its own window, which does confirm the text typed before the
    // switch, and moves on to the button created next.
    onGui([] { QTest::keyClick(fieldOf("tc"), Qt::Key_Tab); });
    EXPECT_EQ(messages(), "tc:typed|");
    EXPECT_TRUE(onGui([] { return QApplication::focusWidget() == widgetNamed("b"); }));
}

TEST_F(ControlsTest, KeysGivenToATextControlAreTypedIntoItsFieldOnce) {
    open(50, 50, 450, 350, "w");
    ji().ji_CreateTextControl(10, 10, 250, 35, "tc", "T", "", "w");
    onGui([] {
        QWidget* control = widgetNamed("tc");
        // The keys go to the control, not to its field, and have to be passed on. Reading back
        // exactly "abc" shows that no character arrived twice.
        QTest::keyClicks(control, "abc");
        QTest::keyClick(control, Qt::Key_Return);
        // A key the field passes on goes up to the view, not back to the field.
        QTest::keyClick(fieldOf("tc"), Qt::Key_Return);
    });
    EXPECT_STREQ(ji().ji_TextControlGet("tc"), "abc");
    // One message for each Return, the second although the text had not changed since the first.
    EXPECT_EQ(messages(), "tc:abc|tc:abc|");
    ji().ji_SetOption5("tc", "enabled", 0);
    onGui([] {
        QTest::keyClicks(widgetNamed("tc"), "x");
        QTest::keyClick(widgetNamed("tc"), Qt::Key_Return);
    });
    EXPECT_STREQ(ji().ji_TextControlGet("tc"), "abc");
    // The messages above were already taken, so this covers only the disabled control: neither the
    // character nor Return had any effect.
    EXPECT_EQ(messages(), "");
}
