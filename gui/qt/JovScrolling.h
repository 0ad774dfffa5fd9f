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
