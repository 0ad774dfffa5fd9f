// Menus: the bar's place and height, the key combinations of shortcut texts,
// the marks of items (by the program and by the user's choice in radio
// mode), a submenu in place of an item, and a bar that goes while a menu is
// open.
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <thread>

#include "tests/gui/gui_fixture.h"

namespace {

// GUI thread: the bar of view id, a head of it, an item of a menu (by the
// text Qt shows).
QMenuBar* barOf(const char* id) {
    QWidget* view = widgetNamed(id);
    return view ? view->findChild<QMenuBar*>("menubar", Qt::FindDirectChildrenOnly) : nullptr;
}

QAction* itemOf(const QWidget* menu, const QString& text) {
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator() && item->text() == text) return item;
    }
    return nullptr;
}

QMenu* headOf(const char* id, const QString& head) {
    QMenuBar* bar = barOf(id);
    QAction* item = bar ? itemOf(bar, head) : nullptr;
    return item ? item->menu() : nullptr;
}

QAction* item(const char* id, const QString& head, const QString& label) {
    QMenu* menu = headOf(id, head);
    return menu ? itemOf(menu, label) : nullptr;
}

// The marks of a menu's items, as "x" (marked) and "-" (plain), in order.
std::string marks(const char* id, const QString& head) {
    return onGui([&] {
        std::string out;
        QMenu* menu = headOf(id, head);
        if (!menu) return std::string("no menu");
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) out += a->isChecked() ? 'x' : '-';
        }
        return out;
    });
}

// What the user does when choosing the item (the menu's activation).
void choose(const char* id, const char* head, const char* label) {
    onGui([&] { item(id, head, label)->activate(QAction::Trigger); });
}

}  // namespace

class MenusTest : public GuiTest {
protected:
    void menu(const char* head, const char* label, const char* shortcut = "", const char* view = "w") {
        ji().ji_CreateMenu(head, label, shortcut, view);
    }
};

TEST_F(MenusTest, BarLiesOverTheTopOfTheViewAtItsOwnHeightAndFollowsItsWidth) {
    open(100, 100, 400, 300, "w");
    // Something of the program's at the top left, before and after the bar.
    auto place = [](int size) {
        onGui([size] {
            auto* other = new QWidget(widgetNamed("w"));
            other->setGeometry(0, 0, size, size);
            other->show();
        });
    };
    place(50);
    menu("File", "Open");
    place(60);
    const QRect frame = onGui([] { return barOf("w")->geometry(); });
    const int hint = onGui([] { return barOf("w")->sizeHint().height(); });
    EXPECT_EQ(frame, QRect(0, 0, 300, hint));
    EXPECT_GT(hint, 10);
    EXPECT_EQ(ji().ji_MenuHeight(), hint);
    onGui([] {
        // The others keep their place; the bar stays above them.
        QWidget* view = widgetNamed("w");
        for (QObject* o : view->children()) {
            if (auto* w = qobject_cast<QWidget*>(o); w && w != barOf("w")) {
                EXPECT_EQ(w->pos(), QPoint(0, 0));
            }
        }
        QWidget* top = view->childAt(5, 5);
        EXPECT_TRUE(top == barOf("w") || barOf("w")->isAncestorOf(top));
    });
    ji().ji_WindowSet3("w", "ResizeTo", 500, 250);
    EXPECT_EQ(onGui([] { return barOf("w")->geometry(); }), QRect(0, 0, 500, hint));
    // More heads and items leave one bar of the same height.
    menu("Edit", "Copy");
    ji().ji_SubMenu1("View", "Zoom", "In", "", "w");
    EXPECT_EQ(onGui([] { return widgetNamed("w")->findChildren<QMenuBar*>().size(); }), 1);
    EXPECT_EQ(ji().ji_MenuHeight(), hint);
    // The heads lie side by side from the left edge: every point of the bar
    // up to the last head opens one.
    onGui([] {
        QMenuBar* bar = barOf("w");
        int left = 0;
        for (QAction* head : bar->actions()) {
            const QRect r = bar->actionGeometry(head);
            EXPECT_EQ(r.left(), left) << head->text().toStdString();
            EXPECT_EQ(bar->actionAt(QPoint(r.left(), 1)), head);
            left = r.right() + 1;
        }
    });
}

TEST_F(MenusTest, MenuHeightIsThatOfTheFirstWindowInOrderThatHasABar) {
    open(10, 10, 210, 110, "a");
    open(300, 10, 500, 110, "b");
    EXPECT_EQ(ji().ji_MenuHeight(), -1);
    menu("File", "Open", "", "b");
    const int height = onGui([] { return barOf("b")->height(); });
    EXPECT_EQ(ji().ji_MenuHeight(), height);
    ji().ji_CloseWindow("b");
    EXPECT_EQ(ji().ji_MenuHeight(), -1);
}

TEST_F(MenusTest, ShortcutTextsGiveTheirKeyWithCommandAsCtrl) {
    open(10, 10, 310, 210, "w");
    struct Case {
        const char* text;
        const char* keys;  // PortableText; "" for no shortcut
    } cases[] = {
        {"", ""},
        {"Q", "Ctrl+Q"},
        {"q", "Ctrl+Q"},
        {"S", "Ctrl+S"},          // one character: the key alone
        {"SCx", "Ctrl+Shift+Meta+X"},
        {"scx", "Ctrl+Shift+Meta+X"},
        {"OX", "Ctrl+Alt+X"},
        {"COSz", "Ctrl+Shift+Alt+Meta+Z"},
        {"xs", "Ctrl+S"},         // the key letter itself selects nothing
        {"ss", "Ctrl+Shift+S"},
        {"abc", "Ctrl+C"},        // other letters before the key select nothing
        {"1", "Ctrl+1"},
        {" ", "Ctrl+Space"},
        {"\xc3\xa4", "Ctrl+\xc3\x84"},  // one character of two bytes
        {"s\xc3\xa4", "Ctrl+Shift+\xc3\x84"},
        {"\x1b", "Ctrl+Esc"},
    };
    int n = 0;
    for (const Case& c : cases) menu("Keys", ("item" + std::to_string(++n)).c_str(), c.text);
    n = 0;
    for (const Case& c : cases) {
        const QString label = QString("item%1").arg(++n);
        const QKeySequence keys = onGui([&] { return item("w", "Keys", label)->shortcut(); });
        EXPECT_EQ(keys, QKeySequence::fromString(QString::fromUtf8(c.keys), QKeySequence::PortableText))
            << "shortcut text \"" << c.text << "\" gave " << keys.toString().toStdString();
        EXPECT_EQ(onGui([&] { return item("w", "Keys", label)->shortcutContext(); }), Qt::WindowShortcut);
    }
}

TEST_F(MenusTest, MarksFollowTheProgramAndChoicesKeepThemOutsideRadioMode) {
    open(10, 10, 310, 210, "w");
    for (const char* label : {"A", "B", "C"}) menu("M", label);
    ji().ji_Menu3("M", "B", "mark", "w");
    ji().ji_Menu3("M", "C", "MARK", "w");
    EXPECT_EQ(marks("w", "M"), "-xx");
    ji().ji_Menu3("M", "C", "mark it, then make it plain", "w");  // the last word wins
    EXPECT_EQ(marks("w", "M"), "-x-");
    ji().ji_Menu3("M", "Nowhere", "mark", "w");
    ji().ji_Menu3("Nowhere", "A", "mark", "w");
    EXPECT_EQ(marks("w", "M"), "-x-");
    // Choosing neither marks nor unmarks outside radio mode.
    choose("w", "M", "B");
    choose("w", "M", "A");
    EXPECT_EQ(marks("w", "M"), "-x-");
    EXPECT_EQ(messages(), "w:M:B|w:M:A|");
}

TEST_F(MenusTest, RadioModeMarksTheChoiceAloneUntilSwitchedOff) {
    open(10, 10, 310, 210, "w");
    for (const char* label : {"A", "--", "B", "C"}) menu("M", label);
    ji().ji_Menu2("M", 1, "w");
    choose("w", "M", "B");
    EXPECT_EQ(marks("w", "M"), "-x-");
    choose("w", "M", "C");
    EXPECT_EQ(marks("w", "M"), "--x");
    choose("w", "M", "C");  // choosing the marked one keeps it
    EXPECT_EQ(marks("w", "M"), "--x");
    ji().ji_Menu3("M", "A", "mark", "w");  // one mark at a time, also by the program
    EXPECT_EQ(marks("w", "M"), "x--");
    ji().ji_Menu2("M", 0, "w");
    choose("w", "M", "B");
    EXPECT_EQ(marks("w", "M"), "x--");
    EXPECT_EQ(messages(), "w:M:B|w:M:C|w:M:C|w:M:B|");
}

TEST_F(MenusTest, SubmenuRadioModeAndMarksReachTheSubitems) {
    open(10, 10, 310, 210, "w");
    for (const char* label : {"Red", "Green", "Blue"}) ji().ji_SubMenu1("View", "Colour", label, "", "w");
    auto subMarks = [] {
        return onGui([] {
            std::string out;
            QMenu* sub = item("w", "View", "Colour")->menu();
            for (QAction* a : sub->actions()) out += a->isChecked() ? 'x' : '-';
            return out;
        });
    };
    ji().ji_SubMenu3("View", "Colour", "Green", "Mark", "w");
    EXPECT_EQ(subMarks(), "-x-");
    ji().ji_SubMenu2("View", "Colour", 1, "w");
    onGui([] { itemOf(item("w", "View", "Colour")->menu(), "Blue")->activate(QAction::Trigger); });
    EXPECT_EQ(subMarks(), "--x");
    // The submenu's own item is one of its menu's: marking it leaves the
    // subitems alone.
    ji().ji_Menu3("View", "Colour", "mark", "w");
    EXPECT_TRUE(onGui([] { return item("w", "View", "Colour")->isChecked(); }));
    EXPECT_EQ(subMarks(), "--x");
    ji().ji_SubMenu3("View", "Colour", "Red", "disable", "w");
    EXPECT_FALSE(onGui([] { return itemOf(item("w", "View", "Colour")->menu(), "Red")->isEnabled(); }));
    ji().ji_SubMenu3("View", "Colour", "Red", "Enable", "w");
    EXPECT_TRUE(onGui([] { return itemOf(item("w", "View", "Colour")->menu(), "Red")->isEnabled(); }));
    EXPECT_EQ(messages(), "w:View:Colour:Blue|");
}

TEST_F(MenusTest, SubmenuTakesThePlaceOfAPlainItemOfItsLabel) {
    open(10, 10, 310, 210, "w");
    for (const char* label : {"Open", "Recent", "--", "Quit"}) menu("File", label);
    ji().ji_Menu3("File", "Recent", "disable", "w");
    ji().ji_SubMenu1("File", "Recent", "a.txt", "", "w");
    ji().ji_SubMenu1("File", "Recent", "b.txt", "", "w");  // the same submenu again
    onGui([] {
        QMenu* file = headOf("w", "File");
        QStringList shown;
        for (QAction* a : file->actions()) shown << (a->isSeparator() ? "--" : a->text() + (a->menu() ? ">" : ""));
        EXPECT_EQ(shown, QStringList({"Open", "Recent>", "--", "Quit"}));
        EXPECT_TRUE(item("w", "File", "Recent")->isEnabled());  // a new item
        QStringList subitems;
        for (QAction* a : item("w", "File", "Recent")->menu()->actions()) subitems << a->text();
        EXPECT_EQ(subitems, QStringList({"a.txt", "b.txt"}));
    });
}

TEST_F(MenusTest, ClosingTheWindowWithAnOpenMenuLeavesNoMenuOpen) {
    open(10, 10, 310, 210, "w");
    menu("File", "Open");
    ji().ji_SubMenu1("File", "Recent", "a.txt", "", "w");
    onGui([] {
        headOf("w", "File")->popup(QPoint(20, 40));
        item("w", "File", "Recent")->menu()->popup(QPoint(120, 60));
    });
    EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    ji().ji_CloseWindow("w");
    EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(ji().ji_MenuHeight(), -1);
}

TEST_F(MenusTest, LabelsAreShownAsWrittenAndMatchedByTheirBytes) {
    open(10, 10, 310, 210, "w");
    menu("Tools & more", "Save & quit");
    menu("Tools & more", "save & quit");  // another label: case counts
    onGui([] {
        QMenu* head = headOf("w", "Tools && more");
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->actions().size(), 2);
        itemOf(head, "save && quit")->activate(QAction::Trigger);
    });
    EXPECT_EQ(messages(), "w:Tools & more:save & quit|");
    // Empty and very long texts are labels like the others.
    const std::string big(10240, 'x');
    menu("", "");
    menu(big.c_str(), big.c_str());
    onGui([&] {
        itemOf(headOf("w", ""), "")->activate(QAction::Trigger);
        itemOf(headOf("w", QString::fromStdString(big)), QString::fromStdString(big))->activate(QAction::Trigger);
    });
    EXPECT_EQ(messages(), "w::|w:" + big + ":" + big + "|");
}

TEST_F(MenusTest, PopUpMenuShowsItsPiecesAtTheViewPointUntilTheUserChooses) {
    open(100, 100, 400, 300, "w");
    std::string chosen = "(waiting)";
    // The program waits in POPUPMENU on a thread of its own, as it does.
    std::thread program([&] { chosen = ji().ji_PopUpMenu(30, 40, "Cut|--|Copy & paste|Paste|", "w"); });
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    onGui([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList shown;
        for (QAction* a : menu->actions()) shown << (a->isSeparator() ? "--" : a->text());
        EXPECT_EQ(shown, QStringList({"Cut", "--", "Copy && paste", "Paste", ""}));
        EXPECT_EQ(menu->pos(), widgetNamed("w")->mapToGlobal(QPoint(30, 40)));
        EXPECT_TRUE(widgetNamed("w")->window()->isEnabled());
    });
    EXPECT_EQ(chosen, "(waiting)");
    onGui([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    });
    program.join();
    EXPECT_EQ(chosen, "Copy & paste");
    EXPECT_EQ(onGui([] { return QApplication::activePopupWidget(); }), nullptr);
    EXPECT_EQ(onGui([] { return widgetNamed("JovPopup"); }), nullptr);  // gone after use
    EXPECT_EQ(messages(), "");  // a pop-up choice is no event
}

TEST_F(MenusTest, EveryStatementLooksItsViewUpBeforeItReadsItsOption) {
    open(10, 10, 310, 210, "w");
    menu("File", "Open");
    ji().ji_SetMainFileName("prog.jov");
    ji().ji_SetCurrentLineNumber(7, "main");
    const char* missing = "^---Error in prog\\.jov, line 7: \"nowhere\" is not of type VIEW\n"
                          "---Error: Program stopped due to an error \n$";
    const auto stops = testing::ExitedWithCode(255);
    EXPECT_EXIT(ji().ji_CreateMenu("File", "Open", "", "nowhere"), stops, missing);
    EXPECT_EXIT(ji().ji_Menu2("File", 1, "nowhere"), stops, missing);
    EXPECT_EXIT(ji().ji_Menu3("File", "Open", "fly", "nowhere"), stops, missing);
    EXPECT_EXIT(ji().ji_SubMenu1("File", "Recent", "a", "", "nowhere"), stops, missing);
    EXPECT_EXIT(ji().ji_SubMenu2("File", "Recent", 1, "nowhere"), stops, missing);
    EXPECT_EXIT(ji().ji_SubMenu3("File", "Recent", "a", "fly", "nowhere"), stops, missing);
    EXPECT_EXIT(ji().ji_PopUpMenu(0, 0, "a|b", "nowhere"), stops, missing);
    const char* unknown = "^---Error in prog\\.jov, line 7: Unknown option\n";
    EXPECT_EXIT(ji().ji_Menu3("File", "Open", "fly", "w"), stops, unknown);
    EXPECT_EXIT(ji().ji_SubMenu3("No", "such", "menu", "", "w"), stops, unknown);
}

TEST_F(MenusTest, AShortcutSharedByItemsChoosesTheFirstEnabledOneInBarOrder) {
    open(10, 10, 310, 210, "w");
    menu("File", "Open", "O");
    ji().ji_SubMenu1("Edit", "More", "Options", "o", "w");
    menu("Edit", "Other", "O");
    auto press = [] {
        onGui([] {
            widgetNamed("w")->window()->activateWindow();
            QTest::keyClick(widgetNamed("w"), Qt::Key_O, Qt::ControlModifier);
        });
    };
    press();
    press();
    press();
    EXPECT_EQ(messages(), "w:File:Open|w:File:Open|w:File:Open|");
    ji().ji_Menu3("File", "Open", "disable", "w");
    press();
    press();
    EXPECT_EQ(messages(), "w:Edit:More:Options|w:Edit:More:Options|");
    ji().ji_SubMenu3("Edit", "More", "Options", "disable", "w");
    press();  // one item is left: no longer shared
    EXPECT_EQ(messages(), "w:Edit:Other|");
}
