// SPINCONTROL and its statements: a label and a number field with arrows
// (QSpinBox), within min and max, stepping by step. The label is drawn left
// of the field, in the widget itself, so that the user's keys and clicks
// reach the Qt spin box as they are. The program reads the value; the field
// reports nothing.
//
// Thread rule: the widget lives on the GUI thread; the statements run on
// the interpreter thread and reach it with one hop each.
#pragma once
#include <QSpinBox>
#include <QString>

class QStyleOptionSpinBox;

class JovSpinControl : public QSpinBox {
    Q_OBJECT
    // The label left of the field (OPTION SET "label").
    Q_PROPERTY(QString jovLabel READ label WRITE setLabel)
public:
    static constexpr const char* KIND = "SPINCONTROL";

    // min greater than max is the range from max to min; a step below 1 is 1.
    JovSpinControl(const char* id, const QString& label, int min, int max, int step);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    // The label's width and the field's own.
    QSize sizeHint() const override;

    // The statements (interpreter thread).
    static void Create(const QPoint& at, const char* id, const QString& label, int min, int max, int step,
                       const char* view);
    static void Set(const char* id, int value);
    static int Get(const char* id);

protected:
    void initStyleOption(QStyleOptionSpinBox* option) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int labelWidth() const;

    QString m_label;
};
