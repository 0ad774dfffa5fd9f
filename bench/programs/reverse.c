/*
 * Reverses strings by recursive halving and sums a check value from the results.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* reverse(const char* s, size_t len) {
    char* r = malloc(len + 1);
    if (len <= 1) {
        memcpy(r, s, len);
        r[len] = 0;
        return r;
    }
    size_t half = len / 2;
    /* The reversed second half goes first: "abc" splits into "a" and "bc", giving "cb" and then
       "a". */
    char* a = reverse(s + half, len - half);
    char* b = reverse(s, half);
    memcpy(r, a, len - half);
    memcpy(r + len - half, b, half);
    r[len] = 0;
    free(a);
    free(b);
    return r;
}

int main(void) {
    long n = {N}, check = 0;
    const char* base = "the quick brown fox jumps over the lazy dog 0123456789";
    char s[128];
    for (long i = 1; i <= n; i++) {
        size_t len = strlen(base);
        memcpy(s, base, len);
        /* The appended letter cycles through A to Z and comes out as r[0]; i = 1 gives B. */
        s[len] = (char)(65 + i % 26);
        s[len + 1] = 0;
        char* r = reverse(s, len + 1);
        check += (unsigned char)r[0] * (i % 7) + (long)strlen(r);
        free(r);
    }
    printf("%ld %ld\n", n, check);
    return 0;
}
