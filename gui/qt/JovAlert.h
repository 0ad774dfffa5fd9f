// ALERT: a modal message box with one to three buttons and an icon of the
// alert's kind. It needs no window: the application is started for it.
//
// Thread rule: Run is called on the interpreter thread; the box lives and
// runs (its own event loop, so the program's windows stay responsive) on
// the GUI thread during one blocking hop.
#pragma once
#include <QMessageBox>
#include <string>
#include <vector>

class JovAlert : public QMessageBox {
    Q_OBJECT
public:
    // The kind words, tested in this order; none of them: no icon.
    static Icon KindOf(const char* type);

    // GUI thread. buttons: the labels in the program's order; an empty
    // label (other than the first) is left out. Return presses the last
    // button shown, Escape the first.
    JovAlert(const QString& text, const std::vector<QString>& buttons, Icon icon);

    // The number the program gave the pressed button (1 to 3).
    int pressed() const;

    // Interpreter thread: shows the alert and waits for a button. The texts
    // are the program's, already localised.
    static int Run(const char* text, const std::vector<const char*>& buttons, const char* type);

private:
    std::vector<std::pair<QAbstractButton*, int>> m_buttons;  // each with its number
};
