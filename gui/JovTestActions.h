// Test hook: scripted user input for whole-program tests. When the
// environment variable JOV_TEST_ACTIONS is set when the GUI starts, the GUI
// thread performs the actions of a script as synthesized input events on
// the program's widgets, in order, while the program runs. The value is the
// script's path, or "beside" for NAME.actions beside the program NAME.jov.
//
// One action a line ("#" starts a comment); ID is the program's ID of a
// view or control, found as the program would name it (the first in window
// order). Every action first waits for its widget to exist and be shown.
//   wait ID                           only wait
//   click ID [X Y] [left|right|middle] press and release (default: the middle of it, left)
//   press ID X Y [button]             release ID X Y [button]
//   move ID X Y                       the mouse moves to X, Y of the widget
//   focus ID                          activate its window and give it the focus
//   key ID KEYS                       press and release, e.g. Ctrl+Shift+Right, A, F1
//   keydown ID KEYS                   keyup ID KEYS
//   type ID TEXT...                   the characters of TEXT, typed
//   close ID                          the window's close button
//   quit                              the desktop asks the application to quit
//   drop ID PATH...                   the files are dropped on the widget
//   together ... end                  the actions between happen at once: one
//                                     MESSAGE$ sees all of their events or none
// A widget that does not appear within 10 seconds, or a line that cannot be
// read, is reported on standard error and ends the script.
#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

class QWidget;

class JovTestActions : public QObject {
    Q_OBJECT
public:
    static void StartFromEnvironment(const std::string& programFile, QObject* parent);

private:
    JovTestActions(std::vector<std::string> lines, QObject* parent);
    void Step();
    // Performs one line; false when it has to wait for its widget.
    bool Perform(const QStringList& words);
    // Whether the widget a line acts on is there and shown.
    static bool Ready(const QStringList& words);
    QStringList Words(size_t line) const;
    void Fail(const std::string& why);
    static QWidget* WidgetNamed(const QString& id);

    QTimer m_timer;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_deadline;
};
