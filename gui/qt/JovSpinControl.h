// SPINCONTROL and its statements: a label and a number field with arrows
// (a QSpinBox), within min and max, stepping by step. The widget takes the
// keyboard focus for its field and hands it the keys it is sent. The
// program reads the value; the field reports nothing.
//
// Thread rule: the widget lives on the GUI thread; the statements run on
// the interpreter thread and reach it with one hop each.
#pragma once
#include <QString>
#include <QWidget>

class QSpinBox;

class JovSpinControl : public QWidget {
    Q_OBJECT
    // The label left of the field (OPTION SET "label").
    Q_PROPERTY(QString jovLabel READ label WRITE setLabel)
public:
    static constexpr const char* KIND = "SPINCONTROL";

    // min greater than max is the range from max to min; a step below 1 is 1.
    JovSpinControl(const char* id, const QString& label, int min, int max, int step);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QSpinBox* field() const { return m_field; }
    // The label's width and the field's own.
    QSize sizeHint() const override;

    // The statements (interpreter thread).
    static void Create(const QPoint& at, const char* id, const QString& label, int min, int max, int step,
                       const char* view);
    static void Set(const char* id, int value);
    static int Get(const char* id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int labelWidth() const;
    void placeField();
    void forward(QKeyEvent* event);

    QString m_label;
    QSpinBox* m_field;
    bool m_forwarding = false;  // a key on its way to the field
};
