// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/png.h"
#include "kit/host.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host {
namespace {

constexpr int kWide = 5;
constexpr int kHigh = 6;

// A picture is always a new file: never an existing name, a link or a
// device, so that no shot can empty or replace what is there, or write
// where a link planted in a shared folder points. 0666 leaves the mode to
// the user's umask.
int create_new(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

std::string cannot_write(const std::string& path, const std::string& why) {
  return path + ": cannot write the picture (" + why + ")";
}

// Removes the file a failed write leaves, as long as the name is still the
// file this program created.
void remove_own(const std::string& path, const struct stat& made) {
  struct stat now;
  if (lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino) {
    unlink(path.c_str());
  }
}

// Closes and removes a new file left unwritten.
void discard(int fd, const std::string& path) {
  struct stat made;
  const bool known = fstat(fd, &made) == 0;
  close(fd);
  if (known) remove_own(path, made);
}

// Writes the picture into `fd`, a new file at `path`, and closes it.
bool write_png_into(int fd, const std::string& path, const kit::Rgb* pixels, int width, int height,
                    std::string* error) {
  static_assert(sizeof(kit::Rgb) == 3, "pixels are written as packed RGB bytes");
  struct stat made;
  const bool known = fstat(fd, &made) == 0;
  std::FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    *error = cannot_write(path, std::strerror(errno));
    close(fd);
    if (known) remove_own(path, made);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const bool drawn = png_image_write_to_stdio(&image, out, 0, pixels, width * 3, nullptr) != 0;
  const std::string why = drawn ? "" : image.message;
  png_image_free(&image);
  errno = 0;
  const bool flushed = drawn && std::fflush(out) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(out) == 0;
  if (drawn && flushed && closed) return true;
  *error = cannot_write(path, !drawn ? why : std::strerror(flushed ? errno : flush_errno));
  if (known) remove_own(path, made);
  return false;
}

std::vector<kit::Rgb> visual_page() {
  std::vector<kit::Rgb> picture(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, picture.data());
  return picture;
}

std::vector<kit::Rgb> visual_page_4x3() {
  const std::vector<kit::Rgb> page = visual_page();
  const int width = kit::kPageWidth * kWide;
  const int height = kit::kPageHeight * kHigh;
  std::vector<kit::Rgb> picture(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture[y * width + x] = page[(y / kHigh) * kit::kPageWidth + x / kWide];
  }
  return picture;
}

}  // namespace

bool write_png(const std::string& path, const kit::Rgb* pixels, int width, int height, std::string* error) {
  const int fd = create_new(path);
  if (fd < 0) {
    *error = cannot_write(path, std::strerror(errno));
    return false;
  }
  return write_png_into(fd, path, pixels, width, height, error);
}

bool write_shot(const std::string& path, std::string* error) {
  return write_png(path, visual_page().data(), kit::kPageWidth, kit::kPageHeight, error);
}

bool write_shot_4x3(const std::string& path, std::string* error) {
  return write_png(path, visual_page_4x3().data(), kit::kPageWidth * kWide, kit::kPageHeight * kHigh, error);
}

bool save_screenshots(const std::string& folder, std::time_t when, std::vector<std::string>* written,
                      std::string* error) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  written->clear();
  // The pair's names are taken by creating both files: a name that exists
  // already, as a file or a link, moves the pair on to the next number.
  int page = -1;
  int wide = -1;
  std::string base = folder + "/vortelix-" + stamp;
  for (int n = 2;; ++n) {
    page = create_new(base + ".png");
    if (page >= 0) {
      wide = create_new(base + "-4x3.png");
      if (wide >= 0) break;
      const int wide_errno = errno;
      discard(page, base + ".png");
      if (wide_errno != EEXIST) {
        *error = cannot_write(base + "-4x3.png", std::strerror(wide_errno));
        return false;
      }
    } else if (errno != EEXIST) {
      *error = cannot_write(base + ".png", std::strerror(errno));
      return false;
    }
    base = folder + "/vortelix-" + stamp + "-" + std::to_string(n);
  }
  if (!write_png_into(page, base + ".png", visual_page().data(), kit::kPageWidth, kit::kPageHeight, error)) {
    discard(wide, base + "-4x3.png");
    return false;
  }
  written->push_back(base + ".png");
  if (!write_png_into(wide, base + "-4x3.png", visual_page_4x3().data(), kit::kPageWidth * kWide,
                      kit::kPageHeight * kHigh, error)) {
    return false;
  }
  written->push_back(base + "-4x3.png");
  return true;
}

}  // namespace host
