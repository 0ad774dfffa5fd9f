// The colour components that SLIDER COLOR, COLORCONTROL SET, TEXTURL COLOR
// and TEXTEDIT COLOUR take: each keeps its low 8 bits (a colour is a byte a
// component), so 256 is 0 and -1 is 255. Any thread.
#pragma once
#include <QColor>

inline int jovColourByte(int value) { return value & 0xff; }

inline QColor jovByteColour(int r, int g, int b) {
    return QColor(jovColourByte(r), jovColourByte(g), jovColourByte(b));
}
