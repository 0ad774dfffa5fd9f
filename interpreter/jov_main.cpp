// Process entry of jov: the program is compiled on this thread. It runs here
// too unless it may use the GUI; then it runs on its own thread, and this one
// waits and becomes the GUI thread when the program first asks for the GUI
// (gui_run_program).
#include "gui/bridge/gui_loader.h"
#include "interpreter/startup.h"
#include "io/peekpoke.h"

int main(int argc, char** argv) {
    gui_measure = gui_peek_measure;
    return mmain(argc, argv, nullptr);
}
