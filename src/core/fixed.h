// SPDX-License-Identifier: GPL-2.0-or-later
// Signed 16.16 fixed-point numbers: ball positions and velocities move by
// fractions of a pixel while drawing and collision tests use whole pixels.
#pragma once

#include <array>
#include <cstdint>

class Fixed {
 public:
  // The number multiplied by 65536; bits 31-16 are the integer part.
  int32_t value;

  Fixed() : value(0) {}
  Fixed(const Fixed& f) = default;
  // The number n. int32_t is int here, so a raw value held in an int32_t
  // would land in this constructor: raw values go through raw() instead.
  Fixed(int n) : value(static_cast<int32_t>(static_cast<uint32_t>(n) << 16)) {}
  // Taken unchanged as the 16.16 representation: the long 65536 is 1.0.
  // Explicit, so that no integer turns into a raw value unnoticed.
  explicit Fixed(long raw) : value(static_cast<int32_t>(raw)) {}
  // The nearest multiple of 1/65536, a half rounding up.
  Fixed(double x);
  ~Fixed() = default;

  // The one spelling for building a Fixed from a table entry or any other
  // 16.16 value computed with integer arithmetic.
  static Fixed raw(int32_t v) { return Fixed(static_cast<long>(v)); }

  Fixed& operator=(const Fixed& f) = default;
  Fixed& operator+=(const Fixed& f);
  Fixed& operator-=(const Fixed& f);
  Fixed& operator*=(const Fixed& f);
  Fixed& operator/=(const Fixed& f);
  Fixed operator+() const { return *this; }
  Fixed operator-() const;
};

// The number rounded toward minus infinity.
int32_t Int(const Fixed& f);

Fixed operator+(const Fixed& a, const Fixed& b);
Fixed operator-(const Fixed& a, const Fixed& b);
Fixed operator*(const Fixed& a, const Fixed& b);
// The divisor must not be zero.
Fixed operator/(const Fixed& a, const Fixed& b);

int operator>(const Fixed& a, const Fixed& b);
int operator<(const Fixed& a, const Fixed& b);
int operator>=(const Fixed& a, const Fixed& b);
int operator<=(const Fixed& a, const Fixed& b);
int operator==(const Fixed& a, const Fixed& b);
int operator!=(const Fixed& a, const Fixed& b);

// Cosine and sine of the angle numbers 0-255 as raw 16.16 values, for
// Fixed::raw. The angle step is built from 3.14 rather than pi, so entry 64
// is not quite a right angle and the table stops just short of a full turn.
extern const std::array<int32_t, 256> cos_table;
extern const std::array<int32_t, 256> sin_table;
