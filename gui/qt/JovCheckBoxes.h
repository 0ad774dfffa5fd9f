// Check boxes (CHECKBOX, CHECKBOX IMAGE, CHECKBOX SET) and radio buttons
// (RADIOBUTTON, RADIOBUTTON SET).
//
// A check box reports ID + ":ON|" or ID + ":OFF|" (its new value) when the
// user switches it: a click, or Space while it has the focus. A radio
// button reports ID + "|" when the user selects it. Radio buttons form one
// group per parent view: selecting one, by the user or by the program,
// deselects the others directly inside the same view. What the program
// sets is never reported, and a disabled control reports nothing.
//
// Thread rule: the widgets live on the GUI thread; the statements run on
// the interpreter thread and reach them through one hop each.
#pragma once
#include <QCheckBox>
#include <QRadioButton>
#include <string>

#include "gui/qt/JovButtons.h"

// What CHECKBOX SET finds: a plain or a picture check box.
class JovCheckable {
public:
    virtual ~JovCheckable() = default;
    // The program's change: no event.
    virtual void setValueQuietly(bool on) = 0;
};

class JovCheckBox : public QCheckBox, public JovCheckable {
    Q_OBJECT
    // The label, for OPTION SET "label".
    Q_PROPERTY(QString jovLabel READ jovLabel WRITE setJovLabel)
public:
    JovCheckBox(const char* id, const QString& label, bool on);
    QString jovLabel() const { return jovLabelOf(text()); }
    void setJovLabel(const QString& label) { setText(jovButtonText(label)); }
    void setValueQuietly(bool on) override;

private:
    std::string m_id;  // the program's ID, its bytes as given
};

// The two-state picture button of CHECKBOX IMAGE: the on or off picture by
// its value, their disabled forms while it is disabled.
class JovPictureCheckBox : public JovPictureButton, public JovCheckable {
    Q_OBJECT
public:
    JovPictureCheckBox(const char* id, Pictures pictures, bool on);
    void setValueQuietly(bool on) override;

protected:
    const QImage& current() const override;
    void reportClick(bool checked) override;
};

class JovRadioButton : public QRadioButton {
    Q_OBJECT
    // The label, for OPTION SET "label".
    Q_PROPERTY(QString jovLabel READ jovLabel WRITE setJovLabel)
public:
    JovRadioButton(const char* id, const QString& label);
    QString jovLabel() const { return jovLabelOf(text()); }
    void setJovLabel(const QString& label) { setText(jovButtonText(label)); }
    // Selecting deselects the others of the group; deselecting leaves the
    // group with none selected. No event.
    void setSelected(bool on);

private:
    std::string m_id;
};
