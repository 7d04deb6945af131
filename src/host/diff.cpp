#include "host/diff.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr int kW = kit::kPageWidth;
constexpr int kH = kit::kPageHeight;
// Changes this close across are taken as one area: a rectangle is redrawn
// for little more than what lies between them.
constexpr int kGap = 8;
constexpr int kBlock = 8;
static_assert(kW % kBlock == 0, "rows are compared in whole blocks");
// Past this many areas, their rectangles cost more than the one around them.
constexpr size_t kMaxRegions = 32;

bool same(const kit::Rgb& a, const kit::Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

using Span = ChangedRegions::Span;
using Growing = ChangedRegions::Growing;

// The changed columns of one row, runs less than kGap apart joined. Whole
// blocks are compared first: a row mostly changes in a few places.
void changed_spans(const kit::Rgb* before, const kit::Rgb* after, std::vector<Span>* spans) {
  spans->clear();
  if (std::memcmp(before, after, kW * sizeof(kit::Rgb)) == 0) return;
  for (int block = 0; block < kW; block += kBlock) {
    if (std::memcmp(before + block, after + block, kBlock * sizeof(kit::Rgb)) == 0) continue;
    for (int x = block; x < block + kBlock; ++x) {
      if (same(before[x], after[x])) continue;
      if (!spans->empty() && x - spans->back().end < kGap) {
        spans->back().end = x + 1;
      } else {
        spans->push_back({x, x + 1});
      }
    }
  }
}

bool near(const Growing& area, const Span& span) {
  return area.begin - kGap < span.end && span.begin < area.end + kGap;
}

}  // namespace

const std::vector<Rect>& ChangedRegions::find(const kit::Rgb* before, const kit::Rgb* after) {
  std::vector<Rect>& found = found_;
  std::vector<Growing>& growing = growing_;
  std::vector<Span>& spans = spans_;
  found.clear();
  growing.clear();
  auto finish = [&](const Growing& area, int bottom) {
    found.push_back({area.begin, area.top, area.end - area.begin, bottom - area.top});
  };
  for (int y = 0; y <= kH; ++y) {
    if (y < kH) {
      changed_spans(before + y * kW, after + y * kW, &spans);
    } else {
      spans.clear();
    }
    for (Growing& area : growing) area.reached = false;
    for (const Span& span : spans) {
      // The span joins every area above it that it comes near, and those
      // become one.
      Growing joined{span.begin, span.end, y, true};
      auto apart = std::partition(growing.begin(), growing.end(), [&](const Growing& a) { return !near(a, span); });
      for (auto a = apart; a != growing.end(); ++a) {
        joined = {std::min(joined.begin, a->begin), std::max(joined.end, a->end), std::min(joined.top, a->top), true};
      }
      growing.erase(apart, growing.end());
      growing.push_back(joined);
    }
    auto ended = std::partition(growing.begin(), growing.end(), [](const Growing& a) { return a.reached; });
    for (auto a = ended; a != growing.end(); ++a) finish(*a, y);
    growing.erase(ended, growing.end());
  }
  if (found.size() <= kMaxRegions) return found;
  Rect all = found.front();
  for (const Rect& r : found) {
    int right = std::max(all.x + all.w, r.x + r.w), bottom = std::max(all.y + all.h, r.y + r.h);
    all.x = std::min(all.x, r.x);
    all.y = std::min(all.y, r.y);
    all.w = right - all.x;
    all.h = bottom - all.y;
  }
  found.assign(1, all);
  return found;
}

}  // namespace host
