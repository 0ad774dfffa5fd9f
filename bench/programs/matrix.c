/*
 * Fills two square matrices by formula, multiplies them with the triple loop and prints a weighted
 * sum of the product.
 */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    long n = {N};
    /* One extra row and column let the indices run from 1 to n; row and column 0 stay unused. */
    double* a = calloc((n + 1) * (n + 1), sizeof *a);
    double* b = calloc((n + 1) * (n + 1), sizeof *b);
    double* c = calloc((n + 1) * (n + 1), sizeof *c);
    if (!a || !b || !c) return 1;
#define AT(m, i, j) m[(i) * (n + 1) + (j)]
    for (long i = 1; i <= n; i++)
        for (long j = 1; j <= n; j++) {
            AT(a, i, j) = (i + j) % 7 + 1;
            AT(b, i, j) = (i * j) % 5 + 1;
        }
    for (long i = 1; i <= n; i++)
        for (long j = 1; j <= n; j++) {
            double s = 0;
            for (long k = 1; k <= n; k++) s += AT(a, i, k) * AT(b, k, j);
            AT(c, i, j) = s;
        }
    double total = 0;
    for (long i = 1; i <= n; i++)
        for (long j = 1; j <= n; j++) total += AT(c, i, j) * ((i + 2 * j) % 3);
    printf("%ld %.0f\n", n, total);
    return 0;
}
