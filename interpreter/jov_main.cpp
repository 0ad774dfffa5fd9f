// Process entry of jov.
#include "interpreter/startup.h"

int main(int argc, char** argv) { return mmain(argc, argv, nullptr); }
