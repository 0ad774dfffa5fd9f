/*
 * Sums the Collatz steps of each start up to the limit; 3 alone adds 7.
 */
#include <stdio.h>

int main(void) {
    long limit = {N}, total = 0;
    for (long n = 1; n <= limit; n++) {
        long x = n;
        while (x != 1) {
            if (x % 2 == 0)
                x = x / 2;
            else
                x = 3 * x + 1;
            total++;
        }
    }
    printf("%ld\n", total);
    return 0;
}
