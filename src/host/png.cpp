#include "host/png.h"

#include <png.h>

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
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, width * 3, nullptr);
  if (ok == 0) {
    *error = path + ": cannot write the picture (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  return true;
}

bool write_shot(const std::string& path, std::string* error) {
  std::vector<kit::Rgb> picture(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, picture.data());
  return write_png(path, picture.data(), kit::kPageWidth, kit::kPageHeight, error);
}

}  // namespace host
