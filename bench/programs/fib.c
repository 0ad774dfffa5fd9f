/*
 * Computes a Fibonacci number by plain double recursion, without caching results.
 */
#include <stdio.h>

static long fib(long n) {
    if (n < 2) return n;
    return fib(n - 1) + fib(n - 2);
}

int main(void) {
    printf("%ld\n", fib({N}));
    return 0;
}
