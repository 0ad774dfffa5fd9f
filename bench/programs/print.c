/*
 * Writes numbered lines to out.txt, then prints their count to stdout.
 */
#include <stdio.h>

int main(void) {
    FILE* f = fopen("out.txt", "w");
    if (!f) return 1;
    for (int i = 1; i <= {N}; i++) fprintf(f, "line %d of %d\n", i, {N});
    fclose(f);
    printf("%d\n", {N});
    return 0;
}
