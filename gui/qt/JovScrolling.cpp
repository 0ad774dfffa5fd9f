/*
 * Turns a scroll-bar code into two bar flags and a widget rectangle by plain arithmetic, then sets
 * those flags on a Qt scroll area as fixed policies, so that the bars shown are the ones the
 * rectangle has room for.
 */
#include "gui/qt/JovScrolling.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

JovScrollCode jovScrollCode(int code, const QRect& frame) {
    const int w = JOV_SCROLLBAR_WIDTH;
    JovScrollCode out;
    QRect list = frame;
    switch (code) {
        case 0: break;
        case 1: out.vertical = true; list.setRight(list.right() - w); break;
        case 2: out.horizontal = true; break;
        // What the list loses here comes back with the bars: a frame of 100 by 100 gives a widget
        // of 100 by 100. Code 2 gives 100 wide by 114 high, code 5 gives 114 by 86.
        case 3:
            out.vertical = out.horizontal = true;
            list.setRight(list.right() - w);
            list.setBottom(list.bottom() - w);
            break;
        default:
            out.vertical = true;
            if (code > 3) list.setBottom(list.bottom() - w);
            break;
    }
    // The bars lie outside the list's frame, inside the widget.
    out.widgetFrame = list.adjusted(0, 0, out.vertical ? w : 0, out.horizontal ? w : 0);
    return out;
}

void jovApplyScrollCode(QAbstractScrollArea* area, const JovScrollCode& code) {
    area->setVerticalScrollBarPolicy(code.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(code.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->verticalScrollBar()->setFixedWidth(JOV_SCROLLBAR_WIDTH);
    area->horizontalScrollBar()->setFixedHeight(JOV_SCROLLBAR_WIDTH);
}
