// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_x11_present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VORTELIX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

#include "host/present_paint.h"
#endif

namespace host {

#ifdef VORTELIX_HAVE_X11
namespace {

bool attach_failed = false;
int note_attach_failure(::Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}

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
  PictureGeometry geometry() const override { return window_geometry(window_, scale_); }
  int64_t presents() const override { return presents_; }

 private:
  void present(const kit::Rgb* page) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (!fit_image(w, h)) {
      painter_.put_off();
      return;
    }
    painter_.paint(page, {reinterpret_cast<uint32_t*>(image_->data), image_->bytes_per_line, w, h, layout_, 0},
                   &drawn_);
    if (drawn_.empty()) return;
    // The server reads shared pixels when it carries out the request, which
    // may be after this process has begun drawing the next picture on them:
    // any pixel it then takes early is one that picture changed, so the
    // next present sends it again, and the window ends on the latest
    // picture without waiting for the server at every present.
    for (const Rect& r : drawn_) {
      if (shared_) {
        XShmPutImage(display_, xid_, gc_, image_, r.x, r.y, r.x, r.y, r.w, r.h, False);
      } else {
        XPutImage(display_, xid_, gc_, image_, r.x, r.y, r.x, r.y, r.w, r.h);
      }
    }
    XFlush(display_);
    ++presents_;
  }

  // The image at the window's size; false where there is none to draw.
  bool fit_image(int w, int h) {
    if (image_ && image_->width == w && image_->height == h) return true;
    drop_image();
    if (w <= 0 || h <= 0) return false;
    if (!share_image(w, h)) {
      pixels_.assign(size_t(w) * h, 0);
      image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()), w, h,
                            32, w * 4);
    }
    if (!image_) return false;
    // The pixels are written as this machine orders a 32-bit word; Xlib
    // reorders them where the server orders them otherwise.
    image_->byte_order = native_order();
    painter_.redraw_all();
    return true;
  }

  // An image whose pixels the server reads itself; false where the server
  // cannot (a display elsewhere, another user's server), and nothing is
  // left of the attempt.
  bool share_image(int w, int h) {
    if (!XShmQueryExtension(display_)) return false;
    image_ = XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &segment_, w, h);
    if (!image_) return false;
    if (image_->bits_per_pixel != 32 || image_->byte_order != native_order()) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    // Only this user may reach the picture.
    segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * h, IPC_CREAT | 0600);
    void* memory = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (memory == reinterpret_cast<void*>(-1)) {
      if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(memory);
    segment_.readOnly = True;
    XSync(display_, False);
    attach_failed = false;
    XErrorHandler before = XSetErrorHandler(note_attach_failure);
    const bool attached = XShmAttach(display_, &segment_);
    XSync(display_, False);
    XSetErrorHandler(before);
    // Gone once both sides have let go of it, whatever happens to this process.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached || attach_failed) {
      shmdt(segment_.shmaddr);
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    shared_ = true;
    return true;
  }

  static int native_order() {
    const uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
  }

  void drop_image() {
    if (!image_) return;
    if (shared_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
      shmdt(segment_.shmaddr);
      shared_ = false;
    }
    // The pixels are not Xlib's to free.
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
  // The pixels where they are not shared with the server.
  std::vector<uint32_t> pixels_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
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
