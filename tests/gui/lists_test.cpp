// List and drop boxes: where the widgets lie for each scroll-bar code, where
// the rows are (clicks of acceptance programs land on them), and what the
// drop box's field shows after the statements that move its mark.
#include <QAbstractItemView>
#include <QMenu>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"

using ListsTest = GuiTest;

namespace {

struct Geometry {
    QRect frame;
    bool vertical = false, horizontal = false;
};

Geometry listGeometry(const char* id) {
    return onGui([id] {
        auto* list = qobject_cast<QListView*>(widgetNamed(id));
        if (!list) return Geometry{};
        return Geometry{list->geometry(), list->verticalScrollBar()->isVisibleTo(list),
                        list->horizontalScrollBar()->isVisibleTo(list)};
    });
}

// The rows the list view shows, once the appended items have reached it.
bool rowsShown(const char* id, int rows) {
    return waitUntil([id, rows] {
        auto* list = qobject_cast<QListView*>(widgetNamed(id));
        return list && list->model()->rowCount() == rows;
    });
}

}  // namespace

// The frame 10,10 TO 110,110 for each code: the widget carries its bars
// inside, so it is the list's frame after the code's change plus the bars.
TEST_F(ListsTest, ScrollBarCodesPlaceTheListAndItsBars) {
    open(50, 50, 450, 450, "w");
    struct Case {
        int code;
        QRect frame;  // the widget, bars included
        bool vertical, horizontal;
    } cases[] = {
        {0, QRect(10, 10, 100, 100), false, false},   // the list as given
        {1, QRect(10, 10, 100, 100), true, false},    // list 86 wide, the bar beside it
        {2, QRect(10, 10, 100, 114), false, true},    // the bar below the frame
        {3, QRect(10, 10, 100, 100), true, true},     // list 10,10 TO 96,96
        {4, QRect(10, 10, 114, 86), true, false},     // above 3: bottom up, right unchanged
        {77, QRect(10, 10, 114, 86), true, false},
        {-1, QRect(10, 10, 114, 100), true, false},   // negative: the frame unchanged
    };
    for (const Case& c : cases) {
        const std::string id = "l" + std::to_string(c.code);
        ji().ji_CreateListBox(10, 10, 110, 110, id.c_str(), c.code, "w");
        const Geometry g = listGeometry(id.c_str());
        EXPECT_EQ(g.frame, c.frame) << "code " << c.code;
        EXPECT_EQ(g.vertical, c.vertical) << "code " << c.code;
        EXPECT_EQ(g.horizontal, c.horizontal) << "code " << c.code;
        onGui([&] {
            auto* list = qobject_cast<QListView*>(widgetNamed(id));
            if (c.vertical) {
                EXPECT_EQ(list->verticalScrollBar()->width(), 14) << "code " << c.code;
            }
            if (c.horizontal) {
                EXPECT_EQ(list->horizontalScrollBar()->height(), 14) << "code " << c.code;
            }
        });
    }
}

// Every row as high as the first and stacked from the top of the list's
// viewport; appending 100,000 items moves none of them.
TEST_F(ListsTest, RowsLieAtFixedNativePositions) {
    open(50, 50, 350, 350, "w");
    ji().ji_CreateListBox(10, 20, 210, 220, "l", 1, "w");
    for (int i = 1; i <= 5; ++i) ji().ji_ListboxAdd1("l", ("item " + std::to_string(i)).c_str());
    ASSERT_TRUE(rowsShown("l", 5));
    struct Row {
        QRect rect;  // in the list's own coordinates
    };
    auto rows = [] {
        return onGui([] {
            auto* list = qobject_cast<QListView*>(widgetNamed("l"));
            std::vector<QRect> out;
            for (int r = 0; r < 5; ++r) {
                QRect inViewport = list->visualRect(list->model()->index(r, 0));
                out.push_back(inViewport.translated(list->viewport()->pos()));
            }
            return out;
        });
    };
    const std::vector<QRect> before = rows();
    const int height = before[0].height();
    const int native = onGui([] {
        auto* list = qobject_cast<QListView*>(widgetNamed("l"));
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        option.fontMetrics = list->fontMetrics();
        return list->itemDelegate()->sizeHint(option, list->model()->index(0, 0)).height();
    });
    EXPECT_GT(height, 0);
    EXPECT_EQ(height, native);  // the delegate's own height: nothing scaled or spaced
    const int top = onGui([] { return widgetNamed("l")->findChild<QWidget*>("qt_scrollarea_viewport")->y(); });
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(before[r].top(), top + r * height) << "row " << r;
        EXPECT_EQ(before[r].height(), height) << "row " << r;
    }
    // The row a click at the middle of row 3 reaches is row 3.
    EXPECT_EQ(onGui([&] {
                  auto* list = qobject_cast<QListView*>(widgetNamed("l"));
                  return list->indexAt(list->viewport()->mapFrom(list, before[2].center())).row();
              }),
              2);

    for (int i = 0; i < 100000; ++i) ji().ji_ListboxAdd1("l", "more");
    EXPECT_EQ(ji().ji_ListboxCount("l"), 100005);
    ASSERT_TRUE(rowsShown("l", 100005));
    EXPECT_EQ(rows(), before);
}

// What the field of a drop box shows: the first item added, the mark after
// removals and selections, nothing after CLEAR; the label at the left, the
// field from the label's width plus 5 to the right edge.
TEST_F(ListsTest, DropBoxFieldShowsTheMarkedItem) {
    open(50, 50, 450, 250, "w");
    ji().ji_CreateDropBox(10, 10, 210, 40, "d", "Colour:", "w");
    auto field = [] {
        return onGui([] { return widgetNamed("d")->findChild<QPushButton*>()->text().toStdString(); });
    };
    EXPECT_EQ(onGui([] { return widgetNamed("d")->geometry(); }), QRect(10, 10, 200, 30));
    onGui([] {
        QWidget* box = widgetNamed("d");
        auto* label = box->findChild<QLabel*>();
        auto* button = box->findChild<QPushButton*>();
        const int divider = label->fontMetrics().horizontalAdvance("Colour:") + 5;
        EXPECT_EQ(label->text(), "Colour:");
        EXPECT_EQ(button->geometry(), QRect(divider, 0, 200 - divider, 30));
    });
    EXPECT_EQ(field(), "");
    ji().ji_CreateItem("d", "red");
    EXPECT_EQ(field(), "red");  // the first item added is the shown choice
    ji().ji_CreateItem("d", "green");
    ji().ji_CreateItem("d", "--");
    ji().ji_CreateItem("d", "blue & white");
    EXPECT_EQ(field(), "red");  // later ones change nothing
    struct Step {
        const char* what;
        int position;  // DROPBOX SELECT (select) or DROPBOX REMOVE (remove)
        bool remove;
        const char* shown;  // the field afterwards ("&" shown as one "&")
        int count;
    } steps[] = {
        {"select the last by a position far beyond it", 99, false, "blue && white", 4},
        {"remove the marked last item: the one before is marked", 4, true, "", 3},
        {"select the first by position 0", 0, false, "red", 3},
        {"remove the marked first item: the one after is marked", 1, true, "green", 2},
        {"remove an unmarked item", 2, true, "green", 1},
        {"remove the only item: the field is empty", 1, true, "", 0},
        {"remove from an empty menu", 1, true, "", 0},
        {"select in an empty menu", 1, false, "", 0},
    };
    for (const Step& s : steps) {
        if (s.remove) ji().ji_DropBoxRemove("d", s.position);
        else ji().ji_DropBoxSelect("d", s.position);
        EXPECT_EQ(field(), s.shown) << s.what;
        EXPECT_EQ(ji().ji_DropBoxCount("d"), s.count) << s.what;
    }
    ji().ji_CreateItem("d", "again");
    EXPECT_EQ(field(), "again");  // the first item of an empty menu is marked again
    ji().ji_CreateItem("d", "other");
    ji().ji_DropBoxSelect("d", 2);
    ji().ji_DropBoxClear("d");
    EXPECT_EQ(field(), "");
    EXPECT_EQ(ji().ji_DropBoxCount("d"), 0);
    EXPECT_STREQ(ji().ji_DropBoxGet("d", 1), "");
    EXPECT_EQ(messages(), "");  // the program's changes are no events
}

// Without a LAYOUT a list box follows all four sides of its window and a
// drop box moves with the right and bottom sides; a LAYOUT rule replaces both.
TEST_F(ListsTest, ResizingFollowsTheDefaultRulesOrTheLayout) {
    open(50, 50, 350, 250, "w");
    ji().ji_CreateListBox(10, 10, 110, 110, "l", 3, "w");
    ji().ji_CreateDropBox(120, 10, 220, 40, "d", "D", "w");
    ji().ji_SetLayout("none", "w");
    ji().ji_CreateListBox(10, 120, 110, 180, "fixed", 0, "w");
    ji().ji_WindowSet3("w", "ResizeTo", 400, 260);  // 100 wider, 60 taller
    auto frame = [](const char* id) { return onGui([id] { return widgetNamed(id)->geometry(); }); };
    EXPECT_TRUE(waitUntil([] { return widgetNamed("w")->width() == 400; }));
    EXPECT_EQ(frame("l"), QRect(10, 10, 200, 160));
    EXPECT_EQ(frame("d"), QRect(220, 70, 100, 30));
    EXPECT_EQ(frame("fixed"), QRect(10, 120, 100, 60));
}

// After LOCALIZE the label and the items a user sees are the translations;
// GET$ reads them back, the separator word is not translated away.
TEST_F(ListsTest, DropBoxShowsTranslatedLabelAndItems) {
    const std::string po = testing::TempDir() + "jov-lists-" + std::to_string(getpid()) + ".po";
    std::ofstream(po) << "msgid \"Colour\"\nmsgstr \"Farbe\"\n\nmsgid \"Red\"\nmsgstr \"Rot\"\n";
    ji().ji_SetLocalize2(po.c_str());
    open(50, 50, 450, 250, "w");
    ji().ji_CreateDropBox(10, 10, 210, 40, "Red", "Colour", "w");
    ji().ji_CreateItem("Red", "Red");
    ji().ji_CreateItem("Red", "--");
    ji().ji_CreateItem("Red", "Blue");
    onGui([] {
        QWidget* box = widgetNamed("Red");  // the ID is not translated
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->findChild<QLabel*>()->text(), "Farbe");
        EXPECT_EQ(box->findChild<QPushButton*>()->text(), "Rot");
        QStringList items;
        for (QAction* action : box->findChild<QMenu*>()->actions()) items << (action->isSeparator() ? "--" : action->text());
        EXPECT_EQ(items, QStringList({"Rot", "--", "Blue"}));
    });
    EXPECT_STREQ(ji().ji_DropBoxGet("Red", 1), "Rot");
    EXPECT_EQ(ji().ji_DropBoxCount("Red"), 3);
    remove(po.c_str());
}

// The view hears of the program's changes in batches: after any mix of them
// it shows exactly the items GET$ reads, and the selected item stays
// selected wherever the changes move it.
TEST_F(ListsTest, TheViewCatchesUpWithEveryChange) {
    open(50, 50, 350, 350, "w");
    ji().ji_CreateListBox(10, 10, 210, 210, "l", 1, "w");
    for (int i = 0; i < 50; ++i) ji().ji_ListboxAdd1("l", ("i" + std::to_string(i)).c_str());
    ji().ji_ListboxSelect("l", 10);  // "i9"
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    };
    for (int step = 0; step < 400; ++step) {
        const int count = ji().ji_ListboxCount("l");
        switch (next(4)) {
            case 0: ji().ji_ListboxAdd1("l", ("a" + std::to_string(step)).c_str()); break;
            case 1: ji().ji_ListboxAdd2("l", 1 + next(count + 1), ("p" + std::to_string(step)).c_str()); break;
            default: {
                int position = 1 + next(count);
                if (std::string(ji().ji_ListboxGet("l", position)) != "i9") ji().ji_ListboxRemove("l", position);
            }
        }
    }
    // A burst at the same places: inserts before one another, an append, a removal.
    for (const char* text : {"x1", "x2", "x3"}) ji().ji_ListboxAdd2("l", 1, text);
    ji().ji_ListboxAdd2("l", 2, "x4");
    ji().ji_ListboxAdd1("l", "x5");
    ji().ji_ListboxRemove("l", 1);
    ji().ji_ListboxAdd2("l", 1, "x6");
    EXPECT_STREQ(ji().ji_ListboxGet("l", 1), "x6");
    EXPECT_STREQ(ji().ji_ListboxGet("l", 2), "x4");
    EXPECT_STREQ(ji().ji_ListboxGet("l", 3), "x2");
    const int count = ji().ji_ListboxCount("l");
    std::vector<std::string> program;
    for (int p = 1; p <= count; ++p) program.push_back(ji().ji_ListboxGet("l", p));
    ASSERT_TRUE(rowsShown("l", count));
    onGui([&] {
        auto* list = qobject_cast<QListView*>(widgetNamed("l"));
        std::vector<std::string> shown;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            shown.push_back(list->model()->index(r, 0).data().toString().toStdString());
        EXPECT_EQ(shown, program);
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().data().toString(), "i9");
    });
    EXPECT_EQ(messages(), "");  // none of it was the user's doing
}

// SELECT scrolls the list to the selected item; a position outside the list
// leaves the selection as it was.
TEST_F(ListsTest, SelectScrollsToTheItemAndIgnoresPositionsOutside) {
    open(50, 50, 350, 350, "w");
    ji().ji_CreateListBox(10, 10, 110, 110, "l", 1, "w");
    for (int i = 1; i <= 200; ++i) ji().ji_ListboxAdd1("l", ("item " + std::to_string(i)).c_str());
    auto selection = [] {
        return onGui([] {
            auto* list = qobject_cast<QListView*>(widgetNamed("l"));
            const QModelIndexList selected = list->selectionModel()->selectedIndexes();
            const bool visible = !selected.isEmpty() &&
                                 list->viewport()->rect().contains(list->visualRect(selected.first()));
            return std::make_pair(selected.isEmpty() ? 0 : selected.first().row() + 1, visible);
        });
    };
    ji().ji_ListboxSelect("l", 150);
    EXPECT_EQ(selection(), std::make_pair(150, true));
    ji().ji_ListboxSelect("l", 3);
    EXPECT_EQ(selection(), std::make_pair(3, true));
    for (int outside : {0, -1, 201, 1 << 30}) {
        ji().ji_ListboxSelect("l", outside);
        EXPECT_EQ(selection(), std::make_pair(3, true)) << outside;
    }
    EXPECT_EQ(messages(), "");
}

// A click or a key that comes right after the program's changes, before the
// view has heard of them, meets the rows as the program left them.
TEST_F(ListsTest, InputRightAfterChangesMeetsTheNewRows) {
    open(50, 50, 350, 350, "w");
    ji().ji_CreateListBox(10, 10, 210, 210, "l", 1, "w");
    ji().ji_CreateListBox(220, 10, 290, 210, "ref", 1, "w");
    ji().ji_ListboxAdd1("ref", "row");
    ASSERT_TRUE(rowsShown("ref", 1));
    const int row = onGui([] {
        auto* ref = qobject_cast<QListView*>(widgetNamed("ref"));
        return ref->visualRect(ref->model()->index(0, 0)).height();
    });
    for (const char* text : {"a", "b", "c", "d"}) ji().ji_ListboxAdd1("l", text);
    ji().ji_ListboxAdd2("l", 1, "top");
    onGui([row] {
        auto* list = qobject_cast<QListView*>(widgetNamed("l"));
        // Row 3 of the rows the program made.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * row + row / 2));
    });
    ji().ji_ListboxRemove("l", 1);
    ji().ji_ListboxAdd2("l", 1, "new");
    onGui([] { QTest::keyClick(widgetNamed("l"), Qt::Key_Down); });
    EXPECT_EQ(messages(), "l:_Select:3|l:_Select:4|");
}
