// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/palette.h"

#include <gtest/gtest.h>

namespace {

// Compares the kit's colour tables with known values, packing each colour into one number so that
// failures are easy to read: red 0xAA, green 0x55, blue 0 becomes 0xAA5500.
int hex(kit::Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; }

TEST(Palette, StandardColours) {
  const int expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // The first sixteen VGA entries must equal the standard colours, including the brown at 6.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(hex(kit::palette::standard(i)), expected[i]) << i;
    EXPECT_EQ(hex(kit::palette::vga_default(i)), expected[i]) << i;
  }
}

TEST(Palette, DefaultPaletteGreysAndHueWheels) {
  const struct {
    int index;
    int rgb;
  } cases[] = {
      {16, 0x000000}, {20, 0x383838}, {28, 0xB6B6B6}, {31, 0xFFFFFF},  // grey ramp
      {32, 0x0000FF}, {36, 0xFF00FF}, {40, 0xFF0000}, {44, 0xFFFF00},  // full hues
      {48, 0x00FF00}, {52, 0x00FFFF}, {55, 0x0041FF}, {42, 0xFF7D00},
      {56, 0x7D7DFF}, {80, 0xB6B6FF}, {104, 0x000071}, {128, 0x383871},
      {152, 0x515171}, {176, 0x000041}, {200, 0x202041}, {224, 0x2C2C41},
      {247, 0x2C3041}, {248, 0x000000}, {255, 0x000000},
  };
  // From 32 the hue wheels follow one another 24 entries apart (32, 56, 80 and on to 224); the
  // samples from 248 on are black.
  for (const auto& c : cases) EXPECT_EQ(hex(kit::palette::vga_default(c.index)), c.rgb) << c.index;
}

TEST(Palette, CgaPalettes) {
  EXPECT_EQ(hex(kit::palette::cga(2, 0, 0)), 0x000000);
  EXPECT_EQ(hex(kit::palette::cga(2, 0, 1)), 0x55FFFF);
  EXPECT_EQ(hex(kit::palette::cga(2, 0, 2)), 0xFF5555);
  EXPECT_EQ(hex(kit::palette::cga(2, 0, 3)), 0xFFFFFF);
  // Value 0 shows the background given as the second argument, here 1, which is blue.
  EXPECT_EQ(hex(kit::palette::cga(0, 1, 0)), 0x0000AA);
  EXPECT_EQ(hex(kit::palette::cga(0, 0, 3)), 0xAA5500);
}

}  // namespace
