// The statements that apply to controls and views of every kind: TOOLTIP,
// TOOLTIP COLOR, OPTION SET (label, enabled, focus, auto-resize) and OPTION
// COLOR.
//
// They find their target by name in the whole window of each registered
// view in turn (the window's main view included), whatever its kind; the
// "label" and "enabled" options then need a control (JovControl.h).
//
// Thread rule: the statements run on the interpreter thread, one hop each;
// every report is made back on the interpreter thread.
#pragma once

class QWidget;
class JovInterface;

// The first widget named id in the windows of the registered views, in
// registry order, or null. GUI thread.
QWidget* jovFindAnyView(JovInterface* app, const char* id);
