#include "gui/qt/JovColorControl.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "gui/qt/JovColourByte.h"
#include "gui/qt/JovControl.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// COLORCONTROL GET: of "Red", "Green" and "Blue", the last one that
// component$ contains wins: the first contained, tried from the end.
constexpr OptionWord<JovColorControl::Component> componentWords[] = {
    {"Blue", JovColorControl::BLUE},
    {"Green", JovColorControl::GREEN},
    {"Red", JovColorControl::RED},
};

// 32 cells of 8 values a ramp, each cell 2 pixels wide (the picker's
// 32 x 8 layout with cell size 2): one pixel for every second value.
constexpr int RAMP_WIDTH = 32 * 2 * 2;
constexpr int SWATCH_WIDTH = 20;
constexpr int GAP = 4;
constexpr int RAMP_INSET = 3;  // a ramp is this much lower than its row, above and below
// One component's row: as high as a number field usually is, the same in
// every style, so that the picker's size is its own.
constexpr int ROW_HEIGHT = 24;

int componentOf(QColor colour, JovColorControl::Component component) {
    switch (component) {
        case JovColorControl::RED: return colour.red();
        case JovColorControl::GREEN: return colour.green();
        case JovColorControl::BLUE: return colour.blue();
    }
    return 0;
}

QColor pure(JovColorControl::Component component) {
    return QColor(component == JovColorControl::RED ? 255 : 0, component == JovColorControl::GREEN ? 255 : 0,
                  component == JovColorControl::BLUE ? 255 : 0);
}

}  // namespace

JovColorControl::JovColorControl(const char* id) : m_id(id) {
    setObjectName(QString::fromUtf8(id));
    jovMarkControl(this);
    int fieldWidth = 0;
    for (int c = RED; c <= BLUE; ++c) {
        auto* field = new QSpinBox(this);
        field->setRange(0, 255);
        // A typed number counts when it is confirmed (Enter, leaving the
        // field); the arrows count at once.
        field->setKeyboardTracking(false);
        connect(field, &QSpinBox::valueChanged, this, [this, c](int value) {
            // Enter on an unchanged number is no change.
            if (componentOf(m_colour, Component(c)) == value) return;
            setComponent(Component(c), value);
            report();
        });
        m_fields[c] = field;
        fieldWidth = std::max(fieldWidth, field->sizeHint().width());
    }
    const int fieldLeft = SWATCH_WIDTH + GAP + RAMP_WIDTH + GAP;
    for (int c = RED; c <= BLUE; ++c) m_fields[c]->setGeometry(fieldLeft, c * ROW_HEIGHT, fieldWidth, ROW_HEIGHT);
    resize(fieldLeft + fieldWidth, 3 * ROW_HEIGHT);
    // The keyboard goes to the fields, the red one first.
    setFocusProxy(m_fields[RED]);
}

// ---- the statements

void JovColorControl::Create(const QPoint& at, const char* id, const char* view) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    app->OnGui([&] {
        auto* picker = new JovColorControl(id);
        parent->place(picker, QRect(at, picker->size()), JovView::FOLLOW_RIGHT_BOTTOM);
    });
}

void JovColorControl::Set(const char* id, int r, int g, int b) {
    // The picker's value: red, green, blue and an opaque alpha, a byte each.
    const unsigned value = unsigned(jovColourByte(r)) << 24 | unsigned(jovColourByte(g)) << 16 |
                           unsigned(jovColourByte(b)) << 8 | 255u;
    const QColor colour(int(value >> 24), int(value >> 16 & 0xff), int(value >> 8 & 0xff));
    JovInterface::forControl(id, KIND)->OnControl<JovColorControl>(
        id, KIND, [&](JovColorControl* picker) { picker->setColour(colour); });
}

int JovColorControl::Get(const char* id, const char* component) {
    const QColor colour = JovInterface::forControl(id, KIND)->OnControl<JovColorControl>(
        id, KIND, [](JovColorControl* picker) { return picker->colour(); });
    const auto which = jovFindOption(component, componentWords);
    if (!which) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
    return componentOf(colour, *which);
}

// ---- the widget

void JovColorControl::setColour(QColor colour) {
    m_colour = colour;
    for (int c = RED; c <= BLUE; ++c) {
        const QSignalBlocker quiet(m_fields[c]);
        m_fields[c]->setValue(componentOf(colour, Component(c)));
    }
    update();
}

void JovColorControl::setComponent(Component component, int value) {
    value = std::clamp(value, 0, 255);
    QColor colour = m_colour;
    if (component == RED) colour.setRed(value);
    else if (component == GREEN) colour.setGreen(value);
    else colour.setBlue(value);
    setColour(colour);
}

QRect JovColorControl::rampRect(Component component) const {
    return QRect(SWATCH_WIDTH + GAP, component * ROW_HEIGHT + RAMP_INSET, RAMP_WIDTH, ROW_HEIGHT - 2 * RAMP_INSET);
}

void JovColorControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor edge = palette().color(QPalette::Shadow);
    painter.setPen(edge);
    painter.setBrush(m_colour);
    painter.drawRect(QRect(0, RAMP_INSET, SWATCH_WIDTH, 3 * ROW_HEIGHT - 2 * RAMP_INSET).adjusted(0, 0, -1, -1));
    for (int c = RED; c <= BLUE; ++c) {
        const QRect ramp = rampRect(Component(c));
        QLinearGradient gradient(ramp.topLeft(), ramp.topRight());
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, pure(Component(c)));
        painter.fillRect(ramp, gradient);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ramp.adjusted(0, 0, -1, -1));
        // The current value: a mark across the ramp, light on the dark end.
        const int value = componentOf(m_colour, Component(c));
        const int x = ramp.left() + value * (ramp.width() - 1) / 255;
        painter.setPen(value < 128 ? Qt::white : Qt::black);
        painter.drawLine(x, ramp.top(), x, ramp.bottom());
    }
}

void JovColorControl::setFromRamp(int x) {
    const QRect ramp = rampRect(Component(m_dragging));
    const int value = (x - ramp.left()) * 255 / std::max(ramp.width() - 1, 1);
    setComponent(Component(m_dragging), value);
}

void JovColorControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    for (int c = RED; c <= BLUE; ++c) {
        if (rampRect(Component(c)).contains(event->position().toPoint())) {
            m_dragging = c;
            m_pressColour = m_colour;
            setFromRamp(event->position().toPoint().x());
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void JovColorControl::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging < 0) return QWidget::mouseMoveEvent(event);
    setFromRamp(event->position().toPoint().x());
}

void JovColorControl::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging < 0 || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    setFromRamp(event->position().toPoint().x());
    m_dragging = -1;
    if (m_colour != m_pressColour) report();
}

void JovColorControl::report() {
    jovQueueEvent(this, {m_id, std::to_string(m_colour.red()), std::to_string(m_colour.green()),
                         std::to_string(m_colour.blue())});
}

// ---- the ji_ wrappers

void ji_ColorControl1(double x, double y, const char* id, const char* view) {
    JovColorControl::Create(jovPoint(x, y), id, view);
}
void ji_ColorControl2(const char* id, int r, int g, int b) { JovColorControl::Set(id, r, g, b); }
int ji_ColorControlGet(const char* id, const char* component) { return JovColorControl::Get(id, component); }
