// Conversions of whole columns of six-byte reals, one call for many values.
#include <cmath>
#include <limits>

#include "mervant/frame.hpp"
#include "mervant/mervant.h"
#include "mervant/real48.hpp"

extern "C" size_t mv_reals_to_doubles(const unsigned char* reals, size_t stride, size_t count, double* values) {
  size_t impossible = 0;
  for (size_t i = 0; i < count; ++i, reals += stride) {
    const mervant::Real48 real = mervant::Real48::fromBytes(reals);
    const bool zeroWithBits =
        real.isZero() && (reals[1] | reals[2] | reals[3] | reals[4] | reals[5]) != 0;
    if (zeroWithBits) {
      values[i] = std::numeric_limits<double>::quiet_NaN();
      ++impossible;
    } else {
      values[i] = real.toDouble();
    }
  }
  return impossible;
}

extern "C" size_t mv_doubles_to_reals(const double* values, size_t count, MvReal48* reals) {
  for (size_t i = 0; i < count; ++i) {
    // fromDouble throws Overflow for NaN and beyond the range; infinities are beyond it too.
    if (!std::isfinite(values[i])) return i;
    try {
      mervant::Real48::fromDouble(values[i]).toBytes(reals[i].bytes);
    } catch (const mervant::Overflow&) {
      return i;
    }
  }
  return count;
}
