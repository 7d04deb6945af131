// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

// Pins down the arithmetic of Fixed, a signed 32-bit number with 16 fraction bits (1 is stored as
// 65536), and the cosine and sine tables kept in the same scale. Size and conversions are settled
// at compile time, the rest by tests, many of them on the raw value, where an error of one unit
// shows. Multiplication, division and conversion from double each round differently, and the
// negative cases tell them apart.
static_assert(sizeof(Fixed) == 4, "a ball's Fixed fields stay plain 32-bit data");
static_assert(std::is_trivially_copyable_v<Fixed>);
// A long never becomes a raw value without the raw spelling at the call site.
static_assert(!std::is_convertible_v<long, Fixed>);
// An int converts without a cast and counts as a whole number, so a raw value held in an int is
// scaled by 65536 with no complaint from the compiler.
static_assert(std::is_convertible_v<int, Fixed>);

TEST(Fixed, IntIsTheNumberAndRawIsTheRepresentation) {
  int32_t computed = 3;
  EXPECT_EQ(Fixed(computed).value, 3 * 65536);
  EXPECT_EQ(Fixed::raw(computed).value, 3);
  EXPECT_EQ(Fixed(65536L), Fixed(1));
  EXPECT_EQ(Fixed(1L).value, 1);
  EXPECT_EQ(Fixed::raw(cos_table[0]), Fixed(1));
  EXPECT_EQ(Fixed().value, 0);
  EXPECT_EQ(Fixed(-1).value, -65536);
}

TEST(Fixed, IntRoundsTowardMinusInfinity) {
  struct Case { int32_t raw; int32_t whole; };
  // Dropping the fraction goes down, not toward zero: raw -65537 gives -2, where a plain division
  // by 65536 would give -1.
  for (Case c : {Case{-1, -1}, {65535, 0}, {-65536, -1}, {-65537, -2},
                 {-32768, -1}, {3 * 65536 - 1, 2}, {65536, 1}}) {
    EXPECT_EQ(Int(Fixed::raw(c.raw)), c.whole) << "raw " << c.raw;
  }
}

TEST(Fixed, FromDoubleRoundsToNearestHalfUp) {
  struct Case { double x; int32_t raw; };
  // The halves show the rule: 0.5 of a raw unit goes up to 1 and -0.5 goes up to 0, as floor(x *
  // 65536 + 0.5) does.
  for (Case c : {Case{0.1, 6554}, {-0.1, -6554}, {-1.0, -65536},
                 {0.5 / 65536, 1}, {-0.5 / 65536, 0}, {1.5, 98304}}) {
    EXPECT_EQ(Fixed(c.x).value, c.raw) << "x " << c.x;
  }
}

TEST(Fixed, Multiplication) {
  EXPECT_EQ(Fixed(-1.5) * Fixed(2), Fixed(-3));
  EXPECT_EQ(Fixed(1) * Fixed(1), Fixed(1));
  EXPECT_EQ(Fixed(1.5) * Fixed(2), Fixed(3));
  EXPECT_EQ(Fixed(0.5) * Fixed(0.5), Fixed(0.25));
  EXPECT_EQ((Fixed::raw(1) * Fixed::raw(1)).value, 0);
  // The full product is -1 before its 16 extra fraction bits are dropped; rounding down keeps -1,
  // where cutting toward zero would give 0.
  EXPECT_EQ((Fixed::raw(-1) * Fixed::raw(1)).value, -1);
  Fixed f(3);
  f *= Fixed(0.5);
  EXPECT_EQ(f, Fixed(1.5));
}

TEST(Fixed, Division) {
  EXPECT_EQ(Fixed(3) / Fixed(2), Fixed(1.5));
  EXPECT_EQ((Fixed(1) / Fixed(3)).value, 21845);
  // 65536 / 3 is 21845.33, and the quotient is cut toward zero: -21845, not the -21846 that the
  // product's rounding would give.
  EXPECT_EQ((Fixed(-1) / Fixed(3)).value, -21845);
  Fixed f(3);
  f /= Fixed(2);
  EXPECT_EQ(f, Fixed(1.5));
}

TEST(Fixed, AdditionWrapsAtTheEndsOfTheRange) {
  // 32767 is stored as 2147418112; adding 65536 makes 2^31, which wraps to -2^31, the raw value of
  // -32768.
  EXPECT_EQ(Fixed(32767) + Fixed(1), Fixed(-32768));
  EXPECT_EQ(Fixed(-32768) - Fixed(1), Fixed(32767));
  EXPECT_EQ(-Fixed(-32768), Fixed(-32768));
  Fixed f(32767);
  f += Fixed(1);
  EXPECT_EQ(f, Fixed(-32768));
  f -= Fixed(1);
  EXPECT_EQ(f, Fixed(32767));
  EXPECT_EQ(-Fixed(2.5), Fixed(-2.5));
  EXPECT_EQ(+Fixed(2.5), Fixed(2.5));
}

struct CompareCase {
  int32_t a, b;
  int lt, gt, le, ge, ne, eq;
};

// Equal values and neighbours one raw unit apart, signed.
TEST(Fixed, ComparisonsAreSignedOnTheRawValue) {
  const CompareCase cases[] = {
      {-65536, 0, 1, 0, 1, 0, 1, 0},
      {0, -65536, 0, 1, 0, 1, 1, 0},
      {0, 0, 0, 0, 1, 1, 0, 1},
      {-1, -1, 0, 0, 1, 1, 0, 1},
      {5, 6, 1, 0, 1, 0, 1, 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "raw " << c.a << " against raw " << c.b);
    const Fixed a = Fixed::raw(c.a), b = Fixed::raw(c.b);
    EXPECT_EQ(a < b, c.lt);
    EXPECT_EQ(a > b, c.gt);
    EXPECT_EQ(a <= b, c.le);
    EXPECT_EQ(a >= b, c.ge);
    EXPECT_EQ(a != b, c.ne);
    EXPECT_EQ(a == b, c.eq);
  }
}

TEST(FixedTables, Checkpoints) {
  struct Case { int i; int32_t c; int32_t s; };
  // Half a turn is 3.14 here, not pi, so entry 128 has a sine of 104 instead of 0.
  for (Case k : {Case{0, 65536, 0}, {1, 65516, 1607}, {30, 48575, 43993},
                 {45, 29498, 58521}, {59, 8070, 65037}, {64, 52, 65535},
                 {70, -9559, 64835}, {128, -65535, 104}, {192, -155, -65535},
                 {255, 65510, -1814}}) {
    EXPECT_EQ(cos_table[k.i], k.c) << "entry " << k.i;
    EXPECT_EQ(sin_table[k.i], k.s) << "entry " << k.i;
  }
}

TEST(FixedTables, EveryEntryFollowsTheFloatAngleRule) {
  // The angle is a running float sum. Being volatile, it is rounded to float at each step; wider
  // arithmetic, or i * step, would accumulate other rounding errors and could put an entry off by
  // one.
  volatile float step = static_cast<float>(2.0 * 3.14 / 256.0);
  volatile float angle = 0.0f;
  for (int i = 0; i < 256; ++i) {
    double a = angle;
    EXPECT_EQ(cos_table[i], static_cast<int32_t>(std::cos(a) * 65536.0)) << "entry " << i;
    EXPECT_EQ(sin_table[i], static_cast<int32_t>(std::sin(a) * 65536.0)) << "entry " << i;
    angle = angle + step;
  }
}
