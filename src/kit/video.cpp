// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/video.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "kit/screen.h"
#include "kit/font.h"
#include "kit/internal.h"

using kit::screen::State;
using kit::screen::state;

namespace {

// Draws on the pages of the emulated adapter and keeps the settings that drawing depends on. The
// calls share the one record returned by state(): mode, page choices, colour, graphics cursor and
// text cell, so a setter affects only the drawing that follows it. A drawing call gets its page
// from kit::screen::drawable(), draws nothing when that is null, writes colour values into it and
// then reports the touched area through kit::screen::written(). Changes to what is shown without
// new pixels, such as another visual page or palette, go through picture_changed() instead.
constexpr int kMaxPages = kit::kPageCount;
// Lines are drawn between the 16-bit coordinates the adapter's callers work
// in; farther endpoints are brought back to that range.
constexpr int kCoordinateLimit = 32767;

// Graphics modes only; text mode is accepted separately in fg_testmode, so it passes even with
// Adapter::none.
bool mode_on_adapter(int mode) {
  switch (state().adapter) {
    case kit::Adapter::vga:
      return mode == 20 || mode == 19 || mode == 13 || mode == 4;
    case kit::Adapter::ega:
      return mode == 13 || mode == 4;
    case kit::Adapter::cga:
      return mode == 4;
    case kit::Adapter::none:
      return false;
  }
  return false;
}

// Checks the range alone, not whether the page is allocated, so a page chosen this way can still
// be one that drawing has to skip.
bool is_page(int page) { return page >= 0 && page < kMaxPages; }

uint8_t* active_page() { return kit::screen::drawable(state().active); }

void fill_active(int64_t minx, int64_t maxx, int64_t miny, int64_t maxy) {
  uint8_t* page = active_page();
  if (page == nullptr) return;
  if (kit::screen::fill(page, minx, maxx, miny, maxy, kit::screen::plain_value(state().color))) {
    kit::screen::written(state().active, minx, maxx, miny, maxy);
  }
}

// Clips a copy of `length` pixels from `from` to `to` along one axis so that
// both ends stay on a page of `size` pixels.
inline bool clip_copy(int64_t& from, int64_t& to, int64_t& length, int64_t size) {
  // The larger overhang at the low end is cut from both positions, which keeps source and
  // destination aligned. With from = -5, to = 10, length = 20 and size = 320, before is 5, giving
  // from = 0, to = 15 and length = 15. A start beyond the page makes the length negative, so the
  // result is false.
  const int64_t before = std::max(std::max<int64_t>(0, -from), -to);
  from += before;
  to += before;
  length = std::min(std::min(length - before, size - from), size - to);
  return length > 0;
}

// Most rows copied are a sprite's few bytes, for which a call to the
// library's copy costs more than the copy. A row of four bytes or more ends
// with a word that may overlap the one before it, so that no width needs a
// tail of single bytes; the two rows never overlap.
inline void copy_row(uint8_t* out, const uint8_t* in, size_t bytes) {
  // Needs at least one byte, which clip_copy guarantees by refusing empty lengths.
  if (bytes > 32) {
    std::memcpy(out, in, bytes);
  } else if (bytes >= 8) {
    // Stops before the last full or partial word, which the copy below covers. For 20 bytes the
    // loop copies 0-7 and 8-15, then the final word copies 12-19.
    for (size_t i = 0; i + 8 < bytes; i += 8) std::memcpy(out + i, in + i, 8);
    std::memcpy(out + bytes - 8, in + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + bytes - 4, in + bytes - 4, 4);
  } else {
    // First, middle and last cover one to three bytes without a branch: for 2 bytes the indexes
    // are 0, 1, 1, and for 3 they are 0, 1, 2.
    out[0] = in[0];
    out[bytes / 2] = in[bytes / 2];
    out[bytes - 1] = in[bytes - 1];
  }
}

// Keeps the differences in fg_draw to at most 65534, so that neither they nor the doubled error
// can overflow an int.
int clamp_coordinate(int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

void draw_glyph(uint8_t* page, const kit::font::Glyph& glyph, int64_t left, int64_t top, uint8_t value) {
  bool any = false;
  for (int row = 0; row < kit::font::kCellSize; ++row) {
    for (int column = 0; column < kit::font::kCellSize; ++column) {
      // The top bit of a row's byte is its leftmost pixel. Clear bits are not plotted, so the
      // background shows through.
      if (glyph[row] & (0x80 >> column)) any |= kit::screen::plot(page, left + column, top + row, value);
    }
  }
  constexpr int kLast = kit::font::kCellSize - 1;
  if (any) kit::screen::written(state().active, left, left + kLast, top, top + kLast);
}

}  // namespace

int fg_getmode() { return state().mode; }

int fg_testmode(int mode, int pages) {
  if (mode == kit::kTextMode) return pages >= 0 && pages <= 1;
  return mode_on_adapter(mode) && pages >= 0 && pages <= kMaxPages;
}

// Tries the modes in order of preference and returns the first that fg_testmode accepts, or -1.
// The size is only an upper limit. On the EGA, 20 and 19 fail, so the answer is 13.
int fg_bestmode(int width, int height, int pages) {
  if (width > kit::kPageWidth || height > kit::kPageHeight) return -1;
  for (int mode : {20, 19, 13, 9, 4, 12}) {
    if (fg_testmode(mode, pages)) return mode;
  }
  return -1;
}

void fg_setmode(int mode) {
  if (!fg_testmode(mode, 0)) return;
  kit::screen::reset_mode(mode);
}

// Returns 0 on success and 1 on refusal; page 0 can be neither allocated nor freed. Allocating a
// page again succeeds too, and clears it.
int fg_allocate(int page) {
  if (page < 1 || page >= kMaxPages) return 1;
  state().allocated[page] = true;
  std::memset(kit::screen::pixels(page), 0, kit::screen::kPagePixels);
  kit::screen::written(page);
  return 0;
}

// Unlike fg_allocate, this refuses a repeated call: freeing a page that is not allocated returns
// 1.
int fg_freepage(int page) {
  if (page < 1 || page >= kMaxPages || !state().allocated[page]) return 1;
  state().allocated[page] = false;
  std::memset(kit::screen::pixels(page), 0, kit::screen::kPagePixels);
  kit::screen::written(page);
  return 0;
}

void fg_setvpage(int page) {
  // Choosing the page already shown returns early, so it does not announce a new picture.
  if (!is_page(page) || page == state().visual) return;
  state().visual = page;
  kit::screen::picture_changed();
}

void fg_sethpage(int page) {
  if (is_page(page)) state().hidden = page;
}

void fg_setpage(int page) {
  if (is_page(page)) state().active = page;
}

int fg_getpage() { return state().active; }

void fg_copypage(int source, int dest) {
  const uint8_t* from = kit::screen::drawable(source);
  uint8_t* to = kit::screen::drawable(dest);
  // Copying a page to itself would hand memcpy overlapping memory.
  if (from == nullptr || to == nullptr || from == to) return;
  std::memcpy(to, from, kit::screen::kPagePixels);
  kit::screen::written(dest);
}

void fg_transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source, int dest) {
  const uint8_t* from = kit::screen::drawable(source);
  uint8_t* to = kit::screen::drawable(dest);
  if (from == nullptr || to == nullptr) return;
  int64_t sx = minx, sy = miny;
  int64_t width = int64_t{maxx} - minx + 1, height = int64_t{maxy} - miny + 1;
  // newy names the bottom row, while copying works from the top one: a 10-row rectangle with newy
  // = 50 starts at dy = 41. This must use the full height, before clipping shortens it.
  int64_t dx = newx, dy = int64_t{newy} - height + 1;
  if (!clip_copy(sx, dx, width, kit::kPageWidth) || !clip_copy(sy, dy, height, kit::kPageHeight)) return;
  // Rows are taken in the order that never reads a row already overwritten
  // when source and destination overlap on one page.
  const bool upward = dy > sy;
  const std::ptrdiff_t step = upward ? -kit::kPageWidth : kit::kPageWidth;
  const int64_t first = upward ? height - 1 : 0;
  const uint8_t* in = from + (sy + first) * kit::kPageWidth + sx;
  uint8_t* out = to + (dy + first) * kit::kPageWidth + dx;
  const auto bytes = static_cast<size_t>(width);
  if (from == to) {
    // Rows on one page can overlap sideways, above all when dy equals sy, and the row order does
    // not help there; memmove does.
    for (int64_t i = 0; i < height; ++i, in += step, out += step) std::memmove(out, in, bytes);
  } else {
    for (int64_t i = 0; i < height; ++i, in += step, out += step) copy_row(out, in, bytes);
  }
  kit::screen::written(dest, dx, dx + width - 1, dy, dy + height - 1);
}

void fg_erase() {
  uint8_t* page = active_page();
  if (page == nullptr) return;
  std::memset(page, 0, kit::screen::kPagePixels);
  kit::screen::written(state().active);
}

void fg_move(int x, int y) {
  state().x = x;
  state().y = y;
}

// Bresenham's line from the graphics cursor, which then moves to its end.
void fg_draw(int x, int y) {
  State& s = state();
  int x0 = clamp_coordinate(s.x), y0 = clamp_coordinate(s.y);
  const int x1 = clamp_coordinate(x), y1 = clamp_coordinate(y);
  const int left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
  // The cursor takes the unclamped end, and takes it before the page check, so it moves even when
  // nothing can be drawn.
  s.x = x;
  s.y = y;
  uint8_t* page = active_page();
  if (page == nullptr) return;
  const uint8_t value = kit::screen::plain_value(s.color);
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int step_x = x0 < x1 ? 1 : -1, step_y = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  bool any = false;
  for (;;) {
    any |= kit::screen::plot(page, x0, y0, value);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the error from before this step, so one pass can move in x and y together.
    // From (0,0) to (3,1), dx = 3, dy = -1 and error starts at 2; the pixels are (0,0), (1,0),
    // (2,1) and (3,1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y0 += step_y;
    }
  }
  if (any) kit::screen::written(s.active, left, right, top, bottom);
}

void fg_setcolor(int color) { state().color = color; }

int fg_getcolor() { return state().color; }

void fg_rect(int minx, int maxx, int miny, int maxy) { fill_active(minx, maxx, miny, maxy); }

void fg_box(int minx, int maxx, int miny, int maxy) {
  // Without this check a reversed range on one axis would still draw two of the sides, since each
  // is filled with its own pair of equal limits.
  if (minx > maxx || miny > maxy) return;
  fill_active(minx, maxx, miny, miny);
  fill_active(minx, maxx, maxy, maxy);
  fill_active(minx, minx, miny, maxy);
  fill_active(maxx, maxx, miny, maxy);
}

int fg_getmaxx() { return kit::kPageWidth - 1; }

int fg_getmaxy() { return kit::kPageHeight - 1; }

// In mode 4, `number` picks one of the four CGA palettes and `color` is the
// standard colour shown for value 0; other modes keep their standard palette.
void fg_palette(int number, int color) {
  State& s = state();
  if (s.mode != 4 || number < 0 || number > 3) return;
  s.cga_palette = number;
  // Only the low four bits count, so 17 selects colour 1.
  s.cga_background = color & 15;
  kit::screen::picture_changed();
}

// The pattern is stored in whatever mode is set and no picture change is announced; an index out
// of range is ignored.
void fg_pattern(int index, int pattern) {
  if (index >= 0 && index < kit::screen::kCgaColours) state().pattern[index] = static_cast<uint16_t>(pattern);
}

void fg_defcolor(int index, int color) {
  if (index >= 0 && index < kit::screen::kCgaColours) state().defcolor[index] = static_cast<uint8_t>(color & 3);
}

int fg_xconvert(int column) { return column * kit::font::kCellSize; }

int fg_yconvert(int row) { return row * kit::font::kCellSize; }

void fg_locate(int row, int column) {
  state().row = row;
  state().column = column;
}

void fg_text(const char* text, int length) {
  State& s = state();
  if (text == nullptr || length <= 0) return;
  uint8_t* page = active_page();
  if (page != nullptr) {
    const uint8_t value = kit::screen::plain_value(s.color);
    const int64_t top = int64_t{s.row} * kit::font::kCellSize;
    for (int i = 0; i < length; ++i) {
      // Widened to 64 bits before multiplying, so a far-off text cell cannot overflow. Text does
      // not wrap: each character goes one cell further right on the same row.
      const int64_t left = (int64_t{s.column} + i) * kit::font::kCellSize;
      draw_glyph(page, kit::font::glyph(static_cast<unsigned char>(text[i])), left, top, value);
    }
  }
  // Advances by the whole length even when there was no page to draw on, so later text keeps its
  // position.
  s.column += length;
}

void fg_where(int* row, int* column) {
  if (row != nullptr) *row = state().row;
  if (column != nullptr) *column = state().column;
}

namespace kit {

void set_adapter(Adapter adapter) {
  state().adapter = adapter;
  detail::reset_video();
}

Adapter adapter() { return state().adapter; }

// Matches the lower-case names exactly. `out` may be null to test a name only, and is left
// untouched when nothing matches.
bool parse_adapter(const char* name, Adapter* out) {
  if (name == nullptr) return false;
  static constexpr struct {
    const char* name;
    Adapter adapter;
  } kNames[] = {{"vga", Adapter::vga}, {"ega", Adapter::ega}, {"cga", Adapter::cga}, {"none", Adapter::none}};
  for (const auto& entry : kNames) {
    if (std::strcmp(name, entry.name) == 0) {
      if (out != nullptr) *out = entry.adapter;
      return true;
    }
  }
  return false;
}

const uint8_t* page_pixels(int page) { return screen::pixels(page); }

uint8_t pixel(int page, int x, int y) {
  const uint8_t* pixels = screen::pixels(page);
  // Coordinates off the page read as 0, which a caller cannot tell from a pixel of colour 0.
  if (pixels == nullptr || x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return 0;
  return pixels[y * kPageWidth + x];
}

uint64_t visual_generation() { return state().generation; }

namespace detail {

void reset_video() { screen::reset(); }

}  // namespace detail
}  // namespace kit
