#include "gui/qt/JovDrawing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

const QColor JovDrawing::DEFAULT_HIGH(0, 0, 0, 255);
const QColor JovDrawing::DEFAULT_LOW(216, 216, 216, 255);
const char* const JovDrawing::PENDING = "jovDrawingPending";

namespace {

constexpr JovPattern SOLID_HIGH{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr JovPattern SOLID_LOW{};

// Pictures larger than this many pixels are not kept (a view of the
// largest window size would cost a gigabyte): they replay everything.
constexpr qint64 LARGEST_PICTURE = qint64(4096) * 4096;
// One repaint adds entries to the picture for about this long, then lets
// the event loop handle the user's input before it goes on.
constexpr std::chrono::milliseconds PAINT_BUDGET(10);
// At most this many entries are taken for one repaint.
constexpr size_t PAINT_BATCH = 4096;

using ReplayState = JovDrawing::ReplayState;

// The colour as drawn: opaque while copying.
QColor shown(const ReplayState& state, QColor c) {
    if (!state.blending) c.setAlpha(255);
    return c;
}

// The brush of a pattern in the current colours, aligned to the view's
// origin like the platform's patterns. One brush is kept until the pattern
// or the colours change: consecutive entries mostly share them.
class PatternBrushes {
public:
    const QBrush& brush(const JovPattern& pattern, const ReplayState& state) {
        QColor high = shown(state, state.high), low = shown(state, state.low);
        if (m_valid && pattern == m_pattern && high == m_high && low == m_low) return m_brush;
        m_valid = true;
        m_pattern = pattern;
        m_high = high;
        m_low = low;
        if (pattern == SOLID_HIGH) {
            m_brush = QBrush(high);
        } else if (pattern == SOLID_LOW) {
            m_brush = QBrush(low);
        } else {
            QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
            for (int row = 0; row < 8; ++row) {
                for (int col = 0; col < 8; ++col) {
                    // The leftmost pixel is the byte's highest bit.
                    bool set = pattern[row] & (0x80 >> col);
                    tile.setPixelColor(col, row, set ? high : low);
                }
            }
            m_brush = QBrush(tile);
        }
        m_pen = QPen(m_brush, 1);
        // Square ends: a line covers its end pixels whole.
        m_pen.setCapStyle(Qt::SquareCap);
        return m_brush;
    }
    const QPen& pen(const JovPattern& pattern, const ReplayState& state) {
        brush(pattern, state);
        return m_pen;
    }

private:
    bool m_valid = false;
    JovPattern m_pattern{};
    QColor m_high, m_low;
    QBrush m_brush;
    QPen m_pen;
};

// Corners in either order; both corner pixels belong to the rectangle.
QRectF pixelRect(double x1, double y1, double x2, double y2) {
    double left = std::min(x1, x2), right = std::max(x1, x2);
    double top = std::min(y1, y2), bottom = std::max(y1, y2);
    return QRectF(left, top, right - left + 1, bottom - top + 1);
}

QPainterPath curvePath(const double* x, double offset = 0) {
    QPainterPath path(QPointF(x[0] + offset, x[1] + offset));
    path.cubicTo(QPointF(x[2] + offset, x[3] + offset), QPointF(x[4] + offset, x[5] + offset),
                 QPointF(x[6] + offset, x[7] + offset));
    return path;
}

// Strokes are anti-aliased, so a pen of one pixel centred on a whole
// coordinate would half cover two pixels: strokes run through the pixels'
// centres instead, and horizontal and vertical ones stay one pixel wide in
// their exact colour.
constexpr double CENTRE = 0.5;

// What an entry can touch: its shape and a pixel around it for the pen.
QRectF boundsOf(const JovDrawing::DrawOp& op) {
    const double* x = op.x;
    switch (op.code) {
        case JovDrawing::Line:
        case JovDrawing::StrokeRect:
        case JovDrawing::FillRect:
            return pixelRect(x[0], x[1], x[2], x[3]).adjusted(-1, -1, 1, 1);
        case JovDrawing::StrokeEllipse:
        case JovDrawing::FillEllipse:
            if (x[2] < 0 || x[3] < 0) return QRectF();
            return QRectF(x[0] - x[2] - 1, x[1] - x[3] - 1, 2 * x[2] + 3, 2 * x[3] + 3);
        case JovDrawing::StrokeCurve:
        case JovDrawing::FillCurve:
            return curvePath(x).controlPointRect().adjusted(-2, -2, 2, 2);
        case JovDrawing::Bitmap:
            return QRectF(QPointF(x[0], x[1]), op.payload->bitmap.deviceIndependentSize()).adjusted(-1, -1, 1, 1);
        case JovDrawing::ScaledBitmap:
            return pixelRect(x[0], x[1], x[2], x[3]).adjusted(-1, -1, 1, 1);
        default:
            return QRectF();
    }
}

}  // namespace

JovDrawing::JovDrawing(std::mutex* lock, QWidget* view)
    : m_lock(lock ? lock : &m_ownLock), m_view(view), m_font(PlainFont()) {
    DrawOp high;
    high.code = HighColour;
    high.colour = DEFAULT_HIGH;
    DrawOp low;
    low.code = LowColour;
    low.colour = DEFAULT_LOW;
    append(std::move(high));
    append(std::move(low));
}

QFont JovDrawing::PlainFont() { return QApplication::font(); }

QRectF JovDrawing::append(DrawOp op) {
    switch (op.code) {
        case HighColour: m_high = op.colour; break;
        case LowColour: m_low = op.colour; break;
        case Font: m_font = op.payload->font; break;
        default: op.bounds = boundsOf(op); break;
    }
    QRectF bounds = op.bounds;
    m_ops.push_back(std::move(op));
    return bounds;
}

void JovDrawing::setViewColour(const QColor& colour) {
    m_viewColour = colour;
    ++m_generation;
    markAll();
}

void JovDrawing::clear() {
    // Swapped out so that the bitmaps are freed, not only forgotten.
    std::vector<DrawOp>().swap(m_ops);
    ++m_generation;
}

void JovDrawing::markDirty(const QRectF& area) {
    if (area.isNull()) m_dirtyAll = true;
    else m_dirty = m_dirty.isNull() ? area : m_dirty.united(area);
    if (m_posted || !m_view) return;
    m_posted = true;
    // Queued to the view: dropped if the view is deleted first.
    QMetaObject::invokeMethod(m_view, [this] { takeDirty(); }, Qt::QueuedConnection);
}

void JovDrawing::takeDirty() {
    QRectF area;
    bool all;
    {
        std::lock_guard<std::mutex> hold(*m_lock);
        area = m_dirty;
        all = m_dirtyAll;
        m_dirty = QRectF();
        m_dirtyAll = false;
        m_posted = false;
    }
    if (all) {
        m_view->update();
        return;
    }
    // Kept within the view: far coordinates must not overflow the integer rectangle.
    QRectF inside = area.intersected(QRectF(m_view->rect()).adjusted(-2, -2, 2, 2));
    if (!inside.isEmpty()) m_view->update(inside.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void JovDrawing::paint(QPainter& painter, const QRect& clip) {
    const bool printing = painter.device() && painter.device()->devType() == QInternal::Printer;
    const qreal scale = m_view ? m_view->devicePixelRatioF() : 1;
    const QSize size = m_view ? m_view->size() * scale : QSize();
    std::unique_lock<std::mutex> hold(*m_lock);
    if (printing || size.isEmpty() || qint64(size.width()) * size.height() > LARGEST_PICTURE) {
        m_picture = QImage();
        replay(painter, clip);
        return;
    }
    if (m_pictureGeneration != m_generation || m_picture.size() != size || m_picture.devicePixelRatio() != scale) {
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (m_picture.isNull()) {  // no memory for it: the slow way
            replay(painter, clip);
            return;
        }
        m_picture.setDevicePixelRatio(scale);
        m_picture.fill(QColor(m_viewColour.red(), m_viewColour.green(), m_viewColour.blue()));
        m_pictureState = ReplayState();
        m_pictureState.font = PlainFont();
        m_drawn = 0;
        m_pictureGeneration = m_generation;
    }
    if (m_drawn < m_ops.size()) {
        // The new entries are copied (their texts, bitmaps and fonts are
        // shared, not duplicated) and drawn without the lock: the program
        // goes on drawing meanwhile.
        const size_t count = std::min(m_ops.size() - m_drawn, PAINT_BATCH);
        std::vector<DrawOp> batch(m_ops.begin() + static_cast<long>(m_drawn),
                                  m_ops.begin() + static_cast<long>(m_drawn + count));
        const size_t generation = m_generation;
        hold.unlock();
        ReplayState state = m_pictureState;
        QPainter onPicture(&m_picture);
        size_t drawn = drawOps(onPicture, batch.data(), batch.data() + batch.size(), state, nullptr, PAINT_BUDGET);
        onPicture.end();
        hold.lock();
        if (generation == m_generation) {
            m_drawn += drawn;
            m_pictureState = state;
        }
        // The rest, or a picture started again meanwhile, in the next
        // repaint: the user's input is handled between.
        if (m_drawn < m_ops.size() || generation != m_generation) {
            QTimer::singleShot(0, m_view, [view = m_view] { view->update(); });
        }
    }
    const bool pending = m_drawn < m_ops.size() || m_pictureGeneration != m_generation;
    hold.unlock();
    // For tools that take pictures of the view (the screenshots of the
    // actions module): whether this picture lacks entries of the list.
    if (pending != m_view->property(PENDING).toBool()) m_view->setProperty(PENDING, pending);
    painter.drawImage(clip, m_picture, QRectF(QRectF(clip).topLeft() * scale, QSizeF(clip.size()) * scale));
}

void JovDrawing::replay(QPainter& painter, const QRect& clip) {
    painter.fillRect(clip, QColor(m_viewColour.red(), m_viewColour.green(), m_viewColour.blue()));
    ReplayState state;
    state.font = PlainFont();
    const QRectF reach = QRectF(clip).adjusted(-1, -1, 1, 1);
    drawOps(painter, m_ops.data(), m_ops.data() + m_ops.size(), state, &reach);
}

size_t JovDrawing::drawOps(QPainter& painter, DrawOp* first, DrawOp* last, ReplayState& state, const QRectF* reach,
                           std::chrono::milliseconds budget) {
    painter.setFont(state.font);
    // Smooth edges; the inside of a filled shape keeps its exact colours.
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool printing = painter.device() && painter.device()->devType() == QInternal::Printer;
    PatternBrushes brushes;
    QElapsedTimer clock;
    clock.start();

    for (DrawOp* at = first; at != last; ++at) {
        const size_t done = static_cast<size_t>(at - first);
        if (budget.count() > 0 && done % 64 == 63 && clock.elapsed() >= budget.count()) return done;
        DrawOp& op = *at;
        if (reach && !op.bounds.isNull() && !op.bounds.intersects(*reach)) continue;
        const double* x = op.x;
        switch (op.code) {
            case Text: {
                const QString& text = op.payload->text;
                if (reach && op.bounds.isNull()) {
                    // Measured once, in the font in effect here.
                    QRectF box = QFontMetricsF(painter.font()).boundingRect(text);
                    op.bounds = box.translated(x[0], x[1]).adjusted(-2, -2, 2, 2);
                    if (op.bounds.isNull()) op.bounds = QRectF(x[0], x[1], 0.001, 0.001);
                    if (!op.bounds.intersects(*reach)) break;
                }
                painter.setPen(shown(state, state.high));
                painter.drawText(QPointF(x[0], x[1]), text);
                break;
            }
            case Line:
                if (x[0] == x[2] && x[1] == x[3]) {
                    // A dot: the one pixel at the point.
                    painter.fillRect(QRectF(x[0], x[1], 1, 1), brushes.brush(op.pattern, state));
                } else {
                    painter.setPen(brushes.pen(op.pattern, state));
                    painter.drawLine(QPointF(x[0] + CENTRE, x[1] + CENTRE), QPointF(x[2] + CENTRE, x[3] + CENTRE));
                }
                break;
            case StrokeEllipse:
                // Negative radii describe no ellipse.
                if (x[2] < 0 || x[3] < 0) break;
                painter.setPen(brushes.pen(op.pattern, state));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(QRectF(x[0] - x[2] + CENTRE, x[1] - x[3] + CENTRE, 2 * x[2], 2 * x[3]));
                break;
            case FillEllipse:
                if (x[2] < 0 || x[3] < 0) break;
                painter.setPen(Qt::NoPen);
                painter.setBrush(brushes.brush(op.pattern, state));
                painter.drawEllipse(QRectF(x[0] - x[2], x[1] - x[3], 2 * x[2] + 1, 2 * x[3] + 1));
                break;
            case StrokeRect: {
                // The frame of pixels filled, not stroked: an anti-aliased
                // stroke blends the corners.
                QRectF r = pixelRect(x[0], x[1], x[2], x[3]);
                QPainterPath frame;
                frame.addRect(r);
                if (r.width() > 2 && r.height() > 2) frame.addRect(r.adjusted(1, 1, -1, -1));
                painter.fillPath(frame, brushes.brush(op.pattern, state));
                break;
            }
            case FillRect:
                painter.fillRect(pixelRect(x[0], x[1], x[2], x[3]), brushes.brush(op.pattern, state));
                break;
            case HighColour:
            case LowColour:
                state.blending = op.colour.alpha() != 255;
                (op.code == HighColour ? state.high : state.low) = op.colour;
                break;
            case StrokeCurve:
                painter.setPen(brushes.pen(op.pattern, state));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(curvePath(x, CENTRE));
                break;
            case FillCurve: {
                QPainterPath path = curvePath(x);
                path.closeSubpath();
                painter.fillPath(path, brushes.brush(op.pattern, state));
                break;
            }
            case Bitmap:
            case ScaledBitmap: {
                // Images blend by their own alpha, except on paper.
                auto mode = painter.compositionMode();
                painter.setCompositionMode(printing ? QPainter::CompositionMode_Source
                                                    : QPainter::CompositionMode_SourceOver);
                if (op.code == Bitmap) {
                    painter.drawImage(QPointF(x[0], x[1]), op.payload->bitmap);
                } else {
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    painter.drawImage(pixelRect(x[0], x[1], x[2], x[3]), op.payload->bitmap);
                }
                painter.setCompositionMode(mode);
                break;
            }
            case Font:
                painter.setFont(op.payload->font);
                state.font = op.payload->font;
                break;
        }
    }
    return static_cast<size_t>(last - first);
}
