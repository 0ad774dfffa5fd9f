// The menu statements (MENU, MENU SET, SUBMENU, SUBMENU SET, POPUPMENU),
// the bar and menus they build, and their ji_ wrappers (JovMenus.h).
#include "gui/qt/JovMenus.h"

#include <QAction>
#include <QChildEvent>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QShortcutEvent>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// The item changes of MENU SET and SUBMENU SET. Of the words contained,
// the last in the order disable, enable, mark, plain wins: the table lists
// them from the last, and the first found wins.
enum class Change { Disable, Enable, Mark, Plain };
const OptionWord<Change> CHANGES[] = {
    {"plain", Change::Plain}, {"mark", Change::Mark}, {"enable", Change::Enable}, {"disable", Change::Disable},
};

// The modifiers a shortcut text selects with the characters before its key.
// The command key, which every shortcut has, is Ctrl.
struct ModifierLetter {
    char32_t letter;
    Qt::KeyboardModifier modifier;
};
constexpr ModifierLetter MODIFIER_LETTERS[] = {
    {U's', Qt::ShiftModifier}, {U'c', Qt::MetaModifier}, {U'o', Qt::AltModifier},
};
constexpr Qt::KeyboardModifier COMMAND_KEY = Qt::ControlModifier;

// Shortcut characters that stand for a key without a glyph (the key
// constants of the key texts).
struct NamedKey {
    char32_t character;
    Qt::Key key;
};
constexpr NamedKey NAMED_KEYS[] = {
    {1, Qt::Key_Home},       {4, Qt::Key_End},     {5, Qt::Key_Insert}, {8, Qt::Key_Backspace},
    {9, Qt::Key_Tab},        {10, Qt::Key_Return}, {11, Qt::Key_PageUp}, {12, Qt::Key_PageDown},
    {27, Qt::Key_Escape},    {28, Qt::Key_Left},   {29, Qt::Key_Right}, {30, Qt::Key_Up},
    {31, Qt::Key_Down},      {127, Qt::Key_Delete},
};

// The key of a shortcut character; 0 for a control character without a key.
int keyOf(char32_t c) {
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.character == c) return named.key;
    }
    if (c < 0x20 || (c >= 0x80 && c < 0xa0)) return 0;
    // Qt's keys of printable characters are their upper-case code points.
    return static_cast<int>(QChar::toUpper(c));
}

char32_t lowerAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

std::string bytes(const QByteArray& text) { return text.toStdString(); }

}  // namespace

// ---- the program's menus

JovMenu::JovMenu(const QByteArray& name, QWidget* parent) : QMenu(parent), m_name(name) {
    setTitle(Shown(name));
    menuAction()->setProperty("jovItemLabel", name);
}

JovMenu::~JovMenu() = default;

QString JovMenu::Shown(const QByteArray& label) { return QString::fromUtf8(label).replace('&', "&&"); }

QByteArray JovMenu::LabelOf(const QAction* item) {
    return item->isSeparator() ? QByteArray() : item->property("jovItemLabel").toByteArray();
}

QKeySequence JovMenu::Shortcut(const char* text) {
    // Characters, not bytes: a key may be any character of the UTF-8 text.
    const QList<uint> chars = QString::fromUtf8(text ? text : "").toUcs4();
    if (chars.isEmpty()) return QKeySequence();
    // The last character is the key (a single one is the key alone); the
    // characters before it select the modifiers.
    const char32_t key = chars.last();
    Qt::KeyboardModifiers modifiers = COMMAND_KEY;
    for (qsizetype i = 0; i + 1 < chars.size(); ++i) {
        for (const ModifierLetter& m : MODIFIER_LETTERS) {
            if (lowerAscii(chars[i]) == m.letter) modifiers |= m.modifier;
        }
    }
    const int code = keyOf(key);
    if (!code) return QKeySequence();
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(code)));
}

void JovMenu::addItem(const QByteArray& label, const QKeySequence& shortcut) {
    auto* item = new JovMenuItem(label, shortcut, this);
    connect(item, &QAction::triggered, this, [this, item] { chosen(item); });
    addAction(item);
}

QAction* JovMenu::itemLabelled(const QByteArray& label) const {
    for (QAction* item : actions()) {
        if (!item->isSeparator() && LabelOf(item) == label) return item;
    }
    return nullptr;
}

JovMenu* JovMenu::submenu(const QByteArray& label, bool create) {
    QAction* item = itemLabelled(label);
    if (item) {
        if (auto* existing = item->menu<JovMenu*>()) return existing;
    }
    if (!create) return nullptr;
    auto* sub = new JovMenu(label, this);
    if (item) {
        // A plain item becomes a submenu of its label at its place.
        const QList<QAction*> items = actions();
        QAction* before = items.value(items.indexOf(item) + 1, nullptr);
        removeAction(item);
        delete item;
        insertMenu(before, sub);
    } else {
        addMenu(sub);
    }
    return sub;
}

void JovMenu::setMarked(QAction* item, bool marked) {
    if (marked && m_radio) {
        for (QAction* other : actions()) {
            if (other != item) setMarked(other, false);
        }
    }
    // Only a marked item is checkable: Qt shows no box beside the others.
    item->setCheckable(marked);
    item->setChecked(marked);
}

void JovMenu::chosen(QAction* item) {
    // Qt has toggled a marked item already; the mark is the program's.
    const bool wasMarked = item->isCheckable();
    setMarked(item, m_radio || wasMarked);
    auto* parentMenu = qobject_cast<JovMenu*>(parentWidget());
    auto* bar = qobject_cast<JovMenuBar*>(parentMenu ? parentMenu->parentWidget() : parentWidget());
    if (!bar) return;
    const std::string view = bar->view()->jovName();
    if (parentMenu) {
        jovQueueEvent(bar, {view, bytes(parentMenu->jovName()), bytes(m_name), bytes(LabelOf(item))});
    } else {
        jovQueueEvent(bar, {view, bytes(m_name), bytes(LabelOf(item))});
    }
}

// ---- the items

JovMenuItem::JovMenuItem(const QByteArray& label, const QKeySequence& shortcut, JovMenu* menu)
    : QAction(JovMenu::Shown(label), menu) {
    setProperty("jovItemLabel", label);
    setShortcut(shortcut);
    // The shortcut works wherever the user is in the bar's window.
    setShortcutContext(Qt::WindowShortcut);
}

bool JovMenuItem::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        // One of the window's items with this shortcut hears it: the first
        // of them in the window's bars is chosen.
        QWidget* window = nullptr;
        for (QObject* o = parent(); o && !window; o = o->parent()) {
            if (auto* bar = qobject_cast<JovMenuBar*>(o)) window = bar->window();
        }
        if (!window) return true;
        for (JovMenuBar* bar : window->findChildren<JovMenuBar*>()) {
            if (QAction* first = bar->itemWithShortcut(shortcut())) {
                first->activate(QAction::Trigger);
                break;
            }
        }
        return true;
    }
    return QAction::event(event);
}

// ---- the bar

namespace {

// The heads of a bar lie side by side from its left edge, their spacing
// inside them: a click anywhere on the bar up to the last head opens one.
class BarStyle : public QProxyStyle {
public:
    // The application's style is the base (the proxy owns its copy).
    BarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_MenuBarItemSpacing || metric == PM_MenuBarHMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuBarItem) out.rwidth() += baseStyle()->pixelMetric(PM_MenuBarItemSpacing, option, widget);
        return out;
    }
};

QStyle* barStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new BarStyle;
        style->setParent(qApp);  // one for every bar, gone with the application
    }
    return style;
}

}  // namespace

JovMenuBar::JovMenuBar(JovView* view) : QMenuBar(view), m_view(view) {
    setObjectName("menubar");
    // In the window, never moved to a desktop's global menu.
    setNativeMenuBar(false);
    setStyle(barStyle());
    setGeometry(0, 0, view->width(), 0);
    fit();
    view->installEventFilter(this);
    show();
    raise();
}

JovMenuBar* JovMenuBar::Of(QWidget* view) {
    for (QObject* child : view->children()) {
        if (auto* bar = qobject_cast<JovMenuBar*>(child)) return bar;
    }
    return nullptr;
}

JovMenuBar* JovMenuBar::Attach(JovView* view) {
    JovMenuBar* bar = Of(view);
    return bar ? bar : new JovMenuBar(view);
}

QList<JovMenu*> JovMenuBar::menus(const QByteArray& head) const {
    QList<JovMenu*> found;
    for (QAction* item : actions()) {
        auto* menu = item->menu<JovMenu*>();
        if (menu && menu->jovName() == head) found.append(menu);
    }
    return found;
}

namespace {

QAction* firstWithShortcut(const QWidget* menu, const QKeySequence& keys) {
    for (QAction* item : menu->actions()) {
        if (auto* sub = item->menu<JovMenu*>()) {
            if (QAction* found = firstWithShortcut(sub, keys)) return found;
        } else if (item->isEnabled() && !item->isSeparator() && item->shortcut() == keys) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

QAction* JovMenuBar::itemWithShortcut(const QKeySequence& keys) const { return firstWithShortcut(this, keys); }

JovMenu* JovMenuBar::headMenu(const QByteArray& head) {
    const QList<JovMenu*> found = menus(head);
    if (!found.isEmpty()) return found.last();
    auto* menu = new JovMenu(head, this);
    addMenu(menu);
    fit();
    return menu;
}

void JovMenuBar::fit() {
    ensurePolished();
    const int height = sizeHint().height();
    if (height != this->height()) resize(width(), height);
    // The frame to follow from, as it is now.
    JovView::SetResizingRule(m_view, this, JovView::FOLLOW_LEFT_RIGHT_TOP);
}

bool JovMenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent*>(event)->child() != this) {
        raise();
    }
    return QMenuBar::eventFilter(watched, event);
}

// ---- the statements

namespace {

// What MENU SET and SUBMENU SET do to an item of menu (a submenu's item
// belongs to the menu that shows it, not to the submenu).
void change(JovMenu* menu, QAction* item, Change what) {
    switch (what) {
        case Change::Disable: item->setEnabled(false); break;
        case Change::Enable: item->setEnabled(true); break;
        case Change::Mark:
        case Change::Plain: menu->setMarked(item, what == Change::Mark); break;
    }
}

Change changeNamed(const char* option) {
    auto what = jovFindOption(option, CHANGES);
    if (!what) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
    return *what;
}

// The heads of view's bar labelled head (none without a bar).
QList<JovMenu*> headsOf(JovView* view, const QByteArray& head) {
    JovMenuBar* bar = JovMenuBar::Of(view);
    return bar ? bar->menus(head) : QList<JovMenu*>();
}

void CreateMenu(JovInterface& app, const char* head, const char* item, const char* shortcut, const char* view) {
    JovView* v = app.RegisteredView(view);
    const QByteArray h(head), label(item);
    const QKeySequence keys = JovMenu::Shortcut(shortcut);
    app.OnGui([&] {
        JovMenu* menu = JovMenuBar::Attach(v)->headMenu(h);
        if (label == "--") menu->addSeparator();
        else menu->addItem(label, keys);
    });
}

void SubMenu(JovInterface& app, const char* head, const char* item, const char* subitem, const char* shortcut,
             const char* view) {
    JovView* v = app.RegisteredView(view);
    const QByteArray h(head), name(item), label(subitem);
    const QKeySequence keys = JovMenu::Shortcut(shortcut);
    app.OnGui([&] {
        JovMenu* sub = JovMenuBar::Attach(v)->headMenu(h)->submenu(name, true);
        if (label == "--") sub->addSeparator();
        else sub->addItem(label, keys);
    });
}

void Menu(JovInterface& app, const char* head, int radio, const char* view) {
    JovView* v = app.RegisteredView(view);
    const QByteArray h(head);
    app.OnGui([&] {
        const QList<JovMenu*> heads = headsOf(v, h);
        if (!heads.isEmpty()) heads.first()->setRadio(radio != 0);
    });
}

void SubMenu(JovInterface& app, const char* head, const char* item, int radio, const char* view) {
    JovView* v = app.RegisteredView(view);
    const QByteArray h(head), name(item);
    app.OnGui([&] {
        const QList<JovMenu*> heads = headsOf(v, h);
        if (heads.isEmpty()) return;
        if (JovMenu* sub = heads.first()->submenu(name, false)) sub->setRadio(radio != 0);
    });
}

void Menu3(JovInterface& app, const char* head, const char* item, const char* option, const char* view) {
    JovView* v = app.RegisteredView(view);
    const Change what = changeNamed(option);
    const QByteArray h(head), label(item);
    app.OnGui([&] {
        for (JovMenu* menu : headsOf(v, h)) {
            if (QAction* found = menu->itemLabelled(label)) change(menu, found, what);
        }
    });
}

void SubMenu3(JovInterface& app, const char* head, const char* item, const char* subitem, const char* option,
              const char* view) {
    JovView* v = app.RegisteredView(view);
    const Change what = changeNamed(option);
    const QByteArray h(head), name(item), label(subitem);
    app.OnGui([&] {
        for (JovMenu* menu : headsOf(v, h)) {
            JovMenu* sub = menu->submenu(name, false);
            if (QAction* found = sub ? sub->itemLabelled(label) : nullptr) change(sub, found, what);
        }
    });
}

// The pieces of a POPUPMENU text: separators as "--", the labels localised.
std::vector<QByteArray> popupItems(const char* items) {
    std::vector<QByteArray> out;
    for (const QByteArray& piece : QByteArray(items).split('|')) {
        out.push_back(piece == "--" ? piece : QByteArray(_L(piece.constData())));
    }
    return out;
}

const char* PopUpMenu(JovInterface& app, double x, double y, const char* items, const char* view) {
    JovView* v = app.RegisteredView(view);
    const std::vector<QByteArray> pieces = popupItems(items);
    const QPoint at = jovPoint(x, y);
    QByteArray chosen;
    app.OnGui([&] {
        // The menu's own event loop keeps every window responsive while the
        // program waits for the choice.
        QPointer<QMenu> menu = new QMenu(v);
        menu->setObjectName("JovPopup");
        for (const QByteArray& piece : pieces) {
            if (piece == "--") {
                menu->addSeparator();
            } else {
                QAction* item = menu->addAction(JovMenu::Shown(piece));
                item->setProperty("jovItemLabel", piece);
            }
        }
        QAction* picked = menu->exec(v->mapToGlobal(at));
        if (picked) chosen = JovMenu::LabelOf(picked);
        delete menu.data();
    });
    static std::string result;  // the bridge copies it at once
    result = bytes(chosen);
    return result.c_str();
}

const char* text(const char* t) { return t ? t : ""; }

}  // namespace

// ---- the ji_ wrappers

void ji_CreateMenu(const char* head, const char* item, const char* shortcut, const char* view) {
    CreateMenu(*JovInterface::forView(view), _L(text(head)), _L(text(item)), text(shortcut), view);
}
void ji_Menu2(const char* head, int radio, const char* view) {
    Menu(*JovInterface::forView(view), _L(text(head)), radio, view);
}
void ji_Menu3(const char* head, const char* item, const char* option, const char* view) {
    Menu3(*JovInterface::forView(view), _L(text(head)), _L(text(item)), text(option), view);
}
void ji_SubMenu1(const char* head, const char* item, const char* subitem, const char* shortcut, const char* view) {
    SubMenu(*JovInterface::forView(view), _L(text(head)), _L(text(item)), _L(text(subitem)), text(shortcut), view);
}
void ji_SubMenu2(const char* head, const char* item, int radio, const char* view) {
    SubMenu(*JovInterface::forView(view), _L(text(head)), _L(text(item)), radio, view);
}
void ji_SubMenu3(const char* head, const char* item, const char* subitem, const char* option, const char* view) {
    SubMenu3(*JovInterface::forView(view), _L(text(head)), _L(text(item)), _L(text(subitem)), text(option), view);
}
const char* ji_PopUpMenu(double x, double y, const char* items, const char* view) {
    return PopUpMenu(*JovInterface::forView(view), x, y, text(items), view);
}
