// The one rounding and clamping rule for the program's coordinates. A
// rectangle x1,y1 TO x2,y2 is the widget at (floor x1, floor y1) with the
// width x2 - x1 and the height y2 - y1, rounded up; values beyond any screen
// are clamped so that Qt's integer geometry cannot overflow, NaN is 0. Any
// thread.
#pragma once
#include <QRect>
#include <algorithm>
#include <cmath>

// Coordinates far beyond any screen would overflow Qt's integer geometry.
inline constexpr double JOV_FARTHEST = 1000000;
// Widths and heights: a widget larger than any display would only cost a
// backing store of gigabytes.
inline constexpr int JOV_LARGEST = 16384;

inline int jovCoordinate(double value) {
    if (!(value == value)) return 0;  // NaN
    return static_cast<int>(std::floor(std::clamp(value, -JOV_FARTHEST, JOV_FARTHEST)));
}

inline int jovExtent(double value) {
    if (!(value > 0)) return 0;  // NaN too
    return static_cast<int>(std::ceil(std::min(value, double(JOV_LARGEST))));
}

// A program's number as whole pixels, toward zero, clamped; NaN gives 0.
inline int jovPixels(double x) {
    if (!(x == x)) return 0;
    return static_cast<int>(std::clamp(x, -JOV_FARTHEST, JOV_FARTHEST));
}

inline QRect jovFrame(double x1, double y1, double x2, double y2) {
    return QRect(jovCoordinate(x1), jovCoordinate(y1), jovExtent(x2 - x1), jovExtent(y2 - y1));
}

// A point x,y (controls whose size is their own).
inline QPoint jovPoint(double x, double y) { return QPoint(jovCoordinate(x), jovCoordinate(y)); }
