// Shared by the fuzz targets: a fresh interpreter for every input, and the
// compile and run steps with the process end turned into a return.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Once per process: standard input empty, standard output discarded.
void fuzz_setup();

// Puts the interpreter back into the state mmain leaves before compiling.
void fuzz_reset();

// Compiles text as the main program; false if it did not compile.
bool fuzz_compile(const std::string& text);

// Runs the compiled program for at most steps commands.
void fuzz_run(long steps);

// The bytes of an input as program text: a NUL ends the text, as it does
// for a file read by the scanner.
std::string fuzz_text(const uint8_t* data, size_t size);
