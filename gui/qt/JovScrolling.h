// The scroll-bar code of LISTBOX, TREEBOX and TEXTEDIT: which bars the
// widget shows and the rectangle it takes. The widget is its own scroll
// area (Qt's list, tree and text views carry their bars inside), so its
// rectangle is the list's frame after the code's change plus the bars.
//
//   code  bars                  the list's frame
//   0     none                  as given
//   1     vertical              right edge 14 to the left
//   2     horizontal            as given (the bar lies below it)
//   3     both                  right edge 14 to the left, bottom edge 14 up
//   >3    vertical              bottom edge 14 up
//   <0    vertical              as given
//
// Any thread for the arithmetic; applyScrollCode on the GUI thread.
#pragma once
#include <QRect>

#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovView.h"

class QAbstractScrollArea;

struct JovScrollCode {
    bool vertical = false;
    bool horizontal = false;
    QRect widgetFrame;  // where the widget goes, bars included
};

// The width of a scroll bar, as PEEK("scrollbarwidth") reports it.
inline constexpr int JOV_SCROLLBAR_WIDTH = 14;

JovScrollCode jovScrollCode(int code, const QRect& frame);
// The bars of the code, shown always (off: never), each JOV_SCROLLBAR_WIDTH wide.
void jovApplyScrollCode(QAbstractScrollArea* area, const JovScrollCode& code);

// The creation statements of LISTBOX, TREEBOX and TEXTEDIT: the registered
// view's lookup, then make(code) builds the box on the GUI thread and it is
// placed at the code's rectangle, following all four sides of the view (or
// the window's LAYOUT). One hop.
template <class Make>
void jovCreateScrolled(double x1, double y1, double x2, double y2, int scrollbar, const char* view, Make&& make) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    const JovScrollCode code = jovScrollCode(scrollbar, jovFrame(x1, y1, x2, y2));
    app->OnGui([&] { parent->place(make(code), code.widgetFrame, JovView::FOLLOW_ALL); });
}
