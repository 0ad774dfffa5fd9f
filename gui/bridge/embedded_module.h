// The GUI module carried in the executable's own file (embedded_module.S).
#pragma once
#include <string>
#include <sys/stat.h>

// Name of the section that holds the module's file.
inline constexpr const char EMBEDDED_MODULE_SECTION[] = ".jov.gui_module";

// Loads the module from the file this process runs (never from a path
// someone could change meanwhile): its bytes go into a sealed memory file
// and are loaded from there. Null with the reason in failure when the file
// carries no module, is not trusted, or the module does not load.
void* open_embedded_module(std::string& failure);

// The trust rule for code jov loads: the file (or directory) belongs to this
// user or to root and no one else can write to it.
bool only_owner_can_change(const struct stat& st);
