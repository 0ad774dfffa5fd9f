#include "gui/qt/JovSpinControl.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionSpinBox>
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

JovSpinControl::JovSpinControl(const char* id, const QString& label, int min, int max, int step) : m_label(label) {
    setObjectName(QString::fromUtf8(id));
    jovMarkControl(this);
    setRange(std::min(min, max), std::max(min, max));
    setSingleStep(std::max(step, 1));
    setValue(std::min(min, max));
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
        id, KIND, [&](JovSpinControl* spin) { spin->setValue(value); });
}

int JovSpinControl::Get(const char* id) {
    return JovInterface::forControl(id, KIND)->OnControl<JovSpinControl>(
        id, KIND, [](JovSpinControl* spin) { return spin->value(); });
}

// ---- the widget

int JovSpinControl::labelWidth() const {
    return m_label.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_label) + LABEL_GAP;
}

void JovSpinControl::setLabel(const QString& label) {
    m_label = label;
    // The field moves over to what the new label leaves; the widget keeps its frame.
    QResizeEvent same(size(), size());
    QSpinBox::resizeEvent(&same);
    update();
}

QSize JovSpinControl::sizeHint() const {
    const QSize field = QSpinBox::sizeHint();
    return QSize(field.width() + labelWidth(), field.height());
}

void JovSpinControl::initStyleOption(QStyleOptionSpinBox* option) const {
    QSpinBox::initStyleOption(option);
    // The spin box (frame, text, arrows, their clicks) lies right of the label.
    option->rect.setLeft(std::min(labelWidth(), std::max(width() - 1, 0)));
}

void JovSpinControl::paintEvent(QPaintEvent* event) {
    QSpinBox::paintEvent(event);
    if (m_label.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(QRect(0, 0, labelWidth() - LABEL_GAP, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

// ---- the ji_ wrappers

void ji_SpinControl1(double x, double y, const char* id, const char* label, int min, int max, int step,
                     const char* view) {
    JovSpinControl::Create(jovPoint(x, y), id, QString::fromUtf8(_L(label)), min, max, step, view);
}
void ji_SpinControl2(const char* id, int value) { JovSpinControl::Set(id, value); }
int ji_SpinControlGet(const char* id) { return JovSpinControl::Get(id); }
