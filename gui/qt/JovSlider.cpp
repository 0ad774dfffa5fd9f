/*
 * Builds sliders for the interpreter's statements and paints everything on them except the block
 * thumb, which the style draws. The static functions find the application, read the option text
 * and hop to the GUI thread, where the setters store what they get and ask for a repaint. One
 * rectangle, what the labels leave of the widget, feeds Qt's hit testing, the bar, the marks and
 * the thumb, so what is drawn and what can be clicked stay together. The input handlers note the
 * value before Qt handles the input and queue an event if it has changed, which keeps changes made
 * by statements silent.
 */
#include "gui/qt/JovSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>

#include "gui/qt/JovColourByte.h"
#include "gui/qt/JovControl.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// SLIDER HASHMARKS: each of none, left, right, top, bottom that where$
// contains sets the place, in that order, so the last one contained wins:
// the first one contained when they are tried from the end. "left" is the
// top side and "right" the bottom side (of a vertical slider: left, right).
constexpr OptionWord<JovSlider::HashMarks> hashMarkWords[] = {
    {"bottom", JovSlider::MARKS_BOTTOM}, {"top", JovSlider::MARKS_TOP},   {"right", JovSlider::MARKS_BOTTOM},
    {"left", JovSlider::MARKS_TOP},      {"none", JovSlider::NO_MARKS},
};

// SLIDER COLOR: an option that begins with this word sets the bar colour;
// any other switches the fill on.
constexpr const char* BAR_COLOUR_WORD = "fillcolor";

constexpr int HORIZONTAL_BAR = 6;  // the bar's thickness across its axis
constexpr int VERTICAL_BAR = 10;
// A mark starts two pixels off the edge it stands beside and so ends six beyond it; sizeHint sets
// aside seven for each side.
constexpr int MARK_LENGTH = 5;
const QColor BAR_COLOUR(172, 172, 172);
const QColor BAR_EDGE(120, 120, 120);
const QColor MARK_COLOUR(96, 96, 96);

// A click on the bar puts the thumb there and starts a drag (not a page step).
class ClickToValue : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        // The base style may answer a left click with a page step, so both hints are settled here;
        // the other hints pass through to it.
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// One style serves all sliders, and the application object owns it because QWidget::setStyle takes
// no ownership. The QPointer turns null when the style is destroyed, so a later call makes a new
// one instead of returning a dead pointer. Call it on the GUI thread only: the check and the
// creation are not locked.
QStyle* clickToValue() {
    static QPointer<ClickToValue> style;
    if (!style) {
        style = new ClickToValue;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

JovSlider::JovSlider(const char* id, const QString& label, int min, int max, bool vertical, bool triangle)
    : QSlider(vertical ? Qt::Vertical : Qt::Horizontal), m_id(id), m_label(label), m_triangle(triangle),
      m_barColour(BAR_COLOUR) {
    setObjectName(QString::fromUtf8(id));
    jovMarkControl(this);
    setStyle(clickToValue());
    setFocusPolicy(Qt::StrongFocus);
    // Qt wants the smaller bound first, so a falling range is kept as a rising one that is drawn
    // and steered backwards: 10 to 0 becomes 0 to 10 with 10 at the left or bottom.
    const bool reversed = min > max;
    setRange(std::min(min, max), std::max(min, max));
    setInvertedAppearance(reversed);
    setInvertedControls(reversed);
    setSingleStep(1);
    // Must follow setRange, since setValue clamps to the range in force. With 300 to 200, setting
    // it first would cut 300 to Qt's initial maximum of 99, and setRange would then lift that to
    // 200, the wrong end.
    setValue(min);
}

// ---- the statements

void JovSlider::Create(const QRect& frame, const char* id, const QString& label, int min, int max,
                       const char* option, const char* view) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    const bool vertical = jovContains(option, "vertical"), triangle = jovContains(option, "triangle");
    // The lambda borrows the arguments and locals by reference, so it depends on OnGui having run
    // it before returning.
    app->OnGui([&] {
        parent->place(new JovSlider(id, label, min, max, vertical, triangle), frame, JovView::FOLLOW_RIGHT_BOTTOM);
    });
}

void JovSlider::SetLabels(const char* id, const QString& minLabel, const QString& maxLabel) {
    JovInterface::forControl(id, KIND)->OnControl<JovSlider>(
        id, KIND, [&](JovSlider* slider) { slider->setEndLabels(minLabel, maxLabel); });
}

JovSlider::HashMarks JovSlider::HashMarksOf(const char* where) {
    // A text with none of the five words means both sides. One with both left and right gives
    // MARKS_BOTTOM, because right is tried before left.
    return jovFindOption(where, hashMarkWords).value_or(MARKS_BOTH);
}

void JovSlider::SetHashMarks(const char* id, const char* where, int count) {
    const HashMarks marks = HashMarksOf(where);
    JovInterface::forControl(id, KIND)->OnControl<JovSlider>(
        id, KIND, [&](JovSlider* slider) { slider->setHashMarks(marks, count); });
}

void JovSlider::SetColour(const char* id, const char* option, int r, int g, int b) {
    const QColor colour = jovByteColour(r, g, b);
    // Searching back from position 0 tests the beginning only, so the word further along in the
    // option still selects the fill. Lowering the text first makes the test ignore case.
    const bool bar = jovLower(option).rfind(BAR_COLOUR_WORD, 0) == 0;
    JovInterface::forControl(id, KIND)->OnControl<JovSlider>(id, KIND, [&](JovSlider* slider) {
        if (bar) slider->setBarColour(colour);
        else slider->setFillColour(colour);
    });
}

// QSlider clamps a value outside the range. No event follows, because only the input handlers call
// reportIfChanged.
void JovSlider::SetValue(const char* id, int value) {
    JovInterface::forControl(id, KIND)->OnControl<JovSlider>(id, KIND,
                                                             [&](JovSlider* slider) { slider->setValue(value); });
}

int JovSlider::Get(const char* id) {
    return JovInterface::forControl(id, KIND)->OnControl<JovSlider>(id, KIND,
                                                                    [](JovSlider* slider) { return slider->value(); });
}

// ---- the widget

void JovSlider::setLabel(const QString& label) {
    m_label = label;
    update();
}

void JovSlider::setEndLabels(const QString& minLabel, const QString& maxLabel) {
    // Nothing is cached: barArea measures the labels anew at each use, so a repaint is enough to
    // move the bar.
    m_minLabel = minLabel;
    m_maxLabel = maxLabel;
    update();
}

void JovSlider::setHashMarks(HashMarks where, int count) {
    m_marks = where;
    m_markCount = count;
    update();
}

void JovSlider::setBarColour(QColor colour) {
    m_barColour = colour;
    update();
}

void JovSlider::setFillColour(QColor colour) {
    m_fillColour = colour;
    update();
}

// The end-label rows are taken off even if just one of the two labels is set. With 16-pixel lines
// and all labels set, a horizontal slider 60 high keeps rows 16 to 43 for the bar, a vertical one
// rows 32 to 43.
QRect JovSlider::barArea() const {
    const int line = fontMetrics().height();
    QRect area = rect();
    if (!m_label.isEmpty()) area.setTop(area.top() + line);
    if (!m_minLabel.isEmpty() || !m_maxLabel.isEmpty()) {
        // Horizontal: both below the bar; vertical: max above, min below.
        if (orientation() == Qt::Vertical) area.setTop(area.top() + line);
        area.setBottom(area.bottom() - line);
    }
    // Labels taller than the widget would give a negative height: a horizontal slider 20 high
    // would get rows 16 to 3. It becomes an empty area at row 16 instead.
    if (area.height() < 0) area.setHeight(0);
    return area;
}

QSize JovSlider::sizeHint() const {
    const QSize bar = QSlider::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const bool horizontal = orientation() == Qt::Horizontal;
    const bool endLabels = !m_minLabel.isEmpty() || !m_maxLabel.isEmpty();
    // Has to count the same rows that barArea takes off: at most two when horizontal, three when
    // vertical.
    const int lines = (m_label.isEmpty() ? 0 : 1) + (endLabels ? (horizontal ? 1 : 2) : 0);
    const int minWidth = metrics.horizontalAdvance(m_minLabel), maxWidth = metrics.horizontalAdvance(m_maxLabel);
    // Horizontal end labels share one line, so their widths add up with a character between them;
    // vertical ones stand apart and the wider decides.
    const int ends = horizontal ? minWidth + maxWidth + metrics.averageCharWidth() : std::max(minWidth, maxWidth);
    const int text = std::max(metrics.horizontalAdvance(m_label), ends);
    // Room for both sides, 14 pixels, even when the marks stand on one.
    const int marks = m_marks == NO_MARKS || m_markCount <= 0 ? 0 : 2 * (MARK_LENGTH + 2);
    if (horizontal) return QSize(std::max(bar.width(), text), bar.height() + marks + lines * metrics.height());
    return QSize(std::max(bar.width() + marks, text), bar.height() + lines * metrics.height());
}

void JovSlider::initStyleOption(QStyleOptionSlider* option) const {
    QSlider::initStyleOption(option);
    // The Qt slider works in the bar area only: its clicks, drags and the
    // thumb's place all follow from this rectangle. The marks are our own.
    option->rect = barArea();
    option->tickPosition = QSlider::NoTicks;
}

// Centred on the thumb, not on the area, so the handle's rectangle must be known first. One pixel
// stays free at each end: an area 200 wide gives a track 198 wide.
QRect JovSlider::track(const QRect& handle) const {
    const QRect area = barArea();
    if (orientation() == Qt::Horizontal) {
        return QRect(area.left() + 1, handle.center().y() - HORIZONTAL_BAR / 2, std::max(area.width() - 2, 0),
                     HORIZONTAL_BAR);
    }
    return QRect(handle.center().x() - VERTICAL_BAR / 2, area.top() + 1, VERTICAL_BAR, std::max(area.height() - 2, 0));
}

void JovSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The option's rectangle is already the bar area, so the handle comes back in widget
    // coordinates, at the place where QSlider's own hit test looks for it.
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int line = fontMetrics().height();
    const QRect area = barArea();

    const int across = horizontal ? Qt::AlignLeft : Qt::AlignHCenter;
    if (!m_label.isEmpty()) painter.drawText(QRect(0, 0, width(), line), across | Qt::AlignVCenter, m_label);
    if (horizontal) {
        const QRect below(0, area.bottom() + 1, width(), line);
        painter.drawText(below, Qt::AlignLeft | Qt::AlignVCenter, m_minLabel);
        painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter, m_maxLabel);
    } else {
        // The max label takes the row just above the bar area, under the slider's own label: rows
        // 16 to 31 with 16-pixel lines and a label set.
        painter.drawText(QRect(0, area.top() - line, width(), line), Qt::AlignCenter, m_maxLabel);
        painter.drawText(QRect(0, area.bottom() + 1, width(), line), Qt::AlignCenter, m_minLabel);
    }

    const QRect bar = track(handle);
    painter.setPen(BAR_EDGE);
    painter.setBrush(m_barColour);
    // A one-pixel pen puts the right and bottom edges one pixel outside the rectangle given, so it
    // is made one smaller to keep the outline within the bar.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    if (m_fillColour) {
        // From the min end (left, bottom) up to the middle of the thumb.
        QRect fill = bar.adjusted(1, 1, -1, -1);
        // A reversed range needs no case of its own, as its min end lies at the left or bottom
        // too.
        if (horizontal) fill.setRight(handle.center().x());
        else fill.setTop(handle.center().y());
        painter.fillRect(fill, *m_fillColour);
    }
    drawHashMarks(painter, bar, handle);
    // Last, so that the thumb covers the bar, the fill and any mark beneath it.
    drawThumb(painter, option, handle);
}

void JovSlider::drawHashMarks(QPainter& painter, const QRect& bar, const QRect& handle) const {
    if (m_marks == NO_MARKS || m_markCount <= 0) return;
    const bool horizontal = orientation() == Qt::Horizontal;
    const QRect area = barArea();
    // The marks stand where the middle of the thumb can be: from its place
    // at one end to its place at the other.
    const int length = horizontal ? handle.width() : handle.height();
    // For an area 200 wide starting at 0 and a thumb 20 wide, first is 10 and last is 190; five
    // marks then stand at 10, 55, 100, 145 and 190.
    const int first = (horizontal ? area.left() : area.top()) + length / 2;
    const int last = first + std::max((horizontal ? area.width() : area.height()) - length, 0);
    // No more marks than pixels to draw them on.
    const int count = std::min(m_markCount, last - first + 1);
    painter.save();
    // Marks that do not fit are cut off here instead of running into the labels. The restore at
    // the end lifts the clip again before the thumb is drawn.
    painter.setClipRect(area);
    painter.setPen(MARK_COLOUR);
    const QRect thumbSide = m_triangle ? bar : handle;  // the marks stay clear of the thumb
    for (int i = 0; i < count; ++i) {
        // A single mark goes to the middle, which also avoids a division by zero. Multiplying
        // before dividing puts the final mark exactly on last, and the wider type keeps that
        // product from overflowing on a very long slider.
        const int at = count == 1 ? (first + last) / 2 : first + int((long long)(last - first) * i / (count - 1));
        if (horizontal) {
            // MARKS_BOTH has both bits set, so the two sides are tested independently. With the
            // edge at 20 the mark covers 14 to 18 and leaves 19 free.
            if (m_marks & MARKS_TOP) painter.drawLine(at, thumbSide.top() - 2, at, thumbSide.top() - 1 - MARK_LENGTH);
            if (m_marks & MARKS_BOTTOM)
                painter.drawLine(at, thumbSide.bottom() + 2, at, thumbSide.bottom() + 1 + MARK_LENGTH);
        } else {
            if (m_marks & MARKS_TOP) painter.drawLine(thumbSide.left() - 2, at, thumbSide.left() - 1 - MARK_LENGTH, at);
            if (m_marks & MARKS_BOTTOM)
                painter.drawLine(thumbSide.right() + 2, at, thumbSide.right() + 1 + MARK_LENGTH, at);
        }
    }
    painter.restore();
}

void JovSlider::drawThumb(QPainter& painter, QStyleOptionSlider& option, const QRect& handle) const {
    if (!m_triangle) {
        // The handle alone, or the style would also paint its own groove over the bar and the
        // marks.
        option.subControls = QStyle::SC_SliderHandle;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
        return;
    }
    // A triangle below (right of) the bar, its point on the bar's middle.
    const QRect bar = track(handle);
    QPolygon triangle;
    if (orientation() == Qt::Horizontal) {
        // The base lies on the handle's far edge: a handle 20 wide centred at 100 gives a base
        // from 90 to 110. The mouse still takes the handle's whole rectangle, not just the
        // triangle.
        const int x = handle.center().x(), half = handle.width() / 2;
        triangle << QPoint(x, bar.center().y()) << QPoint(x - half, handle.bottom())
                 << QPoint(x + half, handle.bottom());
    } else {
        const int y = handle.center().y(), half = handle.height() / 2;
        triangle << QPoint(bar.center().x(), y) << QPoint(handle.right(), y - half) << QPoint(handle.right(), y + half);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Shadow));
    // This colour is the only sign of keyboard focus on a triangle slider.
    painter.setBrush(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Button));
    painter.drawPolygon(triangle);
    painter.restore();
}

// ---- the user's input

void JovSlider::reportIfChanged(int before) {
    // A key pressed at the end of the range leaves the value as it was and so queues nothing.
    if (value() != before) jovQueueEvent(this, {m_id, std::to_string(value())});
}

void JovSlider::keyPressEvent(QKeyEvent* event) {
    const int before = value();
    // QSlider changes the value inside this call, so the old one has to be read ahead of it.
    QSlider::keyPressEvent(event);
    reportIfChanged(before);
}

void JovSlider::wheelEvent(QWheelEvent* event) {
    const int before = value();
    QSlider::wheelEvent(event);
    // During a drag the release reports the whole change, the wheel's part included; reporting
    // here too would announce it twice.
    if (!isSliderDown()) reportIfChanged(before);
}

void JovSlider::mousePressEvent(QMouseEvent* event) {
    // Saved first, because a press on the bar already moves the thumb. Going from 20 to 70 by a
    // click, the other order would store 70 and the release would see no change.
    m_pressValue = value();
    QSlider::mousePressEvent(event);
}

void JovSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Read first, since QSlider's handler ends the drag and clears the flag. A drag brought back
    // to its starting value queues nothing.
    const bool dragging = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    // A drag reports the value it leaves the slider at, once.
    if (dragging) reportIfChanged(m_pressValue);
}

// ---- the ji_ wrappers

void ji_Slider1(double x1, double y1, double x2, double y2, const char* id, const char* label, int min, int max,
                const char* view) {
    JovSlider::Create(jovFrame(x1, y1, x2, y2), id, QString::fromUtf8(_L(label)), min, max, "", view);
}
void ji_Slider2(double x1, double y1, double x2, double y2, const char* id, const char* label, int min, int max,
                const char* option, const char* view) {
    JovSlider::Create(jovFrame(x1, y1, x2, y2), id, QString::fromUtf8(_L(label)), min, max, option, view);
}
void ji_SetSlider1(const char* id, const char* minlabel, const char* maxlabel) {
    // Copied into a QString before _L runs again, so the first text holds even if both calls
    // return the same buffer.
    const QString minText = QString::fromUtf8(_L(minlabel));
    JovSlider::SetLabels(id, minText, QString::fromUtf8(_L(maxlabel)));
}
void ji_SetSlider2(const char* id, const char* where, int count) { JovSlider::SetHashMarks(id, where, count); }
void ji_SetSlider3(const char* id, const char* option, int r, int g, int b) {
    JovSlider::SetColour(id, option, r, g, b);
}
void ji_SetSlider4(const char* id, int value) { JovSlider::SetValue(id, value); }
int ji_SliderGet(const char* id) { return JovSlider::Get(id); }
