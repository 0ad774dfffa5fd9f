// The creation rule that the control statements share: the parent view is
// looked up (its "VIEW" and "Unable to lock window" reports), then, in one
// hop to the GUI thread, the control is made and put into the view at the
// geometry it was given, following the window's LAYOUT rule or, with the
// standard layout, the right and bottom edges.
//
// Thread rule: interpreter thread; make runs on the GUI thread.
#pragma once
#include <QWidget>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovView.h"

// make() returns the new widget with its geometry (parent coordinates)
// set; placed(widget) runs once it is in its view.
template <class Make, class Placed>
void jovCreateControl(const char* view, Make make, Placed placed) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    app->OnGui([&] {
        auto* control = make();
        parent->place(control, control->geometry(), JovView::FOLLOW_RIGHT_BOTTOM);
        placed(control);
    });
}

template <class Make>
void jovCreateControl(const char* view, Make make) {
    jovCreateControl(view, make, [](QWidget*) {});
}
