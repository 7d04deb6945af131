/*
 * Writes the visual page as PNG files through libpng's simplified interface. save_screenshots()
 * picks a free name and calls both shot functions; each fetches the page through visual_page() and
 * hands its pixels to write_png(). Failures come back as false with a message in `error`.
 */
#include "host/png.h"
#include "kit/host.h"

#include <png.h>

#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace host {

bool write_png(const std::string& path, const kit::Rgb* pixels, int width, int height, std::string* error) {
  static_assert(sizeof(kit::Rgb) == 3, "pixels are written as packed RGB bytes");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The 0 asks for no conversion to 8 bits, which the samples have already; the positive row
  // stride, in bytes here, means that the top row comes first.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, width * 3, nullptr);
  if (ok == 0) {
    *error = path + ": cannot write the picture (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  return true;
}

namespace {

constexpr int kWide = 5;
constexpr int kHigh = 6;

std::vector<kit::Rgb> visual_page() {
  std::vector<kit::Rgb> picture(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, picture.data());
  return picture;
}

// Whatever has the name counts, a folder too; a path that stat() cannot reach counts as free.
bool taken(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

bool write_shot(const std::string& path, std::string* error) {
  return write_png(path, visual_page().data(), kit::kPageWidth, kit::kPageHeight, error);
}

bool write_shot_4x3(const std::string& path, std::string* error) {
  const std::vector<kit::Rgb> page = visual_page();
  const int width = kit::kPageWidth * kWide;
  const int height = kit::kPageHeight * kHigh;
  std::vector<kit::Rgb> picture(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Whole-number division repeats page pixels: x = 7, y = 13 reads column 7 / 5 = 1 of row 13 /
    // 6 = 2.
    for (int x = 0; x < width; ++x) picture[y * width + x] = page[(y / kHigh) * kit::kPageWidth + x / kWide];
  }
  return write_png(path, picture.data(), width, height, error);
}

bool save_screenshots(const std::string& folder, std::time_t when, std::vector<std::string>* written,
                      std::string* error) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = folder + "/vortelix-" + stamp;
  // Both names must be free, so that the two pictures of a pair carry the same number. The second
  // pair of one second gets -2.
  for (int n = 2; taken(base + ".png") || taken(base + "-4x3.png"); ++n) {
    base = folder + "/vortelix-" + stamp + "-" + std::to_string(n);
  }
  written->clear();
  if (!write_shot(base + ".png", error)) return false;
  // Added only once written: if the 4:3 picture then fails, `written` still names this one.
  written->push_back(base + ".png");
  if (!write_shot_4x3(base + "-4x3.png", error)) return false;
  written->push_back(base + "-4x3.png");
  return true;
}

}  // namespace host
