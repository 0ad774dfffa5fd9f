/*
 * Plays a script of user actions against the running GUI program. The exported start function
 * reads the script named by an environment variable and creates a player, whose timer calls Step
 * on the application's event loop. A step takes one line, or one "together" group, asks Ready
 * whether its target is there, and tries again at the next tick until a deadline; then Perform
 * turns the words into Qt events. The position in the script moves on only after success, so a
 * failure can report where it stopped. The player deletes itself at the end of the script or on
 * the first failure.
 */
#include "tests/gui/actions/JovTestActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>


namespace {

// This limit serves three separate waits, each with its own deadline: for a line's target to
// appear, for a window to become active after "focus", and for a screenshot to settle. Only the
// first one fails the script when it runs out.
constexpr auto WIDGET_TIMEOUT = std::chrono::seconds(10);
// A screenshot is taken when the picture has stayed the same this long.
constexpr auto SCREENSHOT_STILL = std::chrono::milliseconds(50);

// Whether a menu item shows text ("&&" is how a menu shows "&").
bool showsText(const QAction* item, const QString& text) {
    return item->text() == text || QString(item->text()).replace("&&", "&") == text;
}

// Any other word, an empty one or a number included, means the left button, so callers may pass a
// word that is missing from the line.
Qt::MouseButton buttonNamed(const QString& word) {
    if (word == "right") return Qt::RightButton;
    if (word == "middle") return Qt::MiddleButton;
    return Qt::LeftButton;
}

}  // namespace

// Does nothing if JOV_TEST_ACTIONS is unset or empty. The mutex may be null; otherwise it must
// outlive the player, which keeps only the pointer.
extern "C" __attribute__((visibility("default"))) void jov_test_actions_start(const char* programFile,
                                                                           std::mutex* collecting) {
    const char* value = getenv("JOV_TEST_ACTIONS");
    if (!value || !*value) return;
    std::string path = value;
    const std::string program = programFile ? programFile : "";
    if (path == "beside") {
        size_t dot = program.rfind('.');
        size_t slash = program.rfind('/');
        // A dot counts as the start of an extension only if it comes after the last slash.
        // "/t/menu.jov" gives "/t/menu.actions", but in "/t/a.b/prog" the dot is at 4 and the
        // slash at 6, so the whole name is kept and gives "/t/a.b/prog.actions".
        path = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? program.substr(0, dot)
                                                                                        : program) +
               ".actions";
    }
    std::ifstream in(path);
    if (!in) return;  // a case without a script
    std::vector<std::string> lines;
    // Blank lines and comments are kept, so that an index into the list plus one is the line
    // number in the script.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The application object is the parent and frees a player that is still there at its end;
    // otherwise the player goes by its own deleteLater.
    new JovTestActions(std::move(lines), collecting, qApp);
}

JovTestActions::JovTestActions(std::vector<std::string> lines, std::mutex* collecting, QObject* parent)
    : QObject(parent), m_lines(std::move(lines)), m_collecting(collecting) {
    connect(&m_timer, &QTimer::timeout, this, &JovTestActions::Step);
    m_timer.start(5);
}

// The program's windows in opening order (each carries its number).
QWidget* JovTestActions::WidgetNamed(const QString& id) {
    QList<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Top-level widgets without the property, such as a dialog the program did not number, are
        // not searched.
        if (top->property("jovOrder").isValid()) windows.append(top);
    }
    // Qt promises no order for its top-level widgets. Sorted, the window opened first wins when
    // two windows hold a widget of the same name.
    std::sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
        return a->property("jovOrder").toLongLong() < b->property("jovOrder").toLongLong();
    });
    for (QWidget* window : windows) {
        if (auto* found = window->findChild<QWidget*>(id)) return found;
    }
    return nullptr;
}

// QTest delivers an event to exactly the widget it is given, so the child under the point has to
// be found first and the point converted to its coordinates. Where there is no child, the widget
// itself is the target.
std::pair<QWidget*, QPoint> JovTestActions::Under(QWidget* widget, QPoint at) {
    QWidget* inner = widget->childAt(at);
    if (!inner) return {widget, at};
    return {inner, inner->mapFrom(widget, at)};
}

void JovTestActions::Click(QWidget* widget, QPoint at, Qt::MouseButton button, bool twice) {
    auto [target, point] = Under(widget, at);
    QTest::mouseClick(target, button, {}, point);
    if (twice) QTest::mouseDClick(target, button, {}, point);
}

void JovTestActions::Popup(const QString& text) {
    // Looked up again although Ready saw a menu: in a group, an earlier line may have closed it in
    // the meantime.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        Fail("no pop-up menu is open");
        return;
    }
    if (text.isEmpty()) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    for (QAction* action : menu->actions()) {
        if (showsText(action, text)) {
            // The click goes to the menu at the item's place instead of triggering the action, so
            // the menu itself opens a submenu or closes, as it does for a user.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    Fail("no item " + text.toStdString() + " in the pop-up menu");
}

// ---- the open modal dialog
void JovTestActions::Dialog(const QStringList& words) {
    QWidget* dialog = QApplication::activeModalWidget();
    const QString what = words.value(1);
    const QString text = words.mid(2).join(' ');
    // A bare "dialog" line only waits: Ready has already held it back until a dialog was visible.
    if (what.isEmpty()) return;
    if (what == "press") {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            // The mnemonic mark is dropped before comparing, so a button with the text "&Save" is
            // found as "Save".
            if (button->isVisible() && button->text().remove('&') == text) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                return;
            }
        }
        Fail("no button " + text.toStdString() + " in the dialog");
    } else if (what == "key") {
        QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
        if (keys.isEmpty()) {
            Fail("no key " + text.toStdString());
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        // The key goes to the focused widget only if that lies inside the dialog; focus left in
        // another window must not receive it.
        QWidget* target = focused && dialog->isAncestorOf(focused) ? focused : dialog;
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    } else if (what == "file") {
        // This is the object name of the name field in Qt's own file dialog; a native file panel
        // has no such child and ends in the failure below.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!qobject_cast<QFileDialog*>(dialog) || !name) {
            Fail("the dialog is not a file panel");
            return;
        }
        name->setFocus();
        // A name the panel proposes is removed first, or the typed text would be added to it.
        name->clear();
        QTest::keyClicks(name, text);
        QTest::keyClick(name, Qt::Key_Return);
    } else if (what == "cancel") {
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* button : box->buttons()) {
                // The button is chosen by its role, so its wording and language do not matter. A
                // dialog without such a button is rejected directly.
                if (box->buttonRole(button) == QDialogButtonBox::RejectRole) {
                    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                    return;
                }
            }
        }
        if (auto* plain = qobject_cast<QDialog*>(dialog)) plain->reject();
    } else {
        Fail("unknown dialog action " + what.toStdString());
    }
}

void JovTestActions::Screenshot(QWidget* widget, const QString& file) {
    if (file.isEmpty()) {
        Fail("no file for the screenshot");
        return;
    }
    // A view paints a long drawing a part at each repaint, and says so
    // (JovDrawing::PENDING); and the program may still be drawing, as
    // drawing never waits for this thread. The picture is taken once it is
    // whole and has stayed the same for a moment.
    auto pending = [widget] {
        QList<QWidget*> views = widget->findChildren<QWidget*>();
        views.append(widget);
        return std::any_of(views.begin(), views.end(),
                           [](QWidget* view) {
                               // A hidden view is not in the picture, nor painted.
                               return view->isVisible() && view->property("jovDrawingPending").toBool();
                           });
    };
    const auto deadline = std::chrono::steady_clock::now() + WIDGET_TIMEOUT;
    QImage shot = widget->grab().toImage();
    // The sleep blocks the GUI thread, so it is the grabs that repaint the view and bring a
    // pending drawing forward. While something is pending the loop grabs again without sleeping.
    // When the deadline passes, the last picture is saved all the same, without a failure.
    while (std::chrono::steady_clock::now() < deadline) {
        if (pending()) {
            shot = widget->grab().toImage();
            continue;
        }
        std::this_thread::sleep_for(SCREENSHOT_STILL);
        QImage again = widget->grab().toImage();
        // Pending is asked again after the second grab, because that repaint may have started on
        // newly arrived drawing.
        if (again == shot && !pending()) break;
        shot = again;
    }
    if (!shot.save(file, "PNG")) Fail("cannot write the screenshot " + file.toStdString());
}

void JovTestActions::Fail(const std::string& why) {
    // m_next has not moved on yet, so it still names the line being played; for a group that is
    // the "together" line.
    fprintf(stderr, "jov test actions: line %zu: %s\n", m_next + 1, why.c_str());
    fflush(stderr);
    // The stopped timer is also the sign by which Step notices that an action failed. The deletion
    // is deferred, so callers may still use members after this returns.
    m_timer.stop();
    deleteLater();
}

// An empty list stands for a blank line or a comment, and Step skips both. Runs of spaces count as
// one, so text joined again from the words has single spaces.
QStringList JovTestActions::Words(size_t line) const {
    QString text = QString::fromUtf8(m_lines[line].c_str()).trimmed();
    if (text.startsWith('#')) return QStringList();
    return text.split(' ', Qt::SkipEmptyParts);
}

// Only looks and changes nothing, as it is asked again at every tick until it says yes or the
// deadline passes.
bool JovTestActions::Ready(const QStringList& words) {
    const QString action = words.value(0);
    if (action == "quit") return true;
    if (action == "popup") {
        // An item waits for a menu that shows it: a submenu opens a moment
        // after its item is clicked.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        // The offscreen platform activates a pop-up a moment after it opens:
        // a choice made before that would leave the closed pop-up active,
        // and no window would hear the keys that follow.
        if (QGuiApplication::platformName() == "offscreen" && QGuiApplication::focusWindow() != menu->windowHandle())
            return false;
        const QString text = words.mid(1).join(' ');
        if (text.isEmpty()) return true;
        const QList<QAction*> items = menu->actions();
        return std::any_of(items.begin(), items.end(), [&](QAction* item) { return showsText(item, text); });
    }
    if (action == "dialog") {
        // A dialog, not a program's window of a modal feel.
        QWidget* modal = QApplication::activeModalWidget();
        return qobject_cast<QDialog*>(modal) && modal->isVisible();
    }
    // "-" stands for whichever widget has the focus, so these lines wait until there is one.
    if ((action == "key" || action == "type") && words.value(1) == "-") return QApplication::focusWidget() != nullptr;
    QWidget* widget = WidgetNamed(words.value(1));
    return widget && widget->isVisible();
}

void JovTestActions::Step() {
    // After "focus" the next line waits until the window is active (the
    // platform activates it a moment later), or until the usual limit.
    if (m_activating) {
        // If the window does not become active in time, the script goes on without a failure.
        if (!m_activating->isActiveWindow() && std::chrono::steady_clock::now() < m_activatingDeadline) return;
        m_activating = nullptr;
    }
    while (m_next < m_lines.size() && Words(m_next).isEmpty()) ++m_next;
    if (m_next >= m_lines.size()) {
        m_timer.stop();
        deleteLater();
        return;
    }
    // The deadline is set once per line or group, at its first try; set at every tick, it would
    // never be reached.
    if (!m_waiting) {
        m_waiting = true;
        m_deadline = std::chrono::steady_clock::now() + WIDGET_TIMEOUT;
    }
    // The lines of this step: one action, or a whole "together" group.
    std::vector<QStringList> group;
    // Index of the line to play next. With "together" at 4, two actions at 5 and 6 and "end" at 7,
    // the loop stops at 7 and the increment below makes it 8.
    size_t after = m_next + 1;
    if (Words(m_next).value(0) == "together") {
        for (; after < m_lines.size() && Words(after).value(0) != "end"; ++after) {
            if (!Words(after).isEmpty()) group.push_back(Words(after));
        }
        if (after >= m_lines.size()) {
            Fail("\"together\" without \"end\"");
            return;
        }
        ++after;
    } else {
        group.push_back(Words(m_next));
    }
    // The whole group must be ready before its first action is performed. A line in a group
    // therefore cannot wait for something that an earlier line of the same group brings up.
    for (const QStringList& words : group) {
        if (Ready(words)) continue;
        if (std::chrono::steady_clock::now() > m_deadline) Fail("no widget " + words.value(1).toStdString());
        return;  // try again at the next tick
    }
    {
        std::unique_lock<std::mutex> hold;
        // Held over all actions of the group, so a thread that takes the same mutex cannot get in
        // between two of them. A single action runs without the lock.
        if (m_collecting && group.size() > 1) hold = std::unique_lock<std::mutex>(*m_collecting);
        for (const QStringList& words : group) {
            Perform(words);
            if (!m_timer.isActive()) return;  // failed
        }
    }
    // Makes the next line start with a deadline of its own.
    m_waiting = false;
    m_next = after;
    // One step per tick: the program's own work comes in between.
}

bool JovTestActions::Perform(const QStringList& words) {
    const QString action = words.value(0);
    if (action == "quit") {
        QEvent quit(QEvent::Quit);
        // sendEvent delivers the event before it returns, so the event can live on the stack.
        QCoreApplication::sendEvent(qApp, &quit);
        return true;
    }
    if (action == "popup") {
        Popup(words.mid(1).join(' '));
        return true;
    }
    if (action == "dialog") {
        Dialog(words);
        return true;
    }
    QWidget* widget = words.value(1) == "-" ? QApplication::focusWidget() : WidgetNamed(words.value(1));
    if (!widget || !widget->isVisible()) return false;
    // A word that is missing or not a number gives the fallback: "click ok" hits the centre of the
    // widget, "click ok 5 7" the point 5,7 in it.
    auto number = [&](int i, int fallback) {
        bool ok = false;
        int n = words.value(i).toInt(&ok);
        return ok ? n : fallback;
    };
    const QPoint at(number(2, widget->width() / 2), number(3, widget->height() / 2));
    // Nothing is left to do: Ready has already waited for the widget to be visible.
    if (action == "wait") {
    } else if (action == "click") {
        // The button may follow the point or take its place. "click ok 5 7 right" has five words
        // and uses the last; "click ok right" has three, so word 2 names the button and the point
        // falls back to the centre.
        Click(widget, at, buttonNamed(words.value(words.size() > 4 ? 4 : 2)), false);
    } else if (action == "doubleclick") {
        Click(widget, at, Qt::LeftButton, true);
    } else if (action == "press") {
        auto [target, point] = Under(widget, at);
        QTest::mousePress(target, buttonNamed(words.value(4)), {}, point);
    } else if (action == "release") {
        auto [target, point] = Under(widget, at);
        QTest::mouseRelease(target, buttonNamed(words.value(4)), {}, point);
    } else if (action == "move") {
        auto [target, point] = Under(widget, at);
        QTest::mouseMove(target, point);
    } else if (action == "drag") {
        // The widget pressed keeps the mouse until the release, as a real drag.
        auto [target, from] = Under(widget, at);
        // The end point is given relative to the named widget, like the start, and is converted to
        // the pressed child's coordinates.
        const QPoint to = target->mapFrom(widget, QPoint(number(4, 0), number(5, 0)));
        // The mouse moves over the screen: a widget that moves while it is
        // dragged (a split view's bar) sees the points in its new place.
        const QPoint origin = target->mapToGlobal(QPoint(0, 0));
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i) {
            // The step is rounded to whole pixels, so the last move uses the end point itself.
            // From 0 to 10 the step of 2.5 becomes 3, and the moves go to 3, 6, 9 and then 10.
            const QPoint screen = origin + (i == 4 ? to : from + step * i);
            QMouseEvent moved(QEvent::MouseMove, QPointF(target->mapFromGlobal(screen)), QPointF(screen), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &moved);
        }
        // Mapped back from the screen only now, as the moves may have shifted the widget.
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(origin + to));
    } else if (action == "wheel") {
        // Here word 2 is the number of wheel steps, and the point comes after it in words 3 and 4.
        const QPoint point(number(3, widget->width() / 2), number(4, widget->height() / 2));
        auto [target, inner] = Under(widget, point);
        const int steps = number(2, 0);
        // As a real wheel: the widget under the mouse, then its parents,
        // until one takes it (Qt passes on only what the window system sends).
        const QPoint screen = target->mapToGlobal(inner);
        for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            // Qt counts 120 for one notch of a wheel, so "wheel list -2" sends an angle of -240.
            QWheelEvent wheel(QPointF(w->mapFromGlobal(screen)), QPointF(screen), QPoint(), QPoint(0, 120 * steps),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &wheel);
            if (wheel.isAccepted()) break;
        }
    } else if (action == "focus") {
        widget->window()->activateWindow();
        widget->setFocus();
        // Step holds back the next line until this window is active.
        m_activating = widget->window();
        m_activatingDeadline = std::chrono::steady_clock::now() + WIDGET_TIMEOUT;
    } else if (action == "key" || action == "keydown" || action == "keyup") {
        QKeySequence keys = QKeySequence::fromString(words.value(2), QKeySequence::PortableText);
        if (keys.isEmpty()) {
            Fail("no key " + words.value(2).toStdString());
            return true;
        }
        Qt::Key key = keys[0].key();
        Qt::KeyboardModifiers modifiers = keys[0].keyboardModifiers();
        // Separate "keydown" and "keyup" lines let a key stay down while other lines are played.
        if (action == "key") QTest::keyClick(widget, key, modifiers);
        else if (action == "keydown") QTest::keyPress(widget, key, modifiers);
        else QTest::keyRelease(widget, key, modifiers);
    } else if (action == "type") {
        // QTest types ASCII only: any other character is one key event
        // carrying its text (both halves of a surrogate pair together).
        const QString text = words.mid(2).join(' ');
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() < 0x80) {
                QTest::keyClick(widget, c.toLatin1());
                continue;
            }
            const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString typed = text.mid(i, n);
            // Qt's key codes for Latin letters are those of the capitals: "é" (U+00E9) is sent
            // with the key U+00C9 and its own text. A surrogate pair has no such code.
            const Qt::Key key = n == 1 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, widget, key, typed, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, key, typed, Qt::NoModifier);
            // Skips the second half of a pair; the loop's own increment covers the first.
            i += n - 1;
        }
    } else if (action == "screenshot") {
        Screenshot(widget, words.mid(2).join(' '));
    } else if (action == "close") {
        widget->window()->close();
    } else if (action == "drop") {
        // Both events only point to this data, which must live until the drop has been delivered.
        // The paths are single words, so a path with a space in it would arrive as two files.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : words.mid(2)) urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        // The enter event comes first, as in a real drag, so the widget can prepare for the drop
        // that follows.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
    } else {
        Fail("unknown action " + action.toStdString());
    }
    return true;
}
