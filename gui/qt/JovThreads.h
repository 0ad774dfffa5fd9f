// THREAD GET and THREAD REMOVE on Linux: "teams" are processes and
// "threads" are threads, found through /proc.
#pragma once

namespace JovThreads {

// The id of the first thread (by process, then thread id) whose name is
// name; Linux keeps 15 bytes of a thread name, so a longer name is compared
// by its first 15 bytes. -1 when there is none.
int ThreadByName(const char* name);
// The first process (by id) whose command line, its words joined by blanks,
// occurs at the very start of text; processes without a command line
// (kernel threads) are skipped. -1 when there is none.
int TeamByCommandLine(const char* text);
// Ends the process id (SIGKILL, as an immediate kill): 1 when the system
// reports success. Ids below 2 are refused (0 and -1 would signal process
// groups or every process; 1 is init).
int KillTeam(int id);
// Ending one thread is refused on Linux: a thread of another process cannot
// be ended alone, and one of this process cannot be ended safely. Always 0.
int KillThread(int id);

}  // namespace JovThreads
