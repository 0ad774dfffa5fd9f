/*
 * Generates pseudo-random words, counts the distinct ones by linear search and prints totals with
 * an order-dependent check sum.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    long n = {N}, seed = 1;
    /* A word takes at most 5 bytes, as in "w299 ", plus one final terminator. */
    char* text = malloc(n * 6 + 1);
    size_t len = 0;
    for (long i = 1; i <= n; i++) {
        seed = (seed * 75 + 74) % 65537;
        len += sprintf(text + len, "w%ld ", seed % 300);
    }
    char** seen = malloc(sizeof(char*) * (n + 1));
    long* times = calloc(n + 1, sizeof(long));
    long total = 0, distinct = 0;
    /* strtok cuts text in place, so seen holds pointers into it, not copies. */
    for (char* w = strtok(text, " "); w; w = strtok(NULL, " ")) {
        total++;
        /* Index plus 1, so that 0 means not seen yet. */
        long found = 0;
        for (long j = 0; j < distinct; j++)
            if (strcmp(seen[j], w) == 0) { found = j + 1; break; }
        if (!found) { seen[distinct++] = w; found = distinct; }
        times[found - 1]++;
    }
    long sevens = 0, check = 0;
    for (long j = 0; j < distinct; j++) {
        if (strchr(seen[j], '7')) sevens += times[j];
        check += times[j] * (j + 1);
    }
    printf("%ld %ld %ld %ld\n", total, distinct, sevens, check);
    return 0;
}
