// Start-up, run-time compilation and the documentation lines.
#pragma once
#include <ctime>

struct Command;

void initialize();
int mmain(int argc, char** argv, void* app);
// When compilation started: TIME$ counts the seconds of the run from here.
time_t get_compilation_start();

void create_exception(int flag);
// After the run: an interrupt received under ON INTERRUPT BREAK is reported
// (fatal, the process ends); nothing happens otherwise.
void report_interrupt();
void create_execute(int is_string);
// The documentation chain of a new command list: empty.
void init_docu();
void create_docu(const char* text);
void create_docu_array();

// Handlers.
void exception(Command* cmd);
void compile();
void execute(Command* cmd);
