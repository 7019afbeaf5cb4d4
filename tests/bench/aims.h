// How a host bench prints a figure beside its aim: when the figure misses, the line comes again after "missed: ",
// which `./dev bench` lists at its end.
#pragma once

#include <cstdarg>
#include <cstdio>

// Prints the figure that `format` describes, and says whether `value` is within `aim`.
[[gnu::format(printf, 3, 4)]] inline bool ReportFigure(double value, double aim, const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::printf("%s (aim: at most %g)\n", text, aim);
  if (value <= aim) return true;
  std::printf("missed: %s (aim: at most %g)\n", text, aim);
  return false;
}
