// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_wayland_present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VORTELIX_HAVE_WAYLAND
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstring>
#include <vector>

#include "host/present_paint.h"
#endif

namespace host {

#ifdef VORTELIX_HAVE_WAYLAND
namespace {

// Little-endian XRGB: every compositor takes it.
constexpr PixelLayout kLayout{16, 8, 0, 0};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* shm = static_cast<wl_shm**>(data);
  if (*shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{on_global, on_global_remove};

// One of the buffers the compositor reads the picture from, busy from its
// commit until the compositor lets it go.
struct Buffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  bool busy = false;
  // Window rectangles where it lacks the picture.
  std::vector<Rect> missing;
};

void on_release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener{on_release};

class WaylandPresenter : public Presenter {
 public:
  // Takes `queue` and `shm`, on which the buffers' events arrive; SDL
  // dispatches only its own queue, so they are handled here.
  WaylandPresenter(SDL_Window* window, Scale scale, wl_display* display, wl_surface* surface, wl_event_queue* queue,
                   wl_shm* shm)
      : window_(window),
        scale_(scale),
        display_(display),
        surface_(surface),
        queue_(queue),
        shm_(shm),
        painter_(scale) {}
  ~WaylandPresenter() override {
    drop_buffers();
    wl_shm_destroy(shm_);
    wl_event_queue_destroy(queue_);
  }
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;

  void show(const kit::Rgb* page, const std::vector<Rect>& changed) override {
    wl_display_dispatch_queue_pending(display_, queue_);
    painter_.note(page, changed);
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (!fit_buffers(w, h)) {
      painter_.put_off();
      return;
    }
    if (painter_.due()) {
      painter_.paint(page, {canvas_.data(), w * 4, w, h, kLayout, 0}, &drawn_);
      for (Buffer& b : buffers_) b.missing.insert(b.missing.end(), drawn_.begin(), drawn_.end());
    }
    commit();
  }
  void invalidate() override { painter_.redraw_all(); }
  PictureGeometry geometry() const override { return window_geometry(window_, scale_); }
  int64_t presents() const override { return presents_; }

 private:
  // Brings a buffer the compositor is not reading up to the picture and
  // hands it over; with both busy, the picture waits for the next show().
  void commit() {
    Buffer* free = nullptr;
    for (Buffer& b : buffers_) {
      if (!b.busy) free = &b;
    }
    if (free == nullptr || free->missing.empty()) return;
    const bool damage_buffer =
        wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const Rect& r : free->missing) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        const size_t at = size_t(y) * width_ + r.x;
        std::memcpy(free->pixels + at, canvas_.data() + at, size_t(r.w) * 4);
      }
    }
    wl_surface_attach(surface_, free->buffer, 0, 0);
    // Surface and buffer coordinates are the same where the compositor
    // knows no buffer damage: SDL asks for no scale then.
    for (const Rect& r : free->missing) {
      if (damage_buffer) {
        wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
      } else {
        wl_surface_damage(surface_, r.x, r.y, r.w, r.h);
      }
    }
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    free->busy = true;
    free->missing.clear();
    ++presents_;
  }

  // Two buffers at the window's size in one shared file; false where there
  // are none to draw on.
  bool fit_buffers(int w, int h) {
    if (mapped_ != nullptr && w == width_ && h == height_) return true;
    drop_buffers();
    if (w <= 0 || h <= 0) return false;
    const size_t one = size_t(w) * h * 4;
    const int fd = memfd_create("vortelix-picture", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(2 * one)) == 0) memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
      close(fd);
      return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(2 * one));
    close(fd);
    mapped_ = memory;
    mapped_size_ = 2 * one;
    width_ = w;
    height_ = h;
    for (size_t i = 0; i < buffers_.size(); ++i) {
      Buffer& b = buffers_[i];
      b.buffer = wl_shm_pool_create_buffer(pool, int32_t(i * one), w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
      b.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + i * one);
      b.busy = false;
      b.missing.assign(1, Rect{0, 0, w, h});
      wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    }
    wl_shm_pool_destroy(pool);
    canvas_.assign(size_t(w) * h, 0);
    painter_.redraw_all();
    return true;
  }

  void drop_buffers() {
    for (Buffer& b : buffers_) {
      if (b.buffer) wl_buffer_destroy(b.buffer);
      b = Buffer{};
    }
    if (mapped_ != nullptr) munmap(mapped_, mapped_size_);
    mapped_ = nullptr;
    width_ = height_ = 0;
  }

  SDL_Window* window_;
  Scale scale_;
  wl_display* display_;
  wl_surface* surface_;
  wl_event_queue* queue_;
  wl_shm* shm_;
  PagePainter painter_;
  // The picture at the window's size, which the buffers are brought up to.
  std::vector<uint32_t> canvas_;
  std::array<Buffer, 2> buffers_;
  void* mapped_ = nullptr;
  size_t mapped_size_ = 0;
  int width_ = 0, height_ = 0;
  // The window rectangles drawn at a present, kept for their storage.
  std::vector<Rect> drawn_;
  int64_t presents_ = 0;
};

// The compositor's shared-memory interface, bound on `queue`; null where it
// offers none.
wl_shm* bind_shm(wl_display* display, wl_event_queue* queue) {
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapped == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_shm* shm = nullptr;
  wl_registry_add_listener(registry, &kRegistryListener, &shm);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  return shm;
}

}  // namespace

std::unique_ptr<Presenter> open_wayland_presenter(SDL_Window* window, Scale scale, std::string* error) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display ||
      !info.info.wl.surface) {
    *error = "not a Wayland window";
    return nullptr;
  }
  wl_display* display = info.info.wl.display;
  wl_event_queue* queue = wl_display_create_queue(display);
  if (queue == nullptr) {
    *error = "no Wayland event queue";
    return nullptr;
  }
  wl_shm* shm = bind_shm(display, queue);
  if (shm == nullptr) {
    wl_event_queue_destroy(queue);
    *error = "the Wayland compositor offers no shared memory";
    return nullptr;
  }
  return std::make_unique<WaylandPresenter>(window, scale, display, info.info.wl.surface, queue, shm);
}

#else

std::unique_ptr<Presenter> open_wayland_presenter(SDL_Window*, Scale, std::string* error) {
  *error = "built without libwayland-client";
  return nullptr;
}

#endif

}  // namespace host
