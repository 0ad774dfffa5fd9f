// Push buttons (BUTTON) and picture buttons (BUTTON IMAGE, and the
// two-state picture button of CHECKBOX IMAGE). A push button reports
// ID + "|" when the user presses it: a click, Space or Return while it has
// the focus. A one-state picture button reports the same; a two-state one
// reports its new value like a check box, ID + ":ON|" or ID + ":OFF|".
// Nothing is reported for what the program does, nor from a disabled
// button (Qt gives it no input).
//
// Thread rule: the widgets live on the GUI thread; the statements run on
// the interpreter thread and reach them through one hop each.
#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QPushButton>
#include <string>


// Buttons, check boxes and radio buttons take the focus by Tab, not by a
// click: a click gives it to their view, which goes on reporting its keys
// to KEYBOARD MESSAGE$.
inline constexpr Qt::FocusPolicy JOV_BUTTON_FOCUS = Qt::TabFocus;

// A label shows as the program gives it: "&" is no shortcut mark.
inline QString jovButtonText(const QString& label) { return QString(label).replace('&', "&&"); }
inline QString jovLabelOf(const QString& buttonText) { return QString(buttonText).replace("&&", "&"); }

class JovButton : public QPushButton {
    Q_OBJECT
    // The label, for OPTION SET "label".
    Q_PROPERTY(QString jovLabel READ jovLabel WRITE setJovLabel)
public:
    JovButton(const char* id, const QString& label);
    QString jovLabel() const { return jovLabelOf(text()); }
    void setJovLabel(const QString& label) { setText(jovButtonText(label)); }

protected:
    // Return presses a focused button as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_id;  // the program's ID, its bytes as given
};

// A button drawn from pictures: the one-state picture button of BUTTON
// IMAGE, and the base of the two-state one of CHECKBOX IMAGE. Each picture
// is drawn at its own size from the left-top corner, blended over the
// parent's colour; a picture whose file did not load is empty (nothing is
// drawn). One-state: the normal picture, the pressed one while the mouse or
// Space holds the button down, the disabled one while it is disabled.
class JovPictureButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Pictures {
        QImage normal;      // two-state: off
        QImage pressed;     // two-state: on; its size is the button's
        QImage disabled;    // two-state: disabled off
        QImage disabledOn;  // two-state only
    };
    JovPictureButton(const char* id, Pictures pictures);
    // A picture file loaded as DRAW IMAGE loads it; empty when it does not
    // load. Any thread.
    static QImage Picture(const char* path);

    // The pressed (on) picture's own size; 1 x 1 when it did not load.
    QSize sizeHint() const override;
    const std::string& jovId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The picture to show in the current state.
    virtual const QImage& current() const;
    // The event of the user's click (checked: the value it gave a two-state button).
    virtual void reportClick(bool checked);
    const Pictures& pictures() const { return m_pictures; }

private:
    std::string m_id;
    Pictures m_pictures;
};
