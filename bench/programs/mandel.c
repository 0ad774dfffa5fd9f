/*
 * Sums the escape iterations over a square grid of Mandelbrot points, capped at 100 per point.
 */
#include <stdio.h>

int main(void) {
    int size = {N}, maxiter = 100;
    long total = 0;
    for (int y = 0; y < size; y++) {
        double ci = y * 2.0 / size - 1.0;
        for (int x = 0; x < size; x++) {
            double cr = x * 3.0 / size - 2.0;
            double zr = 0.0, zi = 0.0;
            int k = 0;
            while (k < maxiter && zr * zr + zi * zi <= 4.0) {
                /* Held in t because the zi update still needs the old zr. */
                double t = zr * zr - zi * zi + cr;
                zi = 2.0 * zr * zi + ci;
                zr = t;
                k++;
            }
            total += k;
        }
    }
    printf("%ld\n", total);
    return 0;
}
