#include "gui/qt/JovSpinControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// Between the label and the field.
constexpr int LABEL_GAP = 5;

}  // namespace

JovSpinControl::JovSpinControl(const char* id, const QString& label, int min, int max, int step)
    : m_label(label), m_field(new QSpinBox(this)) {
    setObjectName(QString::fromUtf8(id));
    jovMarkControl(this);
    m_field->setRange(std::min(min, max), std::max(min, max));
    m_field->setSingleStep(std::max(step, 1));
    m_field->setValue(std::min(min, max));
    setFocusProxy(m_field);
    setFocusPolicy(m_field->focusPolicy());
}

// ---- the statements

void JovSpinControl::Create(const QPoint& at, const char* id, const QString& label, int min, int max, int step,
                            const char* view) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    app->OnGui([&] {
        auto* spin = new JovSpinControl(id, label, min, max, step);
        // Placed at (x, y) in the size it needs: label and field.
        parent->place(spin, QRect(at, spin->sizeHint()), JovView::FOLLOW_RIGHT_BOTTOM);
    });
}

void JovSpinControl::Set(const char* id, int value) {
    JovInterface::forControl(id, KIND)->OnControl<JovSpinControl>(
        id, KIND, [&](JovSpinControl* spin) { spin->m_field->setValue(value); });
}

int JovSpinControl::Get(const char* id) {
    return JovInterface::forControl(id, KIND)->OnControl<JovSpinControl>(
        id, KIND, [](JovSpinControl* spin) { return spin->m_field->value(); });
}

// ---- the widget

int JovSpinControl::labelWidth() const {
    return m_label.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_label) + LABEL_GAP;
}

void JovSpinControl::setLabel(const QString& label) {
    // The field moves over to what the new label leaves; the widget keeps its frame.
    m_label = label;
    placeField();
    update();
}

QSize JovSpinControl::sizeHint() const {
    const QSize field = m_field->sizeHint();
    return QSize(field.width() + labelWidth(), field.height());
}

void JovSpinControl::placeField() {
    const int left = std::min(labelWidth(), width());
    m_field->setGeometry(left, 0, width() - left, height());
}

void JovSpinControl::resizeEvent(QResizeEvent*) { placeField(); }

void JovSpinControl::paintEvent(QPaintEvent*) {
    if (m_label.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(QRect(0, 0, labelWidth() - LABEL_GAP, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

// Keys sent to the control itself are the field's. A key the field does
// not take comes back up to this widget: it goes on to the parent then.
void JovSpinControl::forward(QKeyEvent* event) {
    if (m_forwarding) {
        event->ignore();
        return;
    }
    m_forwarding = true;
    QCoreApplication::sendEvent(m_field, event);
    m_forwarding = false;
}

void JovSpinControl::keyPressEvent(QKeyEvent* event) { forward(event); }
void JovSpinControl::keyReleaseEvent(QKeyEvent* event) { forward(event); }

// ---- the ji_ wrappers

void ji_SpinControl1(double x, double y, const char* id, const char* label, int min, int max, int step,
                     const char* view) {
    JovSpinControl::Create(jovPoint(x, y), id, QString::fromUtf8(_L(label)), min, max, step, view);
}
void ji_SpinControl2(const char* id, int value) { JovSpinControl::Set(id, value); }
int ji_SpinControlGet(const char* id) { return JovSpinControl::Get(id); }
