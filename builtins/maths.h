// The functions of the system's maths library the interpreter uses, bound on
// the first call. Most programs call none of them, and mapping the library at
// start-up costs a program that prints one line about a tenth of its time.
// The results are those of the library itself, bit for bit.
#pragma once

namespace maths {

double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
double fmod(double x, double y);
double sqrt(double x);
double ceil(double x);

}  // namespace maths
