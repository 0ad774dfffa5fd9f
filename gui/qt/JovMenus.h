// Menus: the menu bar of a view (MENU, SUBMENU and their SET forms) and the
// pop-up menu of POPUPMENU.
//
// A view's bar is a JovMenuBar named "menubar", a child of the view lying
// over its top edge (the view's width, the bar's own height), following the
// view's left, right and top edges. The view's other children keep their
// coordinates: programs place their content below PEEK("menuheight"). The
// program's menus are JovMenus: each head of the bar, and each submenu of a
// head. Items are JovMenuItems (QActions); their labels, and the names of
// the menus, are kept as the program's bytes (localised) and matched
// exactly. The heads lie side by side from the bar's left edge.
//
// Choosing an item (by the mouse or its shortcut) queues
//   view ID:head:item|   or   view ID:head:submenu:subitem|
// to the window of the view; a disabled item sends nothing.
//
// Shortcuts: the platform's command key is Ctrl and comes with every
// shortcut; the shortcut text's "c" (control) is Meta, its "o" (option) is
// Alt, its "s" is Shift, so that no two choices of modifiers give one key
// combination (the roles Qt gives these keys on a Mac keyboard). A
// shortcut works while its window is active.
//
// Thread rule: the widgets live on the GUI thread; the statements (in
// JovMenus.cpp) look up their view on the interpreter thread and change the
// menus in one hop to the GUI thread.
#pragma once
#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>

class JovView;

// A menu of the program's own: a head of a bar or a submenu of a head.
// Menus are not named widgets (their name is no objectName), so that no
// control search meets them.
class JovMenu : public QMenu {
    Q_OBJECT
public:
    // name: the head or submenu text, the program's bytes.
    JovMenu(const QByteArray& name, QWidget* parent);
    ~JovMenu() override;

    const QByteArray& jovName() const { return m_name; }
    // Radio mode: choosing an item marks it and unmarks the others, and so
    // does marking one by the program.
    bool radio() const { return m_radio; }
    void setRadio(bool on) { m_radio = on; }

    // Appends an item that reports its choice.
    void addItem(const QByteArray& label, const QKeySequence& shortcut);
    // The first item labelled label (a separator has no label), or null.
    QAction* itemLabelled(const QByteArray& label) const;
    // The submenu that the first item labelled label carries. With create,
    // a plain item of that label is replaced by a new submenu at its place,
    // and a new one is appended when no item has the label; without, null
    // when there is no such submenu.
    JovMenu* submenu(const QByteArray& label, bool create);
    // Puts or removes the check mark of item (one of this menu's).
    void setMarked(QAction* item, bool marked);

    // The item's label, the program's bytes; empty for a separator.
    static QByteArray LabelOf(const QAction* item);
    // What Qt shows for a label: "&" stands for itself, not for a mnemonic.
    static QString Shown(const QByteArray& label);
    // The key combination of a shortcut text (empty: none).
    static QKeySequence Shortcut(const char* text);

private:
    void chosen(QAction* item);

    QByteArray m_name;
    bool m_radio = false;
};

// An item that reports its choice. When several items of one window share
// a shortcut, the key chooses the first of them in bar order (Qt alone
// would choose none).
class JovMenuItem : public QAction {
    Q_OBJECT
public:
    JovMenuItem(const QByteArray& label, const QKeySequence& shortcut, JovMenu* menu);

protected:
    bool event(QEvent* event) override;
};

class JovMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The bar of view (one of its own children), or null.
    static JovMenuBar* Of(QWidget* view);
    // The bar of view, made and attached when it has none.
    static JovMenuBar* Attach(JovView* view);

    JovView* view() const { return m_view; }
    // The heads labelled head, in bar order.
    QList<JovMenu*> menus(const QByteArray& head) const;
    // The first enabled item of the bar (heads, items and subitems in
    // order) whose shortcut is keys, or null.
    QAction* itemWithShortcut(const QKeySequence& keys) const;
    // MENU and SUBMENU: the last head labelled head, or a new one appended.
    JovMenu* headMenu(const QByteArray& head);

protected:
    // Keeps the bar above the view's other children.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit JovMenuBar(JovView* view);
    // The bar's height is its own, at once (PEEK("menuheight") reads it).
    void fit();

    JovView* m_view;
};
