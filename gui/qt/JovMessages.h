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

// Kind words of Error(name, kind).
#define JM_KIND_VIEW      "VIEW"

// ---- containers
#define JM_INVALID_OPTION "Invalid Option"
#define JM_TOO_MANY_VIEWS "Too many views!"
#define JM_SCROLLBAR_NOT_VALID "SCROLLBAR is not valid!"
#define JM_KIND_TABVIEW   "TABVIEW"
#define JM_KIND_SPLITVIEW "SPLITVIEW"
#define JM_KIND_STACKVIEW "STACKVIEW"
#define JM_KIND_SCROLLBAR "SCROLLBAR"

// ---- controls

// ---- menus

// ---- list and drop boxes

// ---- tree and column boxes

// ---- text editor

// ---- dialogs and services

