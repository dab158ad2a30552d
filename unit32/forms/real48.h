#pragma once
// The 6-byte real of form data: an exponent byte with bias 129 (0: the value 0), then 39 mantissa
// bits from the least to the most significant byte, the sign in the top bit of the last byte.
#include <array>
#include <cstdint>

using Real48Bytes = std::array<uint8_t, 6>;

// Rounds to the 40-bit mantissa; magnitudes past the largest 6-byte real give the largest one of
// that sign, those below the smallest give 0, and NaN gives 0.
Real48Bytes EncodeReal48(double value);
double DecodeReal48(const Real48Bytes& bytes);
