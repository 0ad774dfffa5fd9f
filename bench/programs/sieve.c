/*
 * Counts the primes up to the limit with a sieve of Eratosthenes.
 */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    long limit = {N}, found = 0;
    double* composite = calloc(limit + 1, sizeof *composite);
    if (!composite) return 1;
    for (long i = 2; i <= limit; i++) {
        if (composite[i] == 0) {
            found++;
            /* Multiples below i * i were already marked by smaller primes. */
            for (long j = i * i; j <= limit; j += i) composite[j] = 1;
        }
    }
    printf("%ld\n", found);
    free(composite);
    return 0;
}
