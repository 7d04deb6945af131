// SPDX-License-Identifier: GPL-2.0-or-later
// The game's window as the X server sees it, for scripts/bench: when its
// pictures arrive (the X DAMAGE extension), and how long after an input sent
// through the server (XTEST) the window's pixels show its effect. Times are
// this client's monotonic clock when the server's report reached it.
//
//   xwatch first CMD ARGS...           exec to the first picture that is not all black, in ms, and
//                                      how the window was read ("shm" or "socket"); CMD is then ended
//   xwatch spread WINDOW SECONDS       the periods between pictures shown: count, median, sd, least, greatest (ms);
//                                      a picture is the rectangles the server reports drawn, those less than
//                                      1 ms after the one before belonging to the same picture
//   xwatch motion WINDOW DX DY X Y W H COUNT [RRGGBB|!RRGGBB|- [LEAST MOST]]
//                                      COUNT mouse motions of (DX, DY), then (-DX, -DY), and so on, each
//                                      LEAST to MOST ms (at random; 60 to 110 unless given) after the one
//                                      before showed or was given up; for each, the ms until what the
//                                      window's area (X, Y, W, H) shows moved the motion's way: the mean
//                                      place, along the motion, of its pixels of colour RRGGBB (- or none:
//                                      of those not black); with !RRGGBB, until no pixel of that colour
//                                      is left. Prints how many showed within a second, their median, p90
//                                      and p99, then each
//
// WINDOW is the window's id (as xdotool prints it). Each line of output
// starts with the mode's name.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Watch {
  Display* display = nullptr;
  int damage_event = 0;
  Damage damage = 0;

  bool open() {
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    int error = 0;
    return XDamageQueryExtension(display, &damage_event, &error);
  }

  void watch(Window window, int level = XDamageReportNonEmpty) {
    damage = XDamageCreate(display, window, level);
    XFlush(display);
  }

  // Waits up to `timeout_ms` for the next event; true for a report of new
  // damage, which is taken so that the next picture reports again.
  bool next(double timeout_ms, XEvent* event) {
    const double end = now_ms() + timeout_ms;
    for (;;) {
      while (XPending(display)) {
        XNextEvent(display, event);
        if (event->type == damage_event + XDamageNotify) {
          XDamageSubtract(display, damage, None, None);
          return true;
        }
        if (event->type == CreateNotify || event->type == MapNotify) return false;
      }
      const double left = end - now_ms();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, int(std::ceil(left)));
    }
  }
};

// The image's pixels, row by row. Pixel by pixel through Xlib a whole
// window takes over 10 ms, time in which this watcher sees no damage;
// four-byte pixels are read directly.
std::vector<unsigned long> pixels_of(const XImage* image) {
  std::vector<unsigned long> pixels;
  pixels.reserve(size_t(image->width) * image->height);
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int j = 0; j < image->height; ++j) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->data) + size_t(j) * image->bytes_per_line;
    for (int i = 0; i < image->width; ++i) {
      if (!direct) {
        pixels.push_back(XGetPixel(const_cast<XImage*>(image), i, j));
        continue;
      }
      const unsigned char* p = row + 4 * size_t(i);
      pixels.push_back(p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned long>(p[3]) << 24);
    }
  }
  return pixels;
}

// The area's pixels as the server holds them; empty when it cannot be read.
// `replied_ms`, where given, is when the server's reply came in: the picture
// was there by then, whatever the reading of it costs after.
std::vector<unsigned long> area(Display* display, Window window, int x, int y, int w, int h,
                                double* replied_ms = nullptr) {
  XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
  if (replied_ms) *replied_ms = now_ms();
  if (!image) return {};
  std::vector<unsigned long> pixels = pixels_of(image);
  XDestroyImage(image);
  return pixels;
}

bool all_black(const std::vector<unsigned long>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](unsigned long p) { return (p & 0xFFFFFF) == 0; });
}

// The whole window read through memory shared with the server where it
// offers that: through the socket a 960 x 720 window takes about 5 ms on
// this machine, time the watcher would add to the figure it measures.
class WindowReader {
 public:
  explicit WindowReader(Display* display) : display_(display), shared_(XShmQueryExtension(display)) {}
  ~WindowReader() { release(); }
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;

  const char* method() const { return shared_ ? "shm" : "socket"; }

  // Made ready before the picture is due, the memory touched: reading into
  // fresh pages would add their first use to the first read.
  void prepare(const XWindowAttributes& attributes) {
    if (shared_ && fit(attributes)) std::memset(image_->data, 0, size_t(image_->bytes_per_line) * image_->height);
  }

  // The whole window's pixels, as area() reads them.
  std::vector<unsigned long> read(Window window, const XWindowAttributes& attributes, double* replied_ms) {
    if (!shared_ || !fit(attributes)) {
      return area(display_, window, 0, 0, attributes.width, attributes.height, replied_ms);
    }
    const bool read = XShmGetImage(display_, window, image_, 0, 0, AllPlanes);
    *replied_ms = now_ms();
    if (!read) return {};
    return pixels_of(image_);
  }

 private:
  // An image of the window's size and depth, made anew when either changed.
  bool fit(const XWindowAttributes& a) {
    if (image_ && image_->width == a.width && image_->height == a.height && image_->depth == a.depth) return true;
    release();
    image_ = XShmCreateImage(display_, a.visual, a.depth, ZPixmap, nullptr, &segment_, a.width, a.height);
    if (!image_) return false;
    segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return release(), false;
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    // Marked for removal at once: it goes when both sides let go of it,
    // however this watcher ends.
    const bool attached = segment_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &segment_);
    XSync(display_, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) return release(), false;
    attached_ = true;
    return true;
  }

  void release() {
    if (attached_) XShmDetach(display_, &segment_);
    if (image_ && image_->data && image_->data != reinterpret_cast<char*>(-1)) shmdt(image_->data);
    if (image_) {
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
    attached_ = false;
  }

  Display* display_;
  bool shared_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

double at(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[size_t(share * (values.size() - 1) + 0.5)];
}

int first(Watch& w, char** command) {
  XSelectInput(w.display, DefaultRootWindow(w.display), SubstructureNotifyMask);
  XSync(w.display, False);
  const double start = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  Window window = 0;
  WindowReader reader(w.display);
  XEvent event;
  while (now_ms() - start < 10000) {
    event.type = 0;
    const bool damaged = w.next(100, &event);
    if (!damaged && event.type == CreateNotify && window == 0 && event.xcreatewindow.width >= 320) {
      window = event.xcreatewindow.window;
      w.watch(window);
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(w.display, window, &attributes)) reader.prepare(attributes);
    }
    // A picture arrives by drawing, which the server reports; reading the
    // whole window at other times would only keep the server from the
    // game's requests. A quiet spell is looked at too, in case a report
    // was missed.
    const bool quiet = !damaged && event.type == 0;
    if (window == 0 || !(damaged || quiet)) continue;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(w.display, window, &attributes) || attributes.map_state != IsViewable) continue;
    double replied = 0;
    const std::vector<unsigned long> pixels = reader.read(window, attributes, &replied);
    if (!pixels.empty() && !all_black(pixels)) {
      std::printf("first %.1f %s\n", replied - start, reader.method());
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
      return 0;
    }
  }
  std::fprintf(stderr, "xwatch: no picture within 10 s\n");
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return 1;
}

// Each rectangle drawn is reported on its own, so that no report stands
// for more or less than what was drawn. Reported only when the damage went
// from none to some, and taken back with XDamageSubtract, one present's
// rectangles could be counted as two pictures: those the server drew
// before the subtract reached it, and those after. A present's rectangles
// reach the server within a tenth of a millisecond of each other, and the
// game presents at most once a refresh, so a rectangle less than kSamePictureMs
// after the one before is part of the same picture. The watcher does not
// sleep while it watches: waking from a sleep can take milliseconds here,
// and would be counted as the picture's.
constexpr double kSamePictureMs = 1.0;

int spread(Watch& w, Window window, double seconds) {
  w.watch(window, XDamageReportRawRectangles);
  std::vector<double> arrivals;
  double last = -1e9;
  XEvent event;
  const double end = now_ms() + seconds * 1000;
  while (now_ms() < end) {
    while (XPending(w.display)) {
      XNextEvent(w.display, &event);
      if (event.type != w.damage_event + XDamageNotify) continue;
      const double seen = now_ms();
      if (seen - last >= kSamePictureMs) arrivals.push_back(seen);
      last = seen;
    }
  }
  if (arrivals.size() < 3) {
    std::fprintf(stderr, "xwatch: too few pictures\n");
    return 1;
  }
  std::vector<double> periods;
  for (size_t i = 1; i < arrivals.size(); ++i) periods.push_back(arrivals[i] - arrivals[i - 1]);
  double mean = 0, sd = 0;
  for (double p : periods) mean += p;
  mean /= periods.size();
  for (double p : periods) sd += (p - mean) * (p - mean);
  sd = std::sqrt(sd / periods.size());
  std::printf("spread %zu %.4f %.4f %.4f %.4f\n", periods.size(), at(periods, 0.5), sd, at(periods, 0), at(periods, 1));
  return 0;
}

// The mean column (or row, when `vertical`) of the pixels of `colour`, or
// of all not black when it is negative; NaN when there are none.
double place(const std::vector<unsigned long>& pixels, int width, bool vertical, long colour) {
  double sum = 0;
  long count = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const unsigned long rgb = pixels[i] & 0xFFFFFF;
    if (colour < 0 ? rgb == 0 : rgb != static_cast<unsigned long>(colour)) continue;
    sum += vertical ? double(i / size_t(width)) : double(i % size_t(width));
    ++count;
  }
  return count > 0 ? sum / count : std::nan("");
}

// A motion sent at a fixed time after the one before would meet the game
// at the same point of its frame each time; random gaps meet it anywhere.
// Only a move of the picture the motion's way counts: anything else that
// changes the area (a ball passing, the menu's own redrawing) is looked
// past.
int motion(Watch& w, Window window, int dx, int dy, int x, int y, int width, int height, int count, long colour,
           bool until_gone, double least_ms, double most_ms) {
  w.watch(window);
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> gap_ms(least_ms, most_ms);
  const bool vertical = dy != 0;
  std::vector<double> latencies;
  XEvent event;
  for (int i = 0; i < count; ++i) {
    const double due = now_ms() + gap_ms(random);
    while (now_ms() < due) w.next(due - now_ms(), &event);
    const double before = place(area(w.display, window, x, y, width, height), width, vertical, colour);
    const int sign = i % 2 == 0 ? 1 : -1;
    XTestFakeRelativeMotionEvent(w.display, sign * dx, sign * dy, CurrentTime);
    XFlush(w.display);
    const double sent = now_ms();
    const int way = sign * (vertical ? (dy > 0 ? 1 : -1) : (dx > 0 ? 1 : -1));
    while (now_ms() - sent < 1000) {
      if (!w.next(1000 - (now_ms() - sent), &event)) continue;
      const double seen = now_ms();
      const double after = place(area(w.display, window, x, y, width, height), width, vertical, colour);
      const bool shown = until_gone ? !std::isnan(before) && std::isnan(after) : (after - before) * way > 0;
      if (shown) {
        latencies.push_back(seen - sent);
        break;
      }
    }
  }
  if (latencies.empty()) {
    std::fprintf(stderr, "xwatch: no motion showed within a second\n");
    return 1;
  }
  std::printf("motion %zu/%d %.2f %.2f %.2f", latencies.size(), count, at(latencies, 0.5), at(latencies, 0.9),
              at(latencies, 0.99));
  for (double l : latencies) std::printf(" %.2f", l);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Watch w;
  if (argc < 3 || !w.open()) {
    std::fprintf(stderr, "usage: xwatch first CMD... | spread WINDOW SECONDS | motion WINDOW DX DY X Y W H COUNT [[!]RRGGBB|- [LEAST MOST]]\n"
                         "(needs a display with the DAMAGE and XTEST extensions)\n");
    return 2;
  }
  const char* mode = argv[1];
  if (std::strcmp(mode, "first") == 0) return first(w, argv + 2);
  const Window window = std::strtoul(argv[2], nullptr, 0);
  if (std::strcmp(mode, "spread") == 0 && argc == 4) return spread(w, window, std::atof(argv[3]));
  if (std::strcmp(mode, "motion") == 0 && (argc == 10 || argc == 11 || argc == 13)) {
    const char* chosen = argc > 10 ? argv[10] : "-";
    const bool until_gone = chosen[0] == '!';
    const long colour = std::strcmp(chosen, "-") != 0 ? std::strtol(chosen + (until_gone ? 1 : 0), nullptr, 16) : -1;
    const double least = argc == 13 ? std::atof(argv[11]) : 60, most = argc == 13 ? std::atof(argv[12]) : 110;
    return motion(w, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                  std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]), colour, until_gone, least, most);
  }
  std::fprintf(stderr, "xwatch: unknown mode or wrong arguments\n");
  return 2;
}
