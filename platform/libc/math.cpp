// The few mathematical functions that MinGW leaves to Windows, and the error reporting that its own ones call.

#include <cmath>

extern "C" {

int* _errno() {
  static int error;
  return &error;
}
// MinGW's archive was compiled to reach errno through a DLL's import table.
int* (*__imp__errno)() = _errno;

void __mingw_raise_matherr(int, const char*, double, double, double) {}

double tan(double x) { return sin(x) / cos(x); }
double atan(double x) { return atan2(x, 1.0); }
double asin(double x) { return atan2(x, sqrt(1 - x * x)); }
double acos(double x) { return atan2(sqrt(1 - x * x), x); }
double log10(double x) { return log(x) / log(10.0); }
double _hypot(double x, double y) { return sqrt(x * x + y * y); }
double hypot(double x, double y) { return _hypot(x, y); }

int abs(int value) { return value < 0 ? -value : value; }

}  // extern "C"
