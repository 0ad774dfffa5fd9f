// SLIDER and its statements: a QSlider that also draws what the program
// gives it around the bar: the label above it, the labels of its two ends,
// hash marks, the bar and fill colours, and a block or triangle thumb.
//
// The whole widget sits at the program's rectangle; the bar (the part the
// Qt slider works in) is what the labels leave of it. The user's changes
// are reported as ID:value| (keyboard steps and the wheel at once, a drag or
// a click on the bar when the mouse is released); the program's never are.
//
// Thread rule: the widget lives on the GUI thread; the statements below run
// on the interpreter thread and reach it with one hop each.
#pragma once
#include <QColor>
#include <QSlider>
#include <QString>
#include <optional>
#include <string>

class QStyleOptionSlider;

class JovSlider : public QSlider {
    Q_OBJECT
    // The label above the bar (OPTION SET "label").
    Q_PROPERTY(QString jovLabel READ label WRITE setLabel)
public:
    static constexpr const char* KIND = "SLIDER";

    // Where the hash marks are drawn: on the top (or left) side, the bottom
    // (or right) side, both, or none.
    enum HashMarks { NO_MARKS = 0, MARKS_TOP = 1, MARKS_BOTTOM = 2, MARKS_BOTH = 3 };

    // min greater than max gives a slider whose min end still lies at the
    // left (bottom) and whose values fall toward the other end.
    JovSlider(const char* id, const QString& label, int min, int max, bool vertical, bool triangle);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    void setEndLabels(const QString& minLabel, const QString& maxLabel);
    void setHashMarks(HashMarks where, int count);
    void setBarColour(QColor colour);
    void setFillColour(QColor colour);
    // Room for the bar, its marks and the labels.
    QSize sizeHint() const override;

    // The statements (interpreter thread).
    static void Create(const QRect& frame, const char* id, const QString& label, int min, int max,
                       const char* option, const char* view);
    static void SetLabels(const char* id, const QString& minLabel, const QString& maxLabel);
    static void SetHashMarks(const char* id, const char* where, int count);
    static void SetColour(const char* id, const char* option, int r, int g, int b);
    static void SetValue(const char* id, int value);
    static int Get(const char* id);

    // The rule of SLIDER HASHMARKS' where$ (any thread).
    static HashMarks HashMarksOf(const char* where);

protected:
    void initStyleOption(QStyleOptionSlider* option) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The part of the widget the bar and its thumb take.
    QRect barArea() const;
    // The track inside the bar area, across the axis as thick as the bar.
    QRect track(const QRect& handle) const;
    void drawHashMarks(class QPainter& painter, const QRect& track, const QRect& handle) const;
    void drawThumb(QPainter& painter, QStyleOptionSlider& option, const QRect& handle) const;
    // Queues the event when the value is no longer before (a user's change).
    void reportIfChanged(int before);

    std::string m_id;
    QString m_label, m_minLabel, m_maxLabel;
    bool m_triangle;
    HashMarks m_marks = NO_MARKS;
    int m_markCount = 0;
    QColor m_barColour;
    std::optional<QColor> m_fillColour;  // the fill is off until a colour is given
    int m_pressValue = 0;                // the value when the mouse went down
};
