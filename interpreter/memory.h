// Allocation that never returns null: running out of memory is the FATAL
// error "Can't malloc %d bytes of memory".
#pragma once
#include <cstddef>

void* my_malloc(size_t size);
void* my_calloc(size_t count, size_t size);
void* my_realloc(void* block, size_t size);
char* my_strdup(const char* text);
