// Line editing and history for a program typed in at a terminal. libedit is
// opened only then, so every other start-up maps nothing of it.
#pragma once
#include <cstdio>
#include <string>

// The stream the typed program is read from. When standard input and the
// output are a terminal and libedit can be opened, a stream that reads one
// edited line per read (with the history of earlier sessions); otherwise
// stdin itself. Either way nothing typed after the program is taken from
// standard input: that belongs to the program's INPUT.
FILE* typed_program_input();

// The typed program has been read: this session's lines join the history
// file and the terminal is given back. Nothing happens without an editor.
void typed_program_done();

// The history file: $XDG_DATA_HOME/jov/history, by default
// ~/.local/share/jov/history; "" when there is no home directory.
std::string history_file_path();
