// The module's entry: the table handed to the core, the start of the
// application on the main thread, and the application signature.
#pragma once
#include <string>

// The application signature (a MIME type) of the program being run: the
// text in double quotes after the word MIMETYPE within the first 1024 bytes
// of the program file, the first argument that does not begin with "-".
// Default "application/x-vnd.jov-app".
std::string readSignature(int argc, char** argv);
// The program file as readSignature finds it: the first argument after the
// interpreter's name that does not begin with "-"; "" when there is none.
std::string programFile(int argc, char** argv);
