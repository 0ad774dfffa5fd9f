// A window of the program. It fills itself with one main JovView named by
// the window's ID, collects the event texts of everything inside it in its
// queue until MESSAGE$ takes them, and never closes itself: the close
// button only queues ID + ":_QuitRequested|".
//
// Thread rule: the widget lives on the GUI thread. The event and drop queues
// are guarded by lock(): handlers on the GUI thread append, MESSAGE$ on the
// interpreter thread takes. The layout rule is read and written by the
// interpreter thread only.
#pragma once
#include <QWidget>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class JovView;

class JovWindow : public QWidget {
    Q_OBJECT
public:
    // The window flag bits, looks and feels of WINDOW SET (the platform's
    // published values, kept as the program's settings and mapped onto Qt).
    enum Flag : unsigned {
        NotMovable = 0x1, NotHResizable = 0x4, NotVResizable = 0x8, AcceptFirstClick = 0x10,
        NotClosable = 0x20, NotZoomable = 0x40, NoWorkspaceActivation = 0x100,
        NotMinimizable = 0x4000, AsynchronousControls = 0x80000,
    };
    enum class Look { Titled = 1, Modal = 3, Floating = 7, Document = 11, NoBorder = 19, Bordered = 20 };
    enum class Feel { Normal = 0, ModalApp = 1, ModalAll = 3, FloatingApp = 4, FloatingAll = 6 };

    // GUI thread. frame: the content area in screen coordinates.
    JovWindow(const QRectF& frame, const QString& title, const char* id);
    ~JovWindow() override;

    const std::string& windowId() const { return m_id; }
    JovView* mainView() const { return m_mainView; }
    std::mutex& lock() { return m_lock; }

    // Event texts; any thread, takes the lock itself.
    void queueEvent(std::string text);
    // A drop replaces the report of an earlier, unread drop.
    void setDropReports(std::vector<std::string> reports);
    // MESSAGE$: moves queued events, then the drop reports, to out while
    // out stays within limit characters (a first event longer than limit
    // comes alone). False when events had to stay queued.
    bool takeMessages(std::string& out, size_t limit);

    // LAYOUT: -1 lets each control take its own default rule.
    int layoutRule() const { return m_layoutRule; }
    void setLayoutRule(int rule) { m_layoutRule = rule; }

    // WINDOW SET, GUI thread.
    unsigned flags() const { return m_flags; }
    void setFlags(unsigned flags);
    void setLook(Look look);
    void setFeel(Feel feel);
    Look look() const { return m_look; }
    Feel feel() const { return m_feel; }
    QSize minimumLimits() const { return m_minimum; }
    QSize maximumLimits() const { return m_maximum; }
    // Sizes are kept within 0 .. LARGEST: a window larger than any display
    // would only cost a backing store of gigabytes.
    static constexpr int LARGEST = 16384;  // JOV_LARGEST of JovGeometry.h
    void setSizeLimits(QSize minimum, QSize maximum);
    // WINDOW SET "ResizeTo": within the size limits, also when a flag fixes
    // the width or height for the user.
    void resizeContent(QSize size);

protected:
    // The close button: a request for the program, never a close.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWindowSettings();
    void applySizeLimits();

    std::string m_id;                 // the ID given to WINDOW OPEN
    JovView* m_mainView = nullptr;    // owned as a child widget
    std::mutex m_lock;                // guards the two queues and the views' recorded state
    std::deque<std::string> m_events; // one entry per event text, in order of arrival
    std::vector<std::string> m_drops; // the last drop: one report per file
    int m_layoutRule = -1;
    unsigned m_flags = AsynchronousControls;
    Look m_look = Look::Titled;
    Feel m_feel = Feel::Normal;
    QSize m_minimum{10, 10};          // the program's size limits, as set
    QSize m_maximum{3000, 3000};
};
