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

// ---- controls

// ---- menus

// ---- list and drop boxes

// ---- tree and column boxes
#define JM_KIND_TREEBOX      "TREEBOX"
#define JM_KIND_COLUMNBOX    "COLUMNBOX"
#define JM_ITEM_NOT_FOUND    "Item not found"
#define JM_ROW_NOT_FOUND     "Row not found"
#define JM_COLUMN_NOT_FOUND  "Column not found"
// COLOUR of a column box: this word, not JM_UNKNOWN_OPTION.
#define JM_INVALID_OPTION    "Invalid option"

// ---- text editor

// ---- dialogs and services

