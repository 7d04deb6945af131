#include "host/sdl/sdl_x11_present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VORTELIX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "host/sdl/sdl_present_paint.h"
#endif

namespace host {

#ifdef VORTELIX_HAVE_X11
namespace {

// The shift of an eight-bit colour mask; -1 for any other mask.
int byte_shift(unsigned long mask) {
  for (int shift = 0; shift <= 24; shift += 8) {
    if (mask == 0xFFUL << shift) return shift;
  }
  return -1;
}

bool takes_32_bits(::Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
  }
  if (formats) XFree(formats);
  return found;
}

class X11Presenter : public Presenter {
 public:
  X11Presenter(SDL_Window* window, Scale scale, ::Display* display, ::Window xid, Visual* visual, int depth,
               const PixelLayout& layout)
      : window_(window),
        scale_(scale),
        display_(display),
        xid_(xid),
        visual_(visual),
        depth_(depth),
        layout_(layout),
        gc_(XCreateGC(display, xid, 0, nullptr)),
        painter_(scale) {}
  ~X11Presenter() override {
    drop_image();
    XFreeGC(display_, gc_);
  }
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  void show(const kit::Rgb* page, const std::vector<Rect>& changed) override {
    painter_.note(page, changed);
    if (painter_.due()) present(page);
  }
  void invalidate() override { painter_.redraw_all(); }
  PictureGeometry geometry() const override {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return picture_geometry(scale_, w, h);
  }
  int64_t presents() const override { return presents_; }

 private:
  void present(const kit::Rgb* page) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (!fit_image(w, h)) {
      painter_.put_off();
      return;
    }
    painter_.paint(page, {pixels_.data(), w * 4, w, h, layout_, 0}, &drawn_);
    if (drawn_.empty()) return;
    for (const Rect& r : drawn_) XPutImage(display_, xid_, gc_, image_, r.x, r.y, r.x, r.y, r.w, r.h);
    XFlush(display_);
    ++presents_;
  }

  // The image at the window's size; false where there is none to draw.
  bool fit_image(int w, int h) {
    if (image_ && image_->width == w && image_->height == h) return true;
    drop_image();
    if (w <= 0 || h <= 0) return false;
    pixels_.assign(size_t(w) * h, 0);
    image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()), w, h, 32,
                          w * 4);
    if (!image_) return false;
    // The pixels are written as this machine orders a 32-bit word; Xlib
    // reorders them where the server orders them otherwise.
    const uint32_t one = 1;
    image_->byte_order = *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
    painter_.redraw_all();
    return true;
  }

  void drop_image() {
    if (!image_) return;
    // The pixels are this presenter's, not Xlib's to free.
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }

  SDL_Window* window_;
  Scale scale_;
  ::Display* display_;
  ::Window xid_;
  Visual* visual_;
  int depth_;
  PixelLayout layout_;
  GC gc_;
  PagePainter painter_;
  std::vector<uint32_t> pixels_;
  XImage* image_ = nullptr;
  // The window rectangles drawn and sent at a present, kept for their
  // storage.
  std::vector<Rect> drawn_;
  int64_t presents_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> open_x11_presenter(SDL_Window* window, Scale scale, std::string* error) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) {
    *error = "not an X11 window";
    return nullptr;
  }
  ::Display* display = info.info.x11.display;
  const ::Window xid = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, xid, &attributes) || !attributes.visual) {
    *error = "the X11 window cannot be looked at";
    return nullptr;
  }
  const Visual* v = attributes.visual;
  const PixelLayout layout{byte_shift(v->red_mask), byte_shift(v->green_mask), byte_shift(v->blue_mask), 0};
  // SDL gives a DirectColor window a colour map that leaves every value as it
  // is, as it does for its own surface in the same window.
  const bool direct = v->c_class == TrueColor || v->c_class == DirectColor;
  if (!direct || layout.r_shift < 0 || layout.g_shift < 0 || layout.b_shift < 0 ||
      !takes_32_bits(display, attributes.depth)) {
    *error = "the X11 window does not take 32-bit pixels of eight bits a colour";
    return nullptr;
  }
  return std::make_unique<X11Presenter>(window, scale, display, xid, attributes.visual, attributes.depth, layout);
}

#else

std::unique_ptr<Presenter> open_x11_presenter(SDL_Window*, Scale, std::string* error) {
  *error = "built without Xlib";
  return nullptr;
}

#endif

}  // namespace host
