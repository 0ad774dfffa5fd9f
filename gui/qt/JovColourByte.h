// The colour components that SLIDER COLOR, COLORCONTROL SET and TEXTURL
// COLOR take: each keeps its low 8 bits (a colour is a byte a component),
// so 256 is 0 and -1 is 255. Any thread.
#pragma once

inline int jovColourByte(int value) { return value & 0xff; }
