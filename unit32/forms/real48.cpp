/*
 * Converts doubles to and from 6-byte reals by splitting them into exponent, 39 stored mantissa
 * bits and sign.
 */
#include "unit32/forms/real48.h"

#include <cfloat>
#include <cmath>

Real48Bytes EncodeReal48(double value) {
  Real48Bytes out{};
  if (std::isnan(value) || value == 0) return out;
  const bool negative = std::signbit(value);
  int exponent = 0;
  // frexp gives no usable exponent for infinity; DBL_MAX leads to the saturation below.
  if (std::isinf(value)) value = std::copysign(DBL_MAX, value);
  // frexp gives a fraction in [0.5, 1): the 6-byte real's 1.f is that doubled.
  double fraction = std::frexp(std::fabs(value), &exponent);
  uint64_t mantissa = uint64_t(std::llround(std::ldexp(fraction, 40)));  // 1 << 39 .. 1 << 40
  // Rounding a fraction just below 1 can reach 2^40, one bit too many, so it is halved and the
  // exponent raised.
  if (mantissa == uint64_t(1) << 40) {
    mantissa >>= 1;
    ++exponent;
  }
  // For 100, frexp gives 0.78125 * 2^7, hence 7 - 1 + 129 = 135, or 0x87.
  int biased = exponent - 1 + 129;
  if (biased < 1) return out;
  if (biased > 255) {
    biased = 255;
    mantissa = (uint64_t(1) << 40) - 1;
  }
  out[0] = uint8_t(biased);
  for (int i = 0; i < 5; ++i) out[size_t(i) + 1] = uint8_t(mantissa >> (8 * i));
  out[5] = uint8_t((out[5] & 0x7F) | (negative ? 0x80 : 0));  // the hidden leading 1 gives way to the sign
  return out;
}

double DecodeReal48(const Real48Bytes& bytes) {
  if (bytes[0] == 0) return 0;
  uint64_t mantissa = 0;
  for (int i = 0; i < 5; ++i) mantissa |= uint64_t(bytes[size_t(i) + 1]) << (8 * i);
  const bool negative = mantissa & (uint64_t(1) << 39);
  mantissa |= uint64_t(1) << 39;  // the hidden leading 1
  double value = std::ldexp(double(mantissa), int(bytes[0]) - 129 - 39);
  return negative ? -value : value;
}
