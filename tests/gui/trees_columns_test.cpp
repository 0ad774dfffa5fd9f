// Tree and column boxes where a program cannot look: where the widgets sit
// for each scroll-bar code, where their rows are and how high, and the
// colours and images of column box cells on the painted picture.
#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <sstream>

#include "tests/gui/gui_fixture.h"

namespace {

// Both colours are compared exactly with single pixels in the icon test, so they must equal the
// two halves that saveHalvesImage paints. RED also fills the tall test image.
const QColor RED(255, 0, 0), BLUE(0, 0, 255);

// Gives null when no widget has the id or when it is no tree view. Most callers use the result
// unchecked, so the box must have been created before they run.
QTreeView* treeNamed(const std::string& id) { return qobject_cast<QTreeView*>(widgetNamed(id)); }

// Waits until the view shows rows rows.
bool showsRows(const std::string& id, int rows) {
    // The null check keeps the wait going while the view does not exist yet. Only top-level rows
    // are counted: a tree with three items and one child under the first satisfies rows == 3,
    // though four lines are visible.
    return waitUntil([&] {
        QTreeView* view = treeNamed(id);
        return view && view->model()->rowCount() == rows;
    });
}

// Turns a colour into text such as "(200,30,30)" for a failure message.
std::string rgb(QColor c) {
    std::ostringstream out;
    out << "(" << c.red() << "," << c.green() << "," << c.blue() << ")";
    return out.str();
}

// How many pixels of image inside area have the colour (within a small
// tolerance: text is drawn with antialiasing).
int pixelsOf(const QImage& image, const QRect& area, QColor colour, int tolerance = 2) {
    // The bounds are inclusive because QRect's bottom() and right() name the last pixel inside: a
    // rectangle of height 1 has top() == bottom() and is scanned exactly once. The coordinates
    // index the image directly, so area must be given in the image's own pixels.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The tolerance holds for each channel on its own. For a channel of 250 the default of
            // 2 accepts 248 to 252; callers looking for text pass 40 or 60, so that partly blended
            // edge pixels count too.
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                ++n;
            }
        }
    }
    return n;
}

// Gives each test an open window "w", 500 by 400, in which it places its boxes. A derived fixture
// that overrides SetUp has to call this one first, since the boxes name "w" as their window.
class TreesColumnsTest : public GuiTest {
protected:
    void SetUp() override { open(100, 100, 600, 500, "w"); }
    // Collects what repeated calls of messages() return. Reading empties the queue, so a polling
    // test has to append each result or lose what an earlier poll fetched.
    std::string m_events;
};

// ---- geometry

struct ScrollCase {
    // Passed unchanged to ji_TreeBox1 and also used to form the box's id.
    int code;
    QRect widget;  // for the frame 10,10 TO 110,110
    // True means the policy must be ScrollBarAlwaysOn; false accepts any other policy.
    bool vertical, horizontal;
};

// The frame 10,10 TO 110,110 is 100 by 100. Codes 0, 1 and 3 keep that size, code 2 makes the
// widget 14 higher, code -2 makes it 14 wider, and code 7 makes it 14 wider but 14 lower (114 by
// 86). The position stays at 10,10 in each case.
TEST_F(TreesColumnsTest, TreeBoxTakesTheRectangleOfItsScrollBarCode) {
    // The list's own frame changes first; the bars lie outside it.
    const ScrollCase cases[] = {
        {0, QRect(10, 10, 100, 100), false, false},
        {1, QRect(10, 10, 100, 100), true, false},
        {2, QRect(10, 10, 100, 114), false, true},
        {3, QRect(10, 10, 100, 100), true, true},
        {7, QRect(10, 10, 114, 86), true, false},
        {-2, QRect(10, 10, 114, 100), true, false},
    };
    for (const ScrollCase& c : cases) {
        // The boxes pile up at the same place in one window, so each needs its own id ("t0",
        // "t-2") for treeNamed to find the right one.
        const std::string id = "t" + std::to_string(c.code);
        ji().ji_TreeBox1(10, 10, 110, 110, id.c_str(), c.code, "w");
        onGui([&] {
            QTreeView* view = treeNamed(id);
            // A failed ASSERT leaves only this lambda. It guards the lines below against a null
            // view, while the loop goes on to the next code.
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->geometry(), c.widget) << "code " << c.code;
            EXPECT_EQ(view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.vertical) << "code " << c.code;
            EXPECT_EQ(view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.horizontal) << "code " << c.code;
        });
    }
}

// Unlike the tree box, the column box never grows for its bars: 20,30 TO 220,180 gives 200 by 150,
// and the box with a horizontal bar has the same size. The number after the id is what differs
// between the two, 0 without that bar and 1 with it.
TEST_F(TreesColumnsTest, ColumnBoxFillsItsRectangleWithItsBars) {
    ji().ji_FileBox(20, 30, 220, 180, "plain", 0, "", "w");
    ji().ji_FileBox(20, 200, 220, 350, "wide", 1, "", "w");
    onGui([&] {
        QTreeView* plain = treeNamed("plain");
        QTreeView* wide = treeNamed("wide");
        EXPECT_EQ(plain->geometry(), QRect(20, 30, 200, 150));
        EXPECT_EQ(wide->geometry(), QRect(20, 200, 200, 150));
        EXPECT_EQ(plain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(plain->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(wide->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    });
}

// An empty text, a long one and a non-ASCII one must all give the same row height, and a child
// must take up a full row of its own.
TEST_F(TreesColumnsTest, TreeRowsAreUniformFromTheTopWhateverTheirText) {
    ji().ji_TreeBox1(10, 10, 200, 300, "t", 1, "w");
    ji().ji_TreeBox2("t", "first");
    ji().ji_TreeBox2("t", "");
    ji().ji_TreeBox2("t", "a much longer text than the others, with \xc3\xa9 in it");
    ji().ji_TreeBox3("t", "first", "under", 1);
    // Three, not four: "under" is a child of "first" and is not counted among the top-level rows.
    ASSERT_TRUE(showsRows("t", 3));
    onGui([&] {
        QTreeView* view = treeNamed("t");
        // The viewport begins right after the frame, so no title line takes space above the first
        // row.
        EXPECT_EQ(view->viewport()->geometry().top(), view->frameWidth());
        const QModelIndex first = view->model()->index(0, 0);
        // The first row's height is the measure for all the others. It has to hold at least one
        // line of the view's font.
        const int h = view->visualRect(first).height();
        EXPECT_GE(h, view->fontMetrics().height());
        // first, under (expanded: a new item is), "", the long one.
        const QModelIndex rows[] = {first, view->model()->index(0, 0, first), view->model()->index(1, 0),
                                    view->model()->index(2, 0)};
        // k is the place on the screen, not the model row: with h = 20 the tops must be 0, 20, 40
        // and 60, the child at 20 pushing the empty item to 40.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(view->visualRect(rows[k]).top(), k * h) << "row " << k + 1;
            EXPECT_EQ(view->visualRect(rows[k]).height(), h) << "row " << k + 1;
        }
    });
}

// Adds a two-column box "c" to the window for each test, and image files that the whole suite
// shares. cell() and picture() use the same viewport coordinates, so a cell's rectangle can be
// looked up directly in the painted image.
class ColumnCellsTest : public TreesColumnsTest {
protected:
    // Runs once before the first test of the suite, so the files are written once and their folder
    // has to be static to outlast the single fixture objects.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        saveHalvesImage(s_dir->filePath("halves.png"));
        // Taller than any row.
        QImage tall(8, 200, QImage::Format_RGB32);
        // At 200 pixels this image would stretch its row visibly if icons had a say in the row
        // height.
        tall.fill(RED);
        tall.save(s_dir->filePath("tall.png"));
    }
    // Deleting the QTemporaryDir also removes the folder and the images in it.
    static void TearDownTestSuite() { delete s_dir; }
    // Builds the cell text that stands for an image: the prefix followed by the full path. The
    // string is returned by value, so its c_str() may be used only within the calling expression.
    static std::string icon(const char* name) { return "__Icon__=" + s_dir->filePath(name).toStdString(); }

    // A box of two columns, 120 and 100 wide.
    void SetUp() override {
        // The window has to exist before a box can be placed in it.
        TreesColumnsTest::SetUp();
        ji().ji_FileBox(10, 10, 400, 300, "c", 0, "", "w");
        // After the column number come the maximum width, the minimum width and the starting
        // width: 300, 10 and 120.
        ji().ji_FileBoxAdd2("c", "Left", 1, 300, 10, 120, "");
        ji().ji_FileBoxAdd2("c", "Right", 2, 300, 10, 100, "align-right");
    }
    // Takes column and row counted from 1, as the ji_ calls do, and subtracts 1 for the model. The
    // rectangle is relative to the viewport, below the titles, so row 1 starts at 0.
    QRect cell(int column, int row) {
        return onGui([&] {
            QTreeView* view = treeNamed("c");
            return view->visualRect(view->model()->index(row - 1, column - 1));
        });
    }
    // Grabs the viewport alone, without frame and titles; otherwise the positions from cell()
    // would be shifted against the picture.
    QImage picture() {
        return onGui([&] { return treeNamed("c")->viewport()->grab().toImage(); });
    }

    static QTemporaryDir* s_dir;
};

// A static member needs this one definition outside the class. It stays null until SetUpTestSuite
// creates the folder.
QTemporaryDir* ColumnCellsTest::s_dir = nullptr;

TEST_F(ColumnCellsTest, RowsStartBelowTheTitlesAndIconsDoNotChangeTheirHeight) {
    // The three rows differ in their fourth argument (20, 80, 5) and in content (text, tall image,
    // nothing), yet all must come out equally high.
    ji().ji_ColumnBoxAdd("c", 1, 1, 20, "text");
    ji().ji_ColumnBoxAdd("c", 1, 2, 80, icon("tall.png").c_str());
    ji().ji_ColumnBoxAdd("c", 1, 3, 5, "");
    ASSERT_TRUE(showsRows("c", 3));
    onGui([&] {
        QTreeView* view = treeNamed("c");
        EXPECT_FALSE(view->header()->isHidden());
        // The titles sit between the frame and the first row, so the viewport starts lower by
        // exactly the header's height.
        EXPECT_EQ(view->viewport()->geometry().top(), view->frameWidth() + view->header()->height());
    });
    // Row 1 sets the measure: with a height of 20, rows 2 and 3 must start at 20 and 40.
    const int h = cell(1, 1).height();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(cell(1, row).top(), (row - 1) * h) << "row " << row;
        EXPECT_EQ(cell(1, row).height(), h) << "row " << row;
    }
    EXPECT_EQ(cell(1, 1).width(), 120);
    EXPECT_EQ(cell(2, 1).width(), 100);
}

// Each role gets a colour far from the others, so that counting pixels tells which role painted a
// spot. The same selected row is photographed without and with the focus.
TEST_F(ColumnCellsTest, ColoursOfEachRoleAppearWhereTheyBelong) {
    const QColor background(250, 240, 200), text(10, 120, 10), selection(200, 30, 30), selectedText(255, 255, 0),
        unfocused(90, 90, 200), divider(0, 200, 200);
    ji().ji_ColumnBoxColor("c", "Background", background.red(), background.green(), background.blue());
    ji().ji_ColumnBoxColor("c", "text", text.red(), text.green(), text.blue());
    ji().ji_ColumnBoxColor("c", "selection", selection.red(), selection.green(), selection.blue());
    ji().ji_ColumnBoxColor("c", "selection-text", selectedText.red(), selectedText.green(), selectedText.blue());
    ji().ji_ColumnBoxColor("c", "non-focus-selection", unfocused.red(), unfocused.green(), unfocused.blue());
    ji().ji_ColumnBoxColor("c", "row-divider", divider.red(), divider.green(), divider.blue());
    // Both rows carry the same text, so what differs between them comes from the selection alone.
    ji().ji_ColumnBoxAdd("c", 1, 1, 20, "WWWW");
    ji().ji_ColumnBoxAdd("c", 1, 2, 20, "WWWW");
    ji().ji_ColumnBoxSelect("c", 2);
    ASSERT_TRUE(showsRows("c", 2));
    // The colour for a selection without focus is painted only while the box does not have it.
    onGui([&] { treeNamed("c")->clearFocus(); });

    // The rectangles are taken once and reused for the second picture, as the focus moves no rows.
    const QRect plain = cell(1, 1), chosen = cell(1, 2);
    QImage shot = picture();
    // The text lies on the background, the line between rows at the bottom.
    EXPECT_GT(pixelsOf(shot, plain.adjusted(0, 0, 0, -1), background), plain.width() * plain.height() / 2);
    // Antialiased strokes seldom reach the full colour, hence the wide tolerance and a check for
    // more than none.
    EXPECT_GT(pixelsOf(shot, plain, text, 40), 0);
    // The rectangle is one pixel high, so the count equals the width only if the divider runs
    // unbroken through the whole cell.
    EXPECT_EQ(pixelsOf(shot, QRect(plain.left(), plain.bottom(), plain.width(), 1), divider), plain.width());
    // The selected row without the focus, then with it; its text in its own colour.
    EXPECT_GT(pixelsOf(shot, chosen, unfocused), chosen.width() * chosen.height() / 2);
    EXPECT_EQ(pixelsOf(shot, chosen, selection), 0);
    EXPECT_GT(pixelsOf(shot, chosen, selectedText, 40), 0);
    // Selected text in yellow blended with the unfocused colour has a red channel of at least 90,
    // above the 50 that tolerance 40 allows for the normal text colour. The count is therefore 0
    // unless the normal colour was used.
    EXPECT_EQ(pixelsOf(shot, chosen, text, 40), 0);

    onGui([&] {
        QTreeView* view = treeNamed("c");
        // A widget has the keyboard focus only in an active window, so the window is activated
        // first.
        view->window()->activateWindow();
        view->setFocus();
    });
    // Activation arrives with a delay from the window system; a picture taken at once could still
    // show the unfocused colour.
    ASSERT_TRUE(waitUntil([&] { return treeNamed("c")->hasFocus(); }));
    shot = picture();
    EXPECT_GT(pixelsOf(shot, chosen, selection), chosen.width() * chosen.height() / 2) << rgb(shot.pixelColor(chosen.center()));
    EXPECT_EQ(pixelsOf(shot, chosen, unfocused), 0);
}

// The halves image is 20 by 10 pixels. One sample on each side of its edges proves both its place
// and that it is not scaled in width.
TEST_F(ColumnCellsTest, IconCellsShowTheirImageAtTheirColumnsSideAndMissingOnesTheirText) {
    const QColor text(0, 0, 0);
    ji().ji_ColumnBoxColor("c", "text", 0, 0, 0);
    ji().ji_ColumnBoxColor("c", "background", 255, 255, 255);
    ji().ji_ColumnBoxAdd("c", 1, 1, 20, icon("halves.png").c_str());
    ji().ji_ColumnBoxAdd("c", 2, 1, 20, icon("halves.png").c_str());
    ji().ji_ColumnBoxAdd("c", 1, 2, 20, "__Icon__=no/such/image.png");
    ASSERT_TRUE(showsRows("c", 2));
    const QImage shot = picture();
    const QRect left = cell(1, 1), right = cell(2, 1);
    // The image's top when it is centred in the row. For a row 20 high that is 5, and y + 5 = 10
    // runs through its middle.
    const int y = left.top() + (left.height() - 10) / 2;
    // Left column: 2 pixels in; right-aligned column: 2 pixels short of its end.
    EXPECT_EQ(shot.pixelColor(left.left() + 1, y + 5), QColor(255, 255, 255));
    // With the cell starting at 0, the image covers pixels 2 to 21: 1 is background, 2 red, 21
    // blue and 22 background again.
    EXPECT_EQ(shot.pixelColor(left.left() + 2, y + 5), RED);
    EXPECT_EQ(shot.pixelColor(left.left() + 21, y + 5), BLUE);
    EXPECT_EQ(shot.pixelColor(left.left() + 22, y + 5), QColor(255, 255, 255));
    // right() is the last pixel inside the cell. For a column from 120 to 219, blue must be at 217
    // and red at 198, which is again 20 pixels.
    EXPECT_EQ(shot.pixelColor(right.right() - 2, y + 5), BLUE);
    EXPECT_EQ(shot.pixelColor(right.right() - 21, y + 5), RED);
    // The missing image: the cell shows (the start of) its text.
    EXPECT_GT(pixelsOf(shot, cell(1, 2), text, 60), 10);
    // Reading the cell gives back the text as it was set, prefix included, even though no image
    // could be loaded.
    EXPECT_EQ(std::string(ji().ji_ColumnBoxGet("c", 1, 2)), "__Icon__=no/such/image.png");
}

TEST_F(TreesColumnsTest, ColumnBoxSelectScrollsToTheRowAndTreeBoxSelectDoesNot) {
    ji().ji_TreeBox1(10, 10, 200, 200, "t", 1, "w");
    ji().ji_FileBox(250, 10, 450, 200, "c", 0, "", "w");
    ji().ji_FileBoxAdd2("c", "Name", 1, 300, 10, 100, "");
    // 200 rows are far more than either box can show at once, so row 150 is out of sight until
    // something scrolls.
    for (int i = 1; i <= 200; ++i) {
        const std::string text = "row " + std::to_string(i);
        ji().ji_TreeBox2("t", text.c_str());
        ji().ji_ColumnBoxAdd("c", 1, i, 20, text.c_str());
    }
    // Nothing waits between adding the rows and selecting one, so both calls must reach rows that
    // were added just before. Row 150 is row 149 in the model.
    ji().ji_TreeBox7("t", 150);
    ji().ji_ColumnBoxSelect("c", 150);
    onGui([&] {
        QTreeView* tree = treeNamed("t");
        QTreeView* columns = treeNamed("c");
        // The tree stays at its top although the selected row lies far below.
        EXPECT_EQ(tree->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(tree->selectionModel()->isRowSelected(149, QModelIndex()));
        const QRect row = columns->visualRect(columns->model()->index(149, 0));
        // contains() asks for the whole row inside the viewport; a row cut off at the edge would
        // fail.
        EXPECT_TRUE(columns->viewport()->rect().contains(row)) << row.y();
        EXPECT_TRUE(columns->selectionModel()->isRowSelected(149, QModelIndex()));
    });
    // The program's selections are no events.
    EXPECT_EQ(messages(), "");
}

TEST_F(TreesColumnsTest, TheUsersClickReachesRowsTheViewHasNotShownYet) {
    ji().ji_TreeBox1(10, 10, 200, 200, "t", 0, "w");
    ji().ji_TreeBox2("t", "first");
    // The view must have settled on one row first, so that the next two really arrive as late
    // additions.
    ASSERT_TRUE(showsRows("t", 1));
    // The next rows come within the time the view waits to show them.
    ji().ji_TreeBox2("t", "second");
    ji().ji_TreeBox2("t", "third");
    onGui([&] {
        QTreeView* tree = treeNamed("t");
        const QRect first = tree->visualRect(tree->model()->index(0, 0));
        // The click is aimed from the first row alone, two row heights below its centre: with rows
        // 20 high, about y = 49, which lies in the third row (40 to 59).
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(first.center().x(), first.center().y() + 2 * first.height()));
    });
    // The event comes some time after the click, so the queue is polled until something has
    // arrived. The number in "t:_Select:3|" is the row counted from 1.
    ASSERT_TRUE(waitHere([&] { return !m_events.append(messages()).empty(); }));
    EXPECT_EQ(m_events, "t:_Select:3|");
}

// The titles' menu as the user opens it; choose: the entry to choose, or
// none. Returns each entry as "title:checked:enabled".
std::vector<std::string> titleMenu(const std::string& id, const QString& choose) {
    return onGui([&] {
        std::vector<std::string> entries;
        QHeaderView* header = treeNamed(id)->header();
        // The timer has to be set before the signal is sent, because the menu holds up the emit
        // until it closes. The lambda uses entries and choose by reference, which is sound only
        // while that call is still running.
        QTimer::singleShot(20, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the list stays empty, and the caller's comparison fails.
            if (!menu) return;
            for (QAction* a : menu->actions()) {
                // Each entry is recorded before it is triggered, so the result shows the menu as
                // it opened and not the effect of the choice.
                entries.push_back(a->text().toStdString() + ":" + (a->isChecked() ? "1" : "0") + ":" +
                                  (a->isEnabled() ? "1" : "0"));
                if (a->text() == choose) a->trigger();
            }
            // Ends the menu, which lets the emit below return.
            menu->close();
        });
        // Sends the signal that a right click on the titles would cause. It has an effect only
        // where the box has connected a handler to it.
        emit header->customContextMenuRequested(QPoint(5, 5));
        return entries;
    });
}

// The calls for "both" build on one another. The first hides B, the second finds A locked as the
// last shown column, and the third brings B back but still reports it unchecked, since entries are
// read before the choice.
TEST_F(TreesColumnsTest, TheTitlesMenuShowsAndHidesColumnsAsTheFlagsAllow) {
    for (const char* id : {"both", "popup"}) {
        ji().ji_FileBox(10, 10, 300, 200, id, 0, std::string(id) == "both" ? "popup, removable" : "popup", "w");
        ji().ji_FileBoxAdd2(id, "A", 1, 100, 10, 50, "");
        ji().ji_FileBoxAdd2(id, "B", 2, 100, 10, 50, "");
    }
    // Removable: a shown column may go, as long as one stays.
    EXPECT_EQ(titleMenu("both", "B"), (std::vector<std::string>{"A:1:1", "B:1:1"}));
    // Section 1 is column B, as sections count from 0.
    EXPECT_TRUE(onGui([] { return treeNamed("both")->header()->isSectionHidden(1); }));
    EXPECT_EQ(titleMenu("both", ""), (std::vector<std::string>{"A:1:0", "B:0:1"}));
    EXPECT_EQ(titleMenu("both", "B"), (std::vector<std::string>{"A:1:0", "B:0:1"}));
    EXPECT_FALSE(onGui([] { return treeNamed("both")->header()->isSectionHidden(1); }));
    // Not removable: the menu lists the columns, none can be hidden.
    EXPECT_EQ(titleMenu("popup", "A"), (std::vector<std::string>{"A:1:0", "B:1:0"}));
    // Choosing the disabled entry A must have left the column as it was.
    EXPECT_FALSE(onGui([] { return treeNamed("popup")->header()->isSectionHidden(0); }));
}

TEST_F(TreesColumnsTest, ColumnFlagsGiveTheUserTheirRightsAndWidthsKeepTheirLimits) {
    struct FlagCase {
        const char* options;
        bool movable, resizable, menu;
    };
    // The words are found whatever their case, order or separator, comma or blank.
    const FlagCase cases[] = {
        {"", false, false, false},
        {"Movable", true, false, false},
        {"RESIZABLE, popup", false, true, true},
        {"removable movable resizable", true, true, true},
    };
    int k = 0;
    for (const FlagCase& c : cases) {
        // Each case gets a fresh box, so no flags carry over from the one before.
        const std::string id = "f" + std::to_string(k++);
        ji().ji_FileBox(10, 10, 300, 200, id.c_str(), 0, c.options, "w");
        // Width 500 beyond the maximum 200, minimum 30 above the maximum 20.
        ji().ji_FileBoxAdd2(id.c_str(), "Wide", 1, 200, 40, 500, "");
        ji().ji_FileBoxAdd2(id.c_str(), "Odd", 2, 20, 30, 10, "");
        onGui([&] {
            QHeaderView* header = treeNamed(id)->header();
            EXPECT_EQ(header->sectionsMovable(), c.movable) << c.options;
            // Interactive is the mode in which the user can drag the edge of a title.
            EXPECT_EQ(header->sectionResizeMode(0) == QHeaderView::Interactive, c.resizable) << c.options;
            EXPECT_EQ(header->contextMenuPolicy() == Qt::CustomContextMenu, c.menu) << c.options;
            // 500 is cut to the maximum of 200. In the second column the limits contradict each
            // other and the minimum wins: 10 becomes 30, not 20.
            EXPECT_EQ(header->sectionSize(0), 200) << c.options;
            EXPECT_EQ(header->sectionSize(1), 30) << c.options;
            // However the width changes, it stays within the limits.
            header->resizeSection(0, 10);
            EXPECT_EQ(header->sectionSize(0), 40) << c.options;
            header->resizeSection(0, 150);
            EXPECT_EQ(header->sectionSize(0), 150) << c.options;
        });
    }
}

}  // namespace
