// BUTTON and BUTTON IMAGE, and the picture button that CHECKBOX IMAGE
// builds on.
#include "gui/qt/JovButtons.h"

#include <QKeyEvent>
#include <QPainter>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovControlCreate.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovImage.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/ji_module.h"

// An & in the label is doubled for Qt: "Save & Exit" is stored as "Save && Exit" and shows a
// single &. A null id becomes an empty string, as std::string cannot be built from null.
JovButton::JovButton(const char* id, const QString& label) : QPushButton(jovButtonText(label)), m_id(id ? id : "") {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    setFocusPolicy(JOV_BUTTON_FOCUS);
    connect(this, &QAbstractButton::clicked, this, [this] { jovQueueEvent(this, {m_id}); });
}

// click() emits clicked, so Return takes the same path to the event queue as the mouse. A key held
// down must not send a row of events, hence the auto-repeat test. The keypad's Enter carries
// KeypadModifier, which is masked out; with Shift, Ctrl or Alt the key goes on to QPushButton.
void JovButton::keyPressEvent(QKeyEvent* event) {
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (confirm && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

JovPictureButton::JovPictureButton(const char* id, Pictures pictures)
    : m_id(id ? id : ""), m_pictures(std::move(pictures)) {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    setFocusPolicy(JOV_BUTTON_FOCUS);
    // sizeHint reads m_pictures, which the initialiser list has filled by now. Called from the
    // constructor, it is this class's version that runs, not an override.
    resize(sizeHint());
    // The lambda calls the virtual reportClick at click time, so a derived button can report its
    // own event through this one connection.
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) { reportClick(checked); });
}

void JovPictureButton::reportClick(bool) { jovQueueEvent(this, {m_id}); }

QImage JovPictureButton::Picture(const char* path) {
    QImage image;
    if (JovImage::Load(path, image) != JovImage::Loaded) return QImage();
    return image;
}

QSize JovPictureButton::sizeHint() const {
    // The pressed picture's bounds are inclusive pixels: its own size.
    return m_pictures.pressed.isNull() ? QSize(1, 1) : m_pictures.pressed.size();
}

// The disabled test comes first, so it wins over a button that is down. The reference points into
// the button's own pictures and must not outlive it.
const QImage& JovPictureButton::current() const {
    if (!isEnabled()) return m_pictures.disabled;
    return isDown() ? m_pictures.pressed : m_pictures.normal;
}

void JovPictureButton::paintEvent(QPaintEvent*) {
    const QImage& picture = current();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(0, 0), picture);
}

namespace {

void createButton(double x1, double y1, double x2, double y2, const char* id, const char* label, const char* view) {
    const QString text = QString::fromUtf8(label ? label : "");
    const QRect frame = jovFrame(x1, y1, x2, y2);
    jovCreateControl(view, [&] {
        auto* button = new JovButton(id, text);
        button->setGeometry(frame);
        return button;
    });
}

void buttonImage(double x, double y, const char* id, const char* pressed, const char* normal, const char* disabled,
                 const char* view) {
    // Decoded here, on the interpreter thread: a large file keeps no window waiting.
    using P = JovPictureButton;
    // Pictures lists normal before pressed, while the statement gives pressed first: keep this
    // order. The fourth picture stays null, as only a two-state button uses it.
    P::Pictures pictures{P::Picture(normal), P::Picture(pressed), P::Picture(disabled), QImage()};
    const QPoint at = jovPoint(x, y);
    jovCreateControl(view, [&] {
        auto* button = new JovPictureButton(id, std::move(pictures));
        button->setGeometry(QRect(at, button->sizeHint()));
        return button;
    });
}

}  // namespace

// ---- the ji_ wrappers

void ji_CreateButton(double x1, double y1, double x2, double y2, const char* id, const char* label, const char* view) {
    createButton(x1, y1, x2, y2, id, _L(label), view);
}

void ji_ButtonImage(double x, double y, const char* id, const char* pressed, const char* normal, const char* disabled,
                    const char* view) {
    buttonImage(x, y, id, pressed, normal, disabled, view);
}
