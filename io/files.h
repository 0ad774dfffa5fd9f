// The stream statements: OPEN, CLOSE, SEEK, TELL and EOF, and the error code
// and text a failed OPEN or SEEK leaves for PEEK("error") and PEEK$("error").
#pragma once
#include <cstdio>

struct Command;

// Bits of stream_modes[].
inline constexpr int STREAM_READ = 1;
inline constexpr int STREAM_WRITE = 2;

// Handler of OPEN: the flags in int_arg2 tell what was pushed (1 a stream
// number, 2 a mode string). Never reports: it leaves the stream number, or 0
// with errorcode and errorstring set.
void myopen(Command* cmd);
// Handler of CHECKOPEN and CHECKSEEK: a result of 0 or less becomes an
// error with the text of errorstring.
void checkopen();
// Handler of CLOSE.
void myclose();
// Handler of SEEK (mode "begin") and SEEK2 (mode string pushed last).
void myseek(Command* cmd);
// Handler of TESTEOF: 1 at the end of a file or for a stream not open for
// reading, else 0; never consumes a character.
void testeof();
// TELL(#n): the position of an open stream; errors give 0.
double tell(int number);

// A write to a closed pipe fails with EPIPE and is reported like any failed
// write, instead of ending the process silently (part of initialize).
void init_files();

// Writing failed on handle (its error flag is set): reports the ERROR with
// the stream's number and the system's text, and clears the flag so the same
// failure is reported once. Call it right after the failing write or flush,
// while errno still tells why.
void report_write_error(FILE* handle);
// Closes every open stream at the end of a run; a failure to write out what
// is still buffered is reported like any failed write.
void close_all_streams();
