// SPDX-License-Identifier: GPL-2.0-or-later
// Video modes, pages and drawing of the emulated display adapter.
//
// A page is 320 x 200 pixels, one byte each, holding the current mode's
// colour values (0-255 in mode 19, 0-15 in mode 13, 0-3 in mode 4). Four
// pages exist once allocated: 0 is shown, the others are drawn on and copied.
// Rectangles are (minx, maxx, miny, maxy), inclusive; y grows downward.
#pragma once

#include <cstdint>

int fg_getmode();
int fg_bestmode(int width, int height, int pages);
int fg_testmode(int mode, int pages);
void fg_setmode(int mode);
int fg_allocate(int page);
int fg_freepage(int page);
void fg_setvpage(int page);
void fg_sethpage(int page);
void fg_setpage(int page);
int fg_getpage();
void fg_copypage(int source, int dest);
// Copies a rectangle so that its lower-left pixel lands on (newx, newy).
void fg_transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source, int dest);
void fg_erase();
// Dissolves the visual page into the hidden page in a fixed pseudo-random
// order, pausing `delay` delay units (see fg_measure) after each step.
void fg_fadein(int delay);

void fg_move(int x, int y);
void fg_draw(int x, int y);
void fg_setcolor(int color);
int fg_getcolor();
void fg_rect(int minx, int maxx, int miny, int maxy);
void fg_box(int minx, int maxx, int miny, int maxy);
int fg_getmaxx();
int fg_getmaxy();

// CGA colour fixes: palette choice, dither patterns used by pixel-run
// pictures, and the plain colour used by every other drawing.
void fg_palette(int number, int color);
void fg_pattern(int index, int pattern);
void fg_defcolor(int index, int color);

// Pixel-run picture, drawn upward from the graphics cursor. Returns 0 when
// drawn, 1 when the file cannot be opened (nothing is drawn then).
int fg_dispfile(const char* name, int width, int format);

// Text in 8 x 8 cells, 40 columns by 25 rows.
int fg_xconvert(int column);
int fg_yconvert(int row);
void fg_locate(int row, int column);
void fg_text(const char* text, int length);
void fg_where(int* row, int* column);

// Images in the mode's own format, anchored at their lower-left pixel at
// the graphics cursor; colour 0 is transparent when drawn.
long fg_imagesiz(int width, int height);
void fg_getimage(uint8_t* image, int byteWidth, int height);
void fg_drwimage(const uint8_t* image, int byteWidth, int height);

namespace kit {

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kPageCount = 4;
constexpr int kTextMode = 3;

enum class Adapter { vga, ega, cga, none };

struct Rgb {
  uint8_t r, g, b;
};

// Chooses the emulated adapter; also resets the video state to text mode 3.
void set_adapter(Adapter adapter);
Adapter adapter();
// Parses "vga", "ega", "cga" or "none"; false for anything else.
bool parse_adapter(const char* name, Adapter* out);

// A host reads the pages out through kit/host.h.

}  // namespace kit
