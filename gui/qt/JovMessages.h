// Every text the GUI module writes about a program, written once. The
// formats of the two error reports and the texts that GUI methods hand to
// ErrorGen.
#pragma once

#define JM_ERROR_TYPE     "---Error in %s, line %d: \"%s\" is not of type %s\n"
#define JM_ERROR_GENERAL  "---Error in %s, line %d: %s\n"
#define JM_STOPPED        "---Error: Program stopped due to an error \n"

#define JM_UNABLE_TO_LOCK "Unable to lock window"
#define JM_UNKNOWN_OPTION "Unknown option"
#define JM_UNKNOWN_OPTION_CAPITAL "Unknown Option"
#define JM_VIEW_NOT_FOUND "View not found"

#define JM_SCRIPTING_UNSAFE_DIRECTORY \
    "---Warning: MESSAGE SEND cannot reach this program: '%s' is not a directory that only you can open\n"

// LOCALIZE file$ with a file it will not read.
#define JM_LANGUAGE_NOT_REGULAR   "The language file is not a regular file"
#define JM_LANGUAGE_TOO_LARGE     "The language file is larger than 64 MB"
#define JM_LANGUAGE_LINE_TOO_LONG "The language file has a line longer than 1 MB"

// A critical or fatal message of Qt itself.
#define JM_QT_FAILURE     "---Error: Qt: %s\n"

// Kind words of Error(name, kind).
#define JM_KIND_VIEW      "VIEW"

// ---- containers
#define JM_INVALID_OPTION_CAPITAL "Invalid Option"  // TABVIEW position
#define JM_TOO_MANY_VIEWS "Too many views!"
#define JM_SCROLLBAR_NOT_VALID "SCROLLBAR is not valid!"
#define JM_KIND_TABVIEW   "TABVIEW"
#define JM_KIND_SPLITVIEW "SPLITVIEW"
#define JM_KIND_STACKVIEW "STACKVIEW"
#define JM_KIND_SCROLLBAR "SCROLLBAR"

// ---- controls

// Buttons, check boxes, radio buttons, text controls and the general
// control statements (OPTION SET, TOOLTIP).
#define JM_KIND_CONTROL     "CONTROL"
#define JM_KIND_CHECKBOX    "CHECKBOX"
#define JM_KIND_RADIOBUTTON "RADIOBUTTON"
#define JM_KIND_TEXTCONTROL "TEXTCONTROL"

// ---- menus

// ---- list and drop boxes
#define JM_KIND_LISTBOX   "LISTBOX"
#define JM_KIND_DROPBOX   "DROPBOX"
#define JM_ITEM_NOT_FOUND "Item not found"

// ---- tree and column boxes
#define JM_KIND_TREEBOX      "TREEBOX"
#define JM_KIND_COLUMNBOX    "COLUMNBOX"
#define JM_ITEM_NOT_FOUND    "Item not found"
#define JM_ROW_NOT_FOUND     "Row not found"
#define JM_COLUMN_NOT_FOUND  "Column not found"
// COLOUR of a column box: this word, not JM_UNKNOWN_OPTION.
#define JM_INVALID_OPTION    "Invalid option"

// ---- text editor
#define JM_KIND_TEXTEDIT  "TEXTEDIT"
#define JM_TEXTEDIT_NO_VERTICAL   "TEXTEDIT has no vertical scrollbar"
#define JM_TEXTEDIT_NO_HORIZONTAL "TEXTEDIT has no horizontal scrollbar"

// ---- dialogs and services

#define JM_ALERT_TITLE    "Alert!"
#define JM_PANEL_OPEN     "Open"
#define JM_PANEL_SAVE     "Save"

