/*
 * Plays a script of user input into the running GUI from a timer on the thread that created it.
 * StartFromEnvironment reads the whole script and starts an object that ends itself. At each tick
 * Step skips empty lines, gathers one action or one group, and lets Perform send the events only
 * once Ready accepts each gathered line. The position, the waiting mark and the deadline are kept
 * between ticks, so waiting never blocks the event loop. The end of the script and Fail both stop
 * the timer and delete the object.
 */
#include "gui/JovTestActions.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "gui/JovInterface.h"
#include "gui/JovWindow.h"

namespace {

constexpr auto WIDGET_TIMEOUT = std::chrono::seconds(10);

// A missing or unknown word means the left button; click relies on this when it passes a
// coordinate here.
Qt::MouseButton buttonNamed(const QString& word) {
    if (word == "right") return Qt::RightButton;
    if (word == "middle") return Qt::MiddleButton;
    return Qt::LeftButton;
}

}  // namespace

void JovTestActions::StartFromEnvironment(const std::string& programFile, QObject* parent) {
    const char* value = getenv("JOV_TEST_ACTIONS");
    if (!value || !*value) return;
    std::string path = value;
    if (path == "beside") {
        // A dot counts only after the last slash: /t/x.jov gives /t/x.actions, while /a.b/prog has
        // its dot in the directory and gives /a.b/prog.actions.
        size_t dot = programFile.rfind('.');
        size_t slash = programFile.rfind('/');
        path = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? programFile.substr(0, dot)
                                                                                        : programFile) +
               ".actions";
    }
    std::ifstream in(path);
    if (!in) return;  // a case without a script
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // No pointer is kept: the object goes by its own deleteLater, or with its parent.
    new JovTestActions(std::move(lines), parent);
}

JovTestActions::JovTestActions(std::vector<std::string> lines, QObject* parent)
    : QObject(parent), m_lines(std::move(lines)) {
    connect(&m_timer, &QTimer::timeout, this, &JovTestActions::Step);
    m_timer.start(5);
}

QWidget* JovTestActions::WidgetNamed(const QString& id) {
    if (JovInterface* app = JovInterface::running()) {
        for (JovWindow* window : app->Windows()) {
            if (window->mainView()->objectName() == id) return window->mainView();
            if (auto* found = window->findChild<QWidget*>(id)) return found;
        }
    }
    return nullptr;
}

void JovTestActions::Fail(const std::string& why) {
    // m_next moves only after a finished step, so a failure inside a group is reported at its
    // "together" line.
    fprintf(stderr, "jov test actions: line %zu: %s\n", m_next + 1, why.c_str());
    fflush(stderr);
    // Step also reads the stopped timer as the sign that an action failed.
    m_timer.stop();
    deleteLater();
}

QStringList JovTestActions::Words(size_t line) const {
    // Trimming also removes the carriage return of a CRLF script.
    QString text = QString::fromUtf8(m_lines[line].c_str()).trimmed();
    if (text.startsWith('#')) return QStringList();
    // Runs of spaces collapse here, so "type" sends single spaces between words.
    return text.split(' ', Qt::SkipEmptyParts);
}

bool JovTestActions::Ready(const QStringList& words) {
    if (words.value(0) == "quit") return true;
    QWidget* widget = WidgetNamed(words.value(1));
    return widget && widget->isVisible();
}

void JovTestActions::Step() {
    while (m_next < m_lines.size() && Words(m_next).isEmpty()) ++m_next;
    if (m_next >= m_lines.size()) {
        m_timer.stop();
        deleteLater();
        return;
    }
    if (!m_waiting) {
        m_waiting = true;
        m_deadline = std::chrono::steady_clock::now() + WIDGET_TIMEOUT;
    }
    // The lines of this step: one action, or a whole "together" group.
    std::vector<QStringList> group;
    size_t after = m_next + 1;
    // The group is gathered anew at each tick, as m_next still points at "together".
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
    // All widgets are checked before the first action, so a group never starts while one is
    // absent. The group shares one deadline.
    for (const QStringList& words : group) {
        if (Ready(words)) continue;
        if (std::chrono::steady_clock::now() > m_deadline) Fail("no widget " + words.value(1).toStdString());
        return;  // try again at the next tick
    }
    {
        JovInterface* app = JovInterface::running();
        std::unique_lock<std::mutex> hold;
        // Held across the whole group, so that its events are collected together; a single action
        // needs no lock.
        if (app && group.size() > 1) hold = std::unique_lock<std::mutex>(app->CollectLock());
        for (const QStringList& words : group) {
            Perform(words);
            if (!m_timer.isActive()) return;  // failed
        }
    }
    // Cleared so that the next step gets a full timeout of its own.
    m_waiting = false;
    m_next = after;
    // One step per tick: the program's own work comes in between.
}

bool JovTestActions::Perform(const QStringList& words) {
    const QString action = words.value(0);
    if (action == "quit") {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        return true;
    }
    QWidget* widget = WidgetNamed(words.value(1));
    if (!widget || !widget->isVisible()) return false;
    auto number = [&](int i, int fallback) {
        bool ok = false;
        int n = words.value(i).toInt(&ok);
        return ok ? n : fallback;
    };
    const QPoint at(number(2, widget->width() / 2), number(3, widget->height() / 2));
    if (action == "wait") {
    } else if (action == "click") {
        // With five words or more the button is the fifth. In "click b right" it is the third,
        // which is no number, so the point stays in the middle. In "click b 10 20" the third is
        // "10", which means left.
        QTest::mouseClick(widget, buttonNamed(words.value(words.size() > 4 ? 4 : 2)), {}, at);
    } else if (action == "press") {
        QTest::mousePress(widget, buttonNamed(words.value(4)), {}, at);
    } else if (action == "release") {
        QTest::mouseRelease(widget, buttonNamed(words.value(4)), {}, at);
    } else if (action == "move") {
        QTest::mouseMove(widget, at);
    } else if (action == "focus") {
        // A widget gets the keyboard focus only in an active window, hence this order.
        widget->window()->activateWindow();
        widget->setFocus();
    } else if (action == "key" || action == "keydown" || action == "keyup") {
        QKeySequence keys = QKeySequence::fromString(words.value(2), QKeySequence::PortableText);
        if (keys.isEmpty()) {
            Fail("no key " + words.value(2).toStdString());
            return true;
        }
        Qt::Key key = keys[0].key();
        Qt::KeyboardModifiers modifiers = keys[0].keyboardModifiers();
        if (action == "key") QTest::keyClick(widget, key, modifiers);
        else if (action == "keydown") QTest::keyPress(widget, key, modifiers);
        else QTest::keyRelease(widget, key, modifiers);
    } else if (action == "type") {
        QTest::keyClicks(widget, words.mid(2).join(' '));
    } else if (action == "close") {
        // JovWindow ignores the close event and queues a _QuitRequested message, so the window
        // stays until the program acts.
        widget->window()->close();
    } else if (action == "drop") {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : words.mid(2)) urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Qt's drag protocol has the enter event before the drop. Both are sent synchronously, so
        // data may live on the stack.
        QCoreApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
    } else {
        Fail("unknown action " + action.toStdString());
    }
    return true;
}
