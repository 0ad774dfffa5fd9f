// Process entry of jov: the interpreter runs on its own thread; this thread
// waits, and becomes the GUI thread if the program asks for the GUI.
#include "gui/gui_loader.h"
#include "interpreter/startup.h"
#include "io/peekpoke.h"

static int run_interpreter(int argc, char** argv) { return mmain(argc, argv, nullptr); }

int main(int argc, char** argv) {
    gui_measure = gui_peek_measure;
    return gui_process_main(argc, argv, run_interpreter);
}
