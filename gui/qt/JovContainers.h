// The containers a program structures its windows with: plain views
// (VIEW), framed boxes (BOXVIEW), tab views (TABVIEW), split views
// (SPLITVIEW) and scroll views (SCROLLBAR); stack views are JovStackView.h.
// Every page or pane a program can fill is a JovView registered under its
// name; the containers themselves are found by the control search. No
// container sends an event: switching tabs, dragging a divider or
// scrolling is only seen through the GET functions.
//
// Thread rule: the widgets live on the GUI thread; their statements (the
// ji_ wrappers in JovContainers.cpp) check their arguments on the
// interpreter thread, make one hop, and report errors after it.
#pragma once
#include <algorithm>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

class JovView;
class QScrollBar;

// BOXVIEW: a frame with a label around one inner JovView (the box itself
// is named "bbox" and is not registered).
class JovBox : public QGroupBox {
    Q_OBJECT
public:
    // The program's border numbers: 0 none, 1 a plain line, anything else
    // the bevelled frame.
    enum class Border { None, Line, Bevel };
    static Border BorderOf(int border) { return border == 0 ? Border::None : border == 1 ? Border::Line : Border::Bevel; }

    JovBox(const QRect& frame, const QString& label, Border border);
    Border border() const { return m_border; }
    // Where the inner view goes for a box of this size (box coordinates).
    static QRect InnerFrame(QSize box) {
        return QRect(5, 10, std::max(0, box.width() - 10), std::max(0, box.height() - 15));
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int LABEL_INSET = 8;  // from the box's left edge
    Border m_border;
};

// TABVIEW: pages are JovViews named ID1, ID2 ... in the order added.
class JovTabView : public QTabWidget {
    Q_OBJECT
public:
    JovTabView(const QRect& frame, const char* id, QTabWidget::TabPosition position);
    // TABVIEW ADD: page shows in the content area under a new tab.
    void addPage(JovView* page, const QString& label);
};

// The tab bar of a tab view: its height is PEEK("tabheight"), so that a
// program can work out the pages' size.
class JovTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
};

// SPLITVIEW: two panes ID1 (left or top) and ID2 with a divider the user
// drags. The divider keeps its distance from the left or top when the
// split view grows; pane 2 takes the difference.
class JovSplitView : public QSplitter {
    Q_OBJECT
public:
    // vertical: a vertical divider, the panes side by side; the panes keep
    // the sizes of their frames (FirstPane, SecondPane).
    JovSplitView(const QRect& frame, const char* id, bool vertical, int thickness, JovView* first, JovView* second);
    // The divider's position in pixels from the left or top (the size of
    // pane 1); 0 once a pane was removed.
    int divider() const;
    // Moves it, within the panes' minimum sizes; nothing once a pane was removed.
    void setDivider(int position);
    void setMinimumSizes(int first, int second);
    bool vertical() const { return orientation() == Qt::Horizontal; }

    // The panes' frames when the split view is created (its coordinates).
    static QRect FirstPane(QSize size, bool vertical);
    static QRect SecondPane(QSize size, bool vertical);
    static constexpr int GAP = 10;  // between the panes' frames at creation

private:
    QPointer<JovView> m_first, m_second;  // the program may remove a pane
};

// SCROLLBAR: a view of the program, wrapped with scroll bars. The bars
// have the program's range and steps; a bar's value is how far the
// wrapped view is scrolled, so the wrapped view is as large as what it
// shows plus the bar's maximum.
class JovScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The default of a new bar: the range 0 to 1000, the steps 1 and 10.
    static constexpr int DEFAULT_MAXIMUM = 1000, DEFAULT_SMALL_STEP = 1, DEFAULT_BIG_STEP = 10;
    // The bevelled border's width around the wrapped view.
    static constexpr int BORDER = 2;

    // target is moved into the scroll view; its frame (in its old parent)
    // stays what it shows: the scroll view's frame is FrameAround it.
    JovScrollView(const char* id, QWidget* target, bool vertical, bool horizontal);
    QRect frameAround(const QRect& target) const;
    // The bar of that direction, or null when the scroll view has none.
    QScrollBar* bar(Qt::Orientation orientation) const;
    void setRange(QScrollBar* bar, int minimum, int maximum);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts the wrapped view where the bars' values say.
    void fitTarget();

    QPointer<QWidget> m_target;  // the program may remove it
    bool m_vertical, m_horizontal;
    QSize m_extent{0, 0};        // what the wrapped view has beyond what it shows
};
