// STACKVIEW: a stack of pages (JovViews named ID1 .. IDn) of which one is
// shown at a time; every page has the stack view's own bounds and follows
// its size.
//
// Thread rule: GUI thread only (its statements are in JovContainers.cpp).
#pragma once
#include <QPointer>
#include <QWidget>
#include <vector>

class JovView;

class JovStackView : public QWidget {
    Q_OBJECT
public:
    // More pages than this are refused ("Too many views!").
    static constexpr int MOST_PAGES = 999;

    JovStackView(const QRect& frame, const char* id);
    // Stores the pages in order and shows the first one only.
    void AddViews(const std::vector<JovView*>& views);
    // Shows the page at index (0-based) instead of the current one; an
    // index out of range, or the current one, changes nothing.
    void SelectView(int index);
    int CurrentView() const { return m_current; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QPointer<JovView>> m_pages;  // a page may be removed by the program
    int m_current = 0;
};
