// Scripted user input, for the tests and for users who run their own GUI
// programs headless (docs/reference/testing-gui-programs.md): a module of its
// own (libjovtestactions.so, installed beside the GUI module, which links no
// test library), loaded by the GUI module only when the environment
// variable JOV_TEST_ACTIONS is set as the GUI starts. The GUI thread then
// performs the actions of a script as synthesized input events on the
// program's widgets, in order, while the program runs. The value is the
// script's path, or "beside" for NAME.actions beside the program NAME.jov.
// The module is found through JOV_TEST_ACTIONS_MODULE, else beside the GUI
// module.
//
// One action a line ("#" starts a comment); ID is the program's ID of a
// view or control, found as the program would name it (the first in window
// order); a window's ID is its main view, whose coordinates are the
// window's. Every action first waits for its widget to exist and be shown.
//   wait ID                           only wait
// Mouse actions reach the innermost widget at the point, as a real click
// does (X, Y in ID's own coordinates).
//   click ID [X Y] [left|right|middle] press and release (default: the middle of it, left)
//   doubleclick ID [X Y]              two clicks, the second a double click
//   press ID X Y [button]             release ID X Y [button]
//   move ID X Y                       the mouse moves to X, Y of the widget
//   drag ID X1 Y1 X2 Y2               press at the first point, move, release at the second
//   wheel ID STEPS [X Y]              the wheel turns STEPS notches (positive: away from the user, up)
//   popup TEXT...                     chooses the item TEXT of the open pop-up menu
//                                     (waits until the open one has that item)
//   popup                             dismisses the open pop-up menu (Escape)
//   focus ID                          activate its window and give it the focus
//                                     (the next line waits until it is active)
//   key ID KEYS                       press and release, e.g. Ctrl+Shift+Right, A, F1
//   keydown ID KEYS                   keyup ID KEYS
//   type ID TEXT...                   the characters of TEXT, typed
//                                     (ID "-" for key and type: the widget with the focus)
//   screenshot ID FILE                a PNG of what ID shows (a window's ID: the whole window),
//                                     once it has stayed the same for 50 ms
//   close ID                          the window's close button
//   quit                              the desktop asks the application to quit
//   drop ID PATH...                   the files are dropped on the widget
// The open modal dialog (an alert, a file panel, the page setup); each of
// these first waits for one to be shown:
//   dialog                            only wait
//   dialog press TEXT...              presses its button labelled TEXT ("&" marks ignored)
//   dialog key KEYS                   a key on it: to its focused widget, else to the dialog
//   dialog file NAME...               types NAME into the file panel's name field and presses Return
//   dialog cancel                     presses its cancelling button (else rejects it)
//   together ... end                  the actions between happen at once: one
//                                     MESSAGE$ sees all of their events or none
// A widget that does not appear within 10 seconds, or a line that cannot be
// read, is reported on standard error and ends the script.
#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

class QWidget;

class JovTestActions : public QObject {
    Q_OBJECT
public:
    // collecting: held while a "together" group acts (MESSAGE$ holds it while
    // it collects).
    JovTestActions(std::vector<std::string> lines, std::mutex* collecting, QObject* parent);

private:
    void Step();
    // Performs one line; false when it has to wait for its widget.
    bool Perform(const QStringList& words);
    // Whether the widget a line acts on is there and shown.
    static bool Ready(const QStringList& words);
    QStringList Words(size_t line) const;
    void Fail(const std::string& why);
    static QWidget* WidgetNamed(const QString& id);
    // The innermost widget under at (ID's coordinates) and the point in its own.
    static std::pair<QWidget*, QPoint> Under(QWidget* widget, QPoint at);
    void Click(QWidget* widget, QPoint at, Qt::MouseButton button, bool twice);
    void Popup(const QString& text);
    void Dialog(const QStringList& words);
    void Screenshot(QWidget* widget, const QString& file);

    QTimer m_timer;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::mutex* m_collecting;
    QPointer<QWidget> m_activating;  // the window of the last "focus", until it is active
    std::chrono::steady_clock::time_point m_activatingDeadline;
};

// The module's entry, called by the GUI module on the GUI thread once the
// application exists.
extern "C" void jov_test_actions_start(const char* programFile, std::mutex* collecting);
