// TEXTCONTROL, TEXTCONTROL SET, TEXTCONTROL CLEAR, TEXTCONTROL GET$ and TEXT.
#include "gui/qt/JovTextControls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <limits>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovControlCreate.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

namespace {

// Space between the label's text and the field.
constexpr int DIVIDER_GAP = 5;

}  // namespace

bool JovTextField::passedOn(const QEvent* event) {
    const bool passed = event == m_passedOn;
    m_passedOn = nullptr;
    return passed;
}

void JovTextField::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    m_passedOn = event->isAccepted() ? nullptr : event;
}

void JovTextField::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    m_passedOn = event->isAccepted() ? nullptr : event;
}

JovTextControl::JovTextControl(const char* id, const QString& label, const QString& text)
    : m_id(id ? id : ""), m_label(new QLabel(label, this)), m_field(new JovTextField(this)) {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    m_divider = fontMetrics().horizontalAdvance(label) + DIVIDER_GAP;
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A field holds any text the program gives it, not only Qt's default 32767 characters.
    m_field->setMaxLength(std::numeric_limits<int>::max());
    m_field->setText(text);
    m_field->setCursorPosition(0);
    setFocusProxy(m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { confirm(); });
}

void JovTextControl::setText(const QString& text) {
    m_field->setText(text);
    m_edited = false;
}

void JovTextControl::setHidden(bool hidden) { m_field->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal); }

QSize JovTextControl::sizeHint() const {
    const QSize field = m_field->sizeHint();
    return QSize(m_divider + field.width(), std::max(field.height(), m_label->sizeHint().height()));
}

void JovTextControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_label->setGeometry(0, 0, std::min(m_divider, width()), height());
    m_field->setGeometry(m_divider, 0, std::max(0, width() - m_divider), height());
}

bool JovTextControl::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field confirms what the user typed (a disabled control,
    // which loses the focus as it is disabled, reports nothing). Another
    // window or a pop-up menu coming to the front is no leaving: the field
    // keeps the focus of its window.
    if (watched == m_field && event->type() == QEvent::FocusOut && m_edited) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) confirm();
    }
    return QWidget::eventFilter(watched, event);
}

void JovTextControl::keyPressEvent(QKeyEvent* event) {
    if (m_field->passedOn(event)) {
        QWidget::keyPressEvent(event);  // on to the view
        return;
    }
    QCoreApplication::sendEvent(m_field, event);
    event->accept();
}

void JovTextControl::keyReleaseEvent(QKeyEvent* event) {
    if (m_field->passedOn(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_field, event);
    event->accept();
}

void JovTextControl::confirm() {
    m_edited = false;
    if (!isEnabled()) return;
    jovQueueEvent(this, {m_id, m_field->text().toUtf8().toStdString()});
}

JovStaticText::JovStaticText(const char* id, const QString& text) : QLabel(text) {
    setObjectName(QString::fromUtf8(id ? id : ""));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

namespace {

void createTextControl(double x1, double y1, double x2, double y2, const char* id, const char* label, const char* text,
                       const char* view) {
    const QString caption = QString::fromUtf8(label ? label : "");
    const QString content = QString::fromUtf8(text ? text : "");
    const QRect frame = jovFrame(x1, y1, x2, y2);
    jovCreateControl(view, [&] {
        auto* control = new JovTextControl(id, caption, content);
        control->setGeometry(frame);
        return control;
    });
}

// The one search of the TEXTCONTROL statements: "TEXTCONTROL" when there is none.
template <class F>
auto onTextControl(const char* id, F&& work) {
    return JovInterface::forControl(id, JM_KIND_TEXTCONTROL)
        ->OnControl<JovTextControl>(id, JM_KIND_TEXTCONTROL, std::forward<F>(work));
}

void textControlSet(const char* id, const char* text) {
    const QString content = QString::fromUtf8(text ? text : "");
    onTextControl(id, [&](JovTextControl* control) { control->setText(content); });
}

const char* textControlGet(const char* id) {
    // The bridge copies the text at once; the next call reuses the buffer.
    static std::string result;
    result = onTextControl(id, [](JovTextControl* control) { return control->text().toUtf8().toStdString(); });
    return result.c_str();
}

// The plain font's width of the text plus one, and the plain font's
// height: the box holds the one line whole.
void createText(double x, double y, const char* id, const char* text, const char* view) {
    const QString content = QString::fromUtf8(text ? text : "");
    const QPoint at = jovPoint(x, y);
    jovCreateControl(view, [&] {
        auto* label = new JovStaticText(id, content);
        const QFontMetrics plain(QApplication::font());
        const int width = std::min(plain.horizontalAdvance(content) + 1, JOV_LARGEST);
        label->setGeometry(QRect(at, QSize(width, plain.height())));
        return label;
    });
}

}  // namespace

// ---- the ji_ wrappers

void ji_CreateTextControl(double x1, double y1, double x2, double y2, const char* id, const char* label,
                          const char* text, const char* view) {
    createTextControl(x1, y1, x2, y2, id, _L(label), _L(text), view);
}

void ji_TextControl2(const char* id, const char* text) { textControlSet(id, _L(text)); }

void ji_TextControl3(const char* id, int hide) {
    onTextControl(id, [&](JovTextControl* control) { control->setHidden(hide > 0); });
}

void ji_TextControl4(const char* id) {
    onTextControl(id, [](JovTextControl* control) { control->setText(QString()); });
}

const char* ji_TextControlGet(const char* id) { return textControlGet(id); }

void ji_CreateText(double x, double y, const char* id, const char* text, const char* view) {
    createText(x, y, id, _L(text), view);
}
