// One-line text fields with a label (TEXTCONTROL and its SET, CLEAR and
// GET$ forms) and static texts (TEXT).
//
// A text control is its label, from the left edge to the divider (the
// label's width in the control's font plus 5, fixed at creation), and its
// field, from the divider to the right edge, both the control's full
// height. It reports ID + ":" + text + "|" when the user confirms the text:
// Return in the field, or the field losing the focus after the user changed
// the text since it was last confirmed (or set by the program). What the
// program sets is never reported; a disabled control reports nothing.
//
// A static text is no control: it reports nothing and has no label of its
// own for OPTION SET.
//
// Thread rule: the widgets live on the GUI thread; the statements run on
// the interpreter thread and reach them through one hop each.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <string>

// The field of a text control. It remembers the key it passes on to its
// control unhandled, so that the control tells such a key from one sent to
// the control itself.
class JovTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit JovTextField(QWidget* parent) : QLineEdit(parent) {}
    // Whether event is the key this field just passed on; forgets it.
    bool passedOn(const QEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    const QEvent* m_passedOn = nullptr;  // compared, never read
};

class JovTextControl : public QWidget {
    Q_OBJECT
    // The label, for OPTION SET "label".
    Q_PROPERTY(QString jovLabel READ label WRITE setLabel)
public:
    JovTextControl(const char* id, const QString& label, const QString& text);

    QString label() const { return m_label->text(); }
    void setLabel(const QString& label) { m_label->setText(label); }
    // The program's changes: never reported, and an unconfirmed change of
    // the user's is forgotten.
    void setText(const QString& text);
    void setHidden(bool hidden);
    QString text() const { return m_field->text(); }
    int divider() const { return m_divider; }
    QLineEdit* field() const { return m_field; }

    // The label and a field of its preferred width (OPTION SET "auto-resize").
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys given to the control itself are typed into its field.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void confirm();

    std::string m_id;     // the program's ID, its bytes as given
    QLabel* m_label;
    JovTextField* m_field;
    int m_divider;
    bool m_edited = false;  // the user changed the text since it was last confirmed or set
};

class JovStaticText : public QLabel {
    Q_OBJECT
public:
    JovStaticText(const char* id, const QString& text);
};
