// The event statements and functions: MESSAGE$, MOUSE MESSAGE$, KEYBOARD
// MESSAGE$, ISMOUSEIN, MESSAGE SEND, THREAD GET and THREAD REMOVE, and the
// one way every widget reports what the user did.
//
// Thread rule: jovQueueEvent runs on the GUI thread, in the handler of a
// user action; it takes the window's lock itself. The statements run on the
// interpreter thread.
#pragma once
#include <initializer_list>
#include <string>

class QWidget;

// The event text of fields: "field:field:...|".
std::string jovEventText(std::initializer_list<std::string> fields);
// Appends the event text of fields to the queue of the window that holds
// source (nothing when source is in no JovWindow).
void jovQueueEvent(const QWidget* source, std::initializer_list<std::string> fields);
