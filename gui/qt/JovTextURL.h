// TEXTURL and its statements: a link label, as large as its text, that
// lights up while the mouse is over it, takes another colour while it is
// pressed, and opens its address with the desktop's handler when it is
// clicked (pressed and released on it). It reports nothing to the program
// and is not a control (OPTION SET "enabled" does not apply to it).
//
// What a click may open: any address the desktop has a handler for, except
// a local file that would run: an executable file or a launcher (a
// .desktop file, a Windows program, a shell script ...). The address goes to
// QDesktopServices::openUrl as one URL; no shell ever sees it.
//
// Thread rule: the widget lives on the GUI thread; the statements run on
// the interpreter thread and reach it with one hop each.
#pragma once
#include <QColor>
#include <QLabel>
#include <QString>
#include <QUrl>
#include <optional>

class JovTextURL : public QLabel {
    Q_OBJECT
public:
    static constexpr const char* KIND = "TEXTURL";
    enum Colour { NORMAL, CLICKED, HOVERED };

    JovTextURL(const char* id, const QString& text, const QString& address);

    void setColour(Colour which, QColor colour);
    QColor colour(Colour which) const { return m_colours[which]; }
    const QString& address() const { return m_address; }

    // The URL a click on address opens, or none when it must not be opened
    // (any thread).
    static std::optional<QUrl> Target(const QString& address);
    // The label's frame at (x, y): its text's width plus 1 and the plain
    // font's height (GUI thread).
    static QRect FrameFor(const QPoint& at, const QString& text);

    // The statements (interpreter thread).
    static void Create(const QPoint& at, const char* id, const QString& text, const char* address, const char* view);
    static void SetColour(const char* id, const char* option, int r, int g, int b);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showState();

    QString m_address;
    QColor m_colours[3];
    bool m_hovered = false;
    bool m_pressed = false;
};
