// What reaches outside the interpreter: shell commands, pauses, the bell,
// the date and the time.
#pragma once
#include <cstddef>

struct StackEntry;

// DATE$, TIME$, SYSTEM$(s$) and SYSTEM(s$) of the FUNCTION dispatcher. Same
// contract as string_function: one result pushed, or an ERROR reported and
// nothing pushed; false, touching nothing, for any other code.
bool system_function(int code, StackEntry* const* args);

// SYSTEM$: the command's whole standard output (up to its first NUL byte),
// as a new string; null after the ERROR "couldn't execute '%s'".
char* do_system(const char* command);
// SYSTEM: the wait status of the command run by the shell.
int do_system2(const char* command);

// The chain of chunks that collects a command's output: start a new chain,
// append used bytes, and join everything into one new string (releasing
// the chunks).
void clear_buff();
void store_buff(const char* chunk, size_t used);
char* recall_buff();

// The texts of DATE$ ("%w-%m-%d-%Y-%a-%b") and TIME$ ("%H-%M-%S-" and the
// whole seconds since compilation started), as new strings.
char* date_text();
char* time_text();

// Handlers.
void mywait();  // WAIT, PAUSE, SLEEP: pops the seconds
void bell();    // BEEP, BELL
