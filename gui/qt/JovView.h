// The view of the program's windows: every window's main view and every
// view the program creates is a JovView. It is a container for controls and
// a drawing canvas, records the mouse and key state that MOUSE MESSAGE$,
// KEYBOARD MESSAGE$ and ISMOUSEIN read, and reports file drops when it is a
// drop zone.
//
// Thread rule: the widget lives on the GUI thread. The recorded state below
// is written by the event handlers under the window's lock and read by the
// interpreter thread under the same lock; jovWindow() never changes and may
// be read from any thread.
#pragma once
#include <QColor>
#include <QWidget>
#include <string>

#include "gui/qt/JovDrawing.h"

class JovWindow;

class JovView : public QWidget {
    Q_OBJECT
public:
    // name is the program's ID (its bytes are kept as they were given).
    JovView(const QRect& frame, const char* name, JovWindow* window, QWidget* parent);
    ~JovView() override;

    JovWindow* jovWindow() const { return m_window; }
    const std::string& jovName() const { return m_name; }

    // Mouse and key state; the caller holds the window's lock.
    struct MouseState {
        int x = 0, y = 0;
        int primary = 0, secondary = 0, tertiary = 0;
        bool outside = true;
    };
    MouseState mouseState() const { return m_mouse; }
    // The key held down while the view has the keyboard focus, else "".
    std::string keyText() const { return m_focused ? m_keyText : std::string(); }

    // VIEW DROPZONE (GUI thread).
    void setDropZone(bool on);
    // Forgets the drawing list (the view then shows only its colour).
    void clearDrawing();
    // The drawing list (JovDrawing.h has its thread rule).
    JovDrawing& drawing() { return m_drawing; }

    // Resizing rule of a child (the LAYOUT encoding: four 4-bit fields for
    // the top, left, bottom and right edge; 1 top, 2 left, 3 bottom, 4
    // right, 5 centre of this view). The child keeps its current frame as
    // the frame for this view's current size. -1 leaves the child alone.
    void setResizingRule(QWidget* child, int rule);
    // The same for a child of any container widget (box, tab page, split
    // pane, stack page); the container calls ApplyResizingRules from its
    // resizeEvent. No Qt layout ever moves the program's widgets.
    static void SetResizingRule(QWidget* container, QWidget* child, int rule);
    static void ApplyResizingRules(QWidget* container);
    // The container grows by delta while its children stay where they are
    // (a scroll view enlarges the view it scrolls by what scrolls into view).
    static void ShiftResizingBase(QWidget* container, QSize delta);
    // The rules the creation statements give when the window's LAYOUT is
    // "standard" (-1).
    static constexpr int FOLLOW_ALL = 0x1234;
    static constexpr int FOLLOW_LEFT_TOP = 0x1212;
    static constexpr int FOLLOW_RIGHT_BOTTOM = 0x3434;
    static constexpr int FOLLOW_LEFT_RIGHT_TOP = 0x1214;
    // Every creation statement (GUI thread): child becomes a child of this
    // view at frame (this view's coordinates), shown, following the window's
    // LAYOUT rule, or defaultRule when that is "standard".
    void place(QWidget* child, const QRect& frame, int defaultRule);

    // The key text of a key press: the prefixes and the name of a special
    // key, or the key's own bytes (UTF-8); "" for a key that has neither.
    static std::string KeyText(int key, Qt::KeyboardModifiers modifiers, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Replays the drawing list.
    void paintEvent(QPaintEvent* event) override;

private:
    void recordMouse(const QPointF& position, Qt::MouseButtons buttons, bool updateOutside);

    JovWindow* m_window;   // the window whose lock guards the state below
    std::string m_name;    // the program's ID
    MouseState m_mouse;
    std::string m_keyText;
    bool m_focused = false;
    bool m_dropZone = false;
    JovDrawing m_drawing;
};
