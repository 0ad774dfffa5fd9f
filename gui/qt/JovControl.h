// What the general statements (OPTION SET "label" and "enabled") need of
// every control, whatever its Qt class: that it is one, and how its label
// is set. Each control class marks itself in its constructor; a control
// whose label is not the text of a QAbstractButton declares
//   Q_PROPERTY(QString jovLabel READ ... WRITE ...)
// so that jovSetLabel reaches it. Views, static texts, link texts and
// containers are not controls. GUI thread.
#pragma once
#include <QAbstractButton>
#include <QString>
#include <QWidget>

inline void jovMarkControl(QWidget* widget) { widget->setProperty("jovControl", true); }

inline bool jovIsControl(const QWidget* widget) { return widget && widget->property("jovControl").toBool(); }

// False when the control has no label to set.
inline bool jovSetLabel(QWidget* control, const QString& label) {
    if (control->metaObject()->indexOfProperty("jovLabel") >= 0) return control->setProperty("jovLabel", label);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(label);
        return true;
    }
    return false;
}
