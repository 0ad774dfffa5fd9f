// The module's side of the boundary. Every entry of ji_functions.def is
// declared here extern "C", hidden and weak: a gui/ source that includes
// this header and defines `RET ji_Name(PARAMS) { ... }` fills the entry,
// a definition with other parameters does not compile, and an entry that no
// source defines is null in the table the core receives.
#pragma once
#include "gui/bridge/ji.h"

extern "C" {
#define JI(ret, name, params) __attribute__((weak, visibility("hidden"))) ret name params;
#include "gui/bridge/ji_functions.def"
#undef JI
}

// The module's one exported symbol (JI_TABLE_GETTER).
extern "C" __attribute__((visibility("default"))) const JiTable* jov_gui_table(const JiHost* host);

// What the core offers the module (set when the core first asks for the table).
const JiHost* jiHost();
