// The drawing list of a view: every drawing statement appends one entry,
// and every repaint replays the whole list in order, so the picture
// survives covering, resizing and hiding without any work by the program.
//
// Thread rule: entries are appended by the interpreter thread and replayed
// by the GUI thread, both holding the window's lock (the mutex given to the
// constructor). Appending never waits for the GUI thread: it only widens
// the area to repaint and posts one repaint request if none is pending.
//
// Speed: the list only grows between flushes, so the replay keeps its
// picture so far in a bitmap of the view's size and, at each repaint, draws
// only the entries added since onto it. A flush, a new view colour or a new
// size (or scale) starts the bitmap again from the first entry; printing
// and views too large for a bitmap replay the whole list every time. The
// picture is the same either way; a program that draws 100,000 lines costs
// each line once, not once per repaint.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QRectF>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QPainter;
class QWidget;

// 8 rows of 8 bits: a set bit draws in the high colour, a clear one in the low.
using JovPattern = std::array<std::uint8_t, 8>;

class JovDrawing {
public:
    // The entry codes; the replay of each is in JovDrawing.cpp.
    enum Code : int {
        Text = 0,          // text at the baseline point (x1, y1), high colour
        Line = 1,          // (x1, y1) to (x2, y2), patterned
        StrokeEllipse = 2, // centre (x1, y1), radii x2, y2
        FillEllipse = 3,
        StrokeRect = 4,    // corners (x1, y1), (x2, y2)
        FillRect = 5,
        HighColour = 6,    // drawing mode from the alpha, then the high colour
        LowColour = 7,
        StrokeCurve = 8,   // cubic Bezier through the four points
        FillCurve = 9,
        Bitmap = 10,       // left-top corner (x1, y1)
        ScaledBitmap = 11, // scaled into (x1, y1)-(x2, y2)
        Font = 12,
    };

    // What only a few entries carry, kept apart: the many lines and
    // shapes of a picture stay small. Shared, never changed once made.
    struct Payload {
        QString text;  // code 0
        QImage bitmap; // codes 10 and 11
        QFont font;    // code 12
    };

    struct DrawOp {
        int code = 0;
        double x[8] = {};      // x1, y1, x2, y2, x3, y3, x4, y4
        QColor colour;         // codes 6 and 7, with its alpha
        JovPattern pattern{};  // codes 1-5, 8, 9
        std::shared_ptr<const Payload> payload;  // codes 0, 10, 11, 12
        // What the entry can touch, for skipping it when a repaint does not
        // reach it; null: always replayed (state entries, texts until their
        // first replay measures them).
        QRectF bounds;
    };

    static const QColor DEFAULT_HIGH;  // black
    static const QColor DEFAULT_LOW;   // grey 216: also the default view colour
    // The view's property that is true while its last repaint left entries
    // of the list undrawn (a later repaint draws them).
    static const char* const PENDING;

    // lock: the window's lock (null: a lock of the list's own, for a view
    // outside any window); view: the widget to repaint.
    JovDrawing(std::mutex* lock, QWidget* view);

    std::mutex& lock() { return *m_lock; }

    // ---- the caller holds the lock
    // Appends op; returns what it can touch (null for state entries).
    QRectF append(DrawOp op);
    // The colours and font the next entries start from (the last set ones).
    QColor high() const { return m_high; }
    QColor low() const { return m_low; }
    QFont font() const { return m_font; }
    QColor viewColour() const { return m_viewColour; }
    void setViewColour(const QColor& colour);
    // Empties the list; keeps nothing, not even the colours (the caller
    // appends what stays in effect).
    void clear();
    size_t size() const { return m_ops.size(); }
    // Asks for one repaint of area (view coordinates; empty: the whole view),
    // merged with every other request until the GUI thread takes them.
    void markDirty(const QRectF& area);
    void markAll() { markDirty(QRectF()); }

    // ---- GUI thread: takes the lock and replays the list; clip is the
    // area being repainted (nothing outside it is drawn).
    void paint(QPainter& painter, const QRect& clip);

    // The platform's plain font, in which every replay starts.
    static QFont PlainFont();

    // What a replay carries from one entry to the next.
    struct ReplayState {
        QColor high = DEFAULT_HIGH;
        QColor low = DEFAULT_LOW;
        bool blending = false;  // alpha blending; copying (opaque colours) otherwise
        QFont font;
    };

private:
    void takeDirty();
    // The whole list, clipped to clip, straight onto painter.
    void replay(QPainter& painter, const QRect& clip);
    // The entries first .. last, carrying state; reach (if given) skips
    // entries that cannot touch it. With a budget, stops after about that
    // long. Returns how many were drawn.
    size_t drawOps(QPainter& painter, DrawOp* first, DrawOp* last, ReplayState& state, const QRectF* reach,
                   std::chrono::milliseconds budget = std::chrono::milliseconds(0));

    std::mutex m_ownLock;
    std::mutex* m_lock;
    QWidget* m_view;
    std::vector<DrawOp> m_ops;
    QColor m_high = DEFAULT_HIGH;
    QColor m_low = DEFAULT_LOW;
    QFont m_font;
    QColor m_viewColour = DEFAULT_LOW;
    // The pending repaint: whether one is posted, and the area it covers.
    bool m_posted = false;
    bool m_dirtyAll = false;
    QRectF m_dirty;
    // Counts the flushes and view colour changes: a picture made before
    // the last one is started again.
    size_t m_generation = 1;
    // The picture so far (GUI thread only): the entries before m_drawn of
    // generation m_pictureGeneration; m_pictureState is the state after them.
    QImage m_picture;
    size_t m_drawn = 0;
    size_t m_pictureGeneration = 0;
    ReplayState m_pictureState;
};
