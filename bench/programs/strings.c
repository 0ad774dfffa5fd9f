/*
 * Builds a string byte by byte in a doubling buffer, then sums its bytes and the positions of
 * "ho".
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    long n = {N}, length = 0, capacity = 16, total = 0;
    char* s = malloc(capacity);
    if (!s) return 1;
    s[0] = '\0';
    for (long i = 1; i <= n; i++) {
        /* Needs room for the new byte and the terminator: at length 15, 17 > 16 doubles the
           buffer. */
        if (length + 2 > capacity) {
            capacity *= 2;
            s = realloc(s, capacity);
            if (!s) return 1;
        }
        s[length++] = (char)(97 + (i * 7) % 26);
        s[length] = '\0';
    }
    for (long i = 0; i < length; i++) total += (unsigned char)s[i];
    for (char* p = strstr(s, "ho"); p; p = strstr(p + 1, "ho")) total += p - s + 1;
    printf("%ld %ld\n", length, total);
    free(s);
    return 0;
}
