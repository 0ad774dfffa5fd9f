// CLIPBOARD COPY and CLIPBOARD PASTE$: the system clipboard's plain text.
// They need no window: the application is started for them.
//
// Thread rule: called on the interpreter thread; the clipboard is read and
// written on the GUI thread in one blocking hop.
#pragma once
#include <string>

namespace JovClipboard {

// Replaces the clipboard's contents by text (bytes read as UTF-8).
void Copy(const char* text);
// The clipboard's plain text as UTF-8 bytes; "" when it holds none.
std::string Paste();

}  // namespace JovClipboard
