// COLORCONTROL and its statements: a colour picker of red, green and blue.
// Each component has a ramp (click or drag on it) and a number field (type
// and press Enter, or step it); a swatch shows the colour. The user's
// changes are reported as ID:red:green:blue| (a ramp when the mouse is
// released, a field when its value is taken); COLORCONTROL SET reports
// nothing.
//
// Thread rule: the widget lives on the GUI thread; the statements run on
// the interpreter thread and reach it with one hop each.
#pragma once
#include <QColor>
#include <QWidget>
#include <array>
#include <string>

class QSpinBox;

class JovColorControl : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* KIND = "COLORCONTROL";
    enum Component { RED = 0, GREEN = 1, BLUE = 2 };

    explicit JovColorControl(const char* id);

    QColor colour() const { return m_colour; }
    // The program's change: the fields follow, nothing is reported.
    void setColour(QColor colour);
    // Where component's ramp lies (for the tests' clicks as well).
    QRect rampRect(Component component) const;
    QSpinBox* field(Component component) const { return m_fields[component]; }

    // The statements (interpreter thread).
    static void Create(const QPoint& at, const char* id, const char* view);
    static void Set(const char* id, int r, int g, int b);
    static int Get(const char* id, const char* component);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setComponent(Component component, int value);
    void setFromRamp(int x);
    void report();

    std::string m_id;
    QColor m_colour{0, 0, 0};
    std::array<QSpinBox*, 3> m_fields{};
    int m_dragging = -1;      // the ramp the mouse holds, or -1
    QColor m_pressColour;     // the colour when the mouse went down
};
