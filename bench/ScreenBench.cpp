// The viewer as a reader meets it, timed from outside its process and side
// by side with the peers a reader would pick instead (qpdfview and zathura,
// when installed): on an X server of its own (Xvfb, 3840 x 2160) under a
// window manager (openbox), each viewer's window maximised and driven with
// XTest keys and wheel steps.
//   - zoom steps near 400 % and 1,000 % and wheel pans there, on a PDF and a
//     DjVu: the longest the window did not answer a ping (_NET_WM_PING, which
//     the window answers from its event loop) while the step was carried out,
//     and the time until the screen settled;
//   - page turns in a PDF of 1,008 pages of text: the time until the screen
//     settled, median and 90th percentile, and the viewer's RSS before and after.
// Usage: screen_bench [--quick] [--turns N] [--tree FOLIOSCOPE_TREE]...
//   --quick runs each case of the viewer alone once, on a 1280 x 1024 screen,
//   with 10 turns, and exits with 1 when a case fails (no window, or a window
//   that stops answering);
//   --tree adds the Folioscope of another build's tree, measured in turn with
//   this build's (old against new, side by side in one run).
// clang-format off
// The viewer's own zoom steps: Qt's headers come before X11's, whose macros they cannot take.
#include "viewer/DocsViewer.h"
// clang-format on

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/HandMadePdf.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// A program started with its own environment; stopped and reaped with the object.
class TProcess {
 public:
  TProcess(const std::vector<std::string>& argv, const std::string& display, const std::string& folder = "",
           int outputFd = -1) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ > 0) return;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (outputFd >= 0) dup2(outputFd, 3);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ~TProcess() {
    kill(pid_, SIGTERM);
    int status;
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

double RssMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  double kib = 0;
  while (status >> key)
    if (key == "VmRSS:") status >> kib;
  return kib / 1024;
}

// Polls condition every few milliseconds until it holds or timeoutMs pass.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto start = Clock::now();
  while (!condition()) {
    if (MsSince(start) > timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// An X server of our own with a window manager on it.
class TScreen {
 public:
  TScreen(int width, int height) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    server_ = std::make_unique<TProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24"},
        "", "", fds[1]);
    close(fds[1]);
    char number[16] = {};
    const ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + std::string(number, std::strcspn(number, "\n"));
    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) throw std::runtime_error("cannot open " + display_);
    root_ = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    // Windows come and go between a listing and a look at them.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    source_ = XCreateWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
    wm_ = std::make_unique<TProcess>(std::vector<std::string>{"openbox"}, display_);
    if (!WaitFor([&] { return Property(root_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1; }, 10000))
      throw std::runtime_error("openbox did not start");
  }
  ~TScreen() {
    wm_.reset();
    XCloseDisplay(dpy_);
  }

  const std::string& Display() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  std::vector<unsigned long> Property(Window window, const char* name, Atom type) {
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(dpy_, window, Atom_(name), 0, 4096, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
      values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data) XFree(data);
    return values;
  }

  // The managed top-level window of process pid, maximised and focused.
  std::optional<Window> WindowOf(pid_t pid, int timeoutMs) {
    std::optional<Window> found;
    WaitFor(
        [&] {
          for (const unsigned long window : Property(root_, "_NET_CLIENT_LIST", XA_WINDOW)) {
            const auto owner = Property(window, "_NET_WM_PID", XA_CARDINAL);
            if (owner.size() == 1 && pid_t(owner[0]) == pid) found = window;
          }
          return found.has_value();
        },
        timeoutMs);
    if (!found) return found;
    Message(*found, "_NET_WM_STATE",
            {1, long(Atom_("_NET_WM_STATE_MAXIMIZED_VERT")), long(Atom_("_NET_WM_STATE_MAXIMIZED_HORZ")), 1},
            true);
    Message(*found, "_NET_ACTIVE_WINDOW", {1, CurrentTime, 0}, true);
    XSync(dpy_, False);
    return found;
  }

  // keysym pressed with Control when asked, and with Shift where the layout needs it.
  void Key(KeySym sym, bool control = false) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
    const KeyCode controlCode = XKeysymToKeycode(dpy_, XK_Control_L);
    const KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
    if (control) XTestFakeKeyEvent(dpy_, controlCode, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, False, CurrentTime);
    if (control) XTestFakeKeyEvent(dpy_, controlCode, False, CurrentTime);
    XFlush(dpy_);
  }

  void Type(const std::string& text) {
    for (const char c : text) Key(c == '=' ? XK_equal : KeySym(c));
  }

  // One step of the wheel, down, with the pointer at the screen's centre.
  void Wheel() {
    XTestFakeMotionEvent(dpy_, 0, width_ / 2, height_ / 2, CurrentTime);
    XTestFakeButtonEvent(dpy_, 5, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 5, False, CurrentTime);
    XFlush(dpy_);
  }

  // How window will be asked for answers: a ping where it answers one (GTK
  // does), else a drag position over its centre (Qt answers those with a
  // status from its event loop, but not pings).
  bool Attach(Window window) {
    dnd_ = false;
    if (Ping(window, 2000)) return true;
    dnd_ = true;
    Message(window, "XdndEnter", {long(source_), 5L << 24, long(Atom_("text/plain")), 0, 0});
    return Ping(window, 2000).has_value();
  }

  // Milliseconds until window answers; nullopt after timeoutMs.
  std::optional<double> Ping(Window window, int timeoutMs) {
    const long stamp = ++pings_;
    const auto start = Clock::now();
    if (dnd_)
      Message(window, "XdndPosition",
              {long(source_), 0, long(width_ / 2) << 16 | long(height_ / 2), stamp,
               long(Atom_("XdndActionCopy"))});
    else
      Message(window, "WM_PROTOCOLS", {long(Atom_("_NET_WM_PING")), stamp, long(window)});
    const Atom answer = Atom_(dnd_ ? "XdndStatus" : "WM_PROTOCOLS");
    while (MsSince(start) < timeoutMs) {
      while (XPending(dpy_)) {
        XEvent reply;
        XNextEvent(dpy_, &reply);
        if (reply.type != ClientMessage || reply.xclient.message_type != answer) continue;
        // A status names no ping; the one position in flight is answered.
        if (dnd_ ||
            (reply.xclient.data.l[0] == long(Atom_("_NET_WM_PING")) && reply.xclient.data.l[1] == stamp))
          return MsSince(start);
      }
      pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&fd, 1, 1);
    }
    return std::nullopt;
  }

  // A fingerprint of what the screen shows: eight bands across it.
  uint64_t Picture() {
    uint64_t hash = 1469598103934665603ull;
    for (int band = 1; band <= 8; ++band) {
      XImage* image = XGetImage(dpy_, root_, 0, height_ * band / 9, unsigned(width_), 4, AllPlanes, ZPixmap);
      if (!image) continue;
      const std::size_t bytes = std::size_t(image->bytes_per_line) * 4;
      for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ uint8_t(image->data[i])) * 1099511628211ull;
      XDestroyImage(image);
    }
    return hash;
  }

 private:
  Atom Atom_(const char* name) { return XInternAtom(dpy_, name, False); }

  // A client message about window: to the window itself, or with toRoot to the
  // window manager, as the root window's requests go.
  void Message(Window window, const char* type, const std::vector<long>& data, bool toRoot = false) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Atom_(type);
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
    if (toRoot)
      XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    else
      XSendEvent(dpy_, window, False, NoEventMask, &event);
    XFlush(dpy_);
  }

  int width_, height_;
  std::unique_ptr<TProcess> server_;
  std::unique_ptr<TProcess> wm_;
  std::string display_;
  ::Display* dpy_ = nullptr;
  Window root_ = 0;
  long pings_ = 0;
  bool dnd_ = false;
  Window source_ = 0;  // ours, where drag statuses come to
};

// What one step cost: the longest unanswered ping, and when the screen
// settled (-1 when it did not change: a step into white paper).
struct TStep {
  double LongestPing = 0;
  double Settled = -1;
  bool Ok = false;  // the window answered every ping
};

// Carries out act, pinging the window all the while, until the screen has not
// changed for quietMs (at most 30 s).
TStep Measure(TScreen& screen, Window window, const std::function<void()>& act, int quietMs) {
  TStep step;
  const uint64_t before = screen.Picture();
  const auto start = Clock::now();
  act();
  uint64_t shown = before;
  double lastChange = -1;
  while (MsSince(start) < 30000) {
    const std::optional<double> ping = screen.Ping(window, 10000);
    if (!ping) return step;
    step.LongestPing = std::max(step.LongestPing, *ping);
    const uint64_t now = screen.Picture();
    if (now != shown) {
      shown = now;
      lastChange = MsSince(start);
    }
    if (lastChange >= 0 && MsSince(start) - lastChange > quietMs) break;
    // Nothing changed after ten quiet periods: the step showed nothing new.
    if (lastChange < 0 && MsSince(start) > 10 * quietMs) break;
  }
  step.Settled = lastChange;
  step.Ok = true;
  return step;
}

// How a viewer is started and driven.
struct TViewer {
  std::string Name;
  std::function<std::vector<std::string>(const std::string& file)> Command;
  std::string Folder;
  // Brings the view to zoom percent, one step short of it; then Step zooms in once.
  std::function<void(TScreen&, int percent)> ZoomTo;
  std::function<void(TScreen&)> Step;
  std::function<void(TScreen&)> NextPage;
  std::vector<std::string> Formats;
};

// Folioscope zooms by its own steps from 100 % ('/'), '+' for the next.
int FolioscopeSteps(int percent) {
  int steps = 0;
  for (int zoom = 100; ZoomInStep(zoom) <= percent; zoom = ZoomInStep(zoom)) ++steps;
  return steps;
}

// Folioscope from each tree given (this build's first), then the peers found.
std::vector<TViewer> Viewers(const std::vector<std::string>& trees, bool peers) {
  std::vector<TViewer> viewers;
  for (std::size_t i = 0; i < trees.size(); ++i)
    viewers.push_back({i == 0 ? "Folioscope" : "Folioscope" + std::to_string(i + 1),
                       [](const std::string& file) {
                         return std::vector<std::string>{"./Folioscope", file};
                       },
                       trees[i],
                       [](TScreen& screen, int percent) {
                         screen.Key(XK_slash);
                         for (int i = FolioscopeSteps(percent); i > 0; --i) screen.Key(XK_KP_Add);
                       },
                       [](TScreen& screen) { screen.Key(XK_KP_Add); },
                       [](TScreen& screen) { screen.Key(XK_Next); },
                       {"pdf", "djvu"}});
  auto installed = [peers](const char* name) {
    return peers && std::system(("command -v " + std::string(name) + " >/dev/null").c_str()) == 0;
  };
  if (installed("zathura"))
    viewers.push_back(
        {"zathura",
         [](const std::string& file) {
           return std::vector<std::string>{"zathura", file};
         },
         "",
         // "n=" sets the zoom to n %; '+' zooms in by its step of 10 %.
         [](TScreen& screen, int percent) { screen.Type(std::to_string(percent * 10 / 11) + "="); },
         [](TScreen& screen) { screen.Key(XK_plus); },
         [](TScreen& screen) { screen.Key(XK_Next); },
         {"pdf", "djvu"}});
  if (installed("qpdfview"))
    viewers.push_back({"qpdfview",
                       [](const std::string& file) {
                         return std::vector<std::string>{"qpdfview", file};
                       },
                       "",
                       // From its original size (Ctrl+0), Ctrl+Up zooms in by a tenth.
                       [](TScreen& screen, int percent) {
                         screen.Key(XK_0, true);
                         for (double zoom = 110; zoom <= percent; zoom *= 1.1) screen.Key(XK_Up, true);
                       },
                       [](TScreen& screen) { screen.Key(XK_Up, true); },
                       [](TScreen& screen) { screen.Key(XK_Next); },
                       {"pdf"}});
  return viewers;
}

// A PDF of pages pages of text in a standard font.
std::string BookPdf(int pages) {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"};
  std::string kids;
  for (int page = 0; page < pages; ++page) {
    const int pageObject = int(objects.size()) + 1;
    kids += std::to_string(pageObject) + " 0 R ";
    std::string text = "BT /F1 11 Tf 14 TL 56 780 Td\n";
    for (int line = 0; line < 48; ++line)
      text += "(Page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) +
              ": the quick brown fox jumps over the lazy dog, again and again.) '\n";
    text += "ET";
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
        "/Contents " +
        std::to_string(pageObject + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return HandMadePdf(objects);
}

struct TOptions {
  bool Quick = false;
  int Turns = 200;
  std::vector<std::string> Trees{FOLIOSCOPE_TREE};
};

bool ZoomAndPan(TScreen& screen, const TViewer& viewer, const std::string& file, const TOptions& options) {
  bool ok = true;
  for (const int percent : {400, 1000}) {
    const TProcess process(viewer.Command(file), screen.Display(), viewer.Folder);
    const std::optional<Window> window = screen.WindowOf(process.Pid(), 20000);
    if (!window || !WaitFor([&] { return screen.Attach(*window); }, 20000)) {
      std::printf("  %-10s %-5s no window\n", viewer.Name.c_str(), file.substr(file.rfind('.') + 1).c_str());
      return false;
    }
    Measure(
        screen, *window, [] {}, 1000);
    Measure(
        screen, *window, [&] { viewer.ZoomTo(screen, percent); }, 1000);
    const TStep zoom = Measure(
        screen, *window, [&] { viewer.Step(screen); }, 500);
    std::vector<double> pings, settled;
    for (int i = 0; i < (options.Quick ? 1 : 5); ++i) {
      const TStep pan = Measure(
          screen, *window, [&] { screen.Wheel(); }, 300);
      ok = ok && pan.Ok;
      pings.push_back(pan.LongestPing);
      settled.push_back(pan.Settled);
    }
    ok = ok && zoom.Ok;
    std::printf(
        "  %-10s %-5s zoom step near %4d %%: window silent %6.1f ms, settled %6.1f ms;"
        " pan: silent %6.1f ms (longest %6.1f), settled %6.1f ms; RSS %5.0f MiB\n",
        viewer.Name.c_str(), file.substr(file.rfind('.') + 1).c_str(), percent, zoom.LongestPing,
        zoom.Settled, Percentile(pings, 0.5), Percentile(pings, 1), Percentile(settled, 0.5),
        RssMiB(process.Pid()));
  }
  return ok;
}

bool PageTurns(TScreen& screen, const TViewer& viewer, const std::string& file, const TOptions& options) {
  const TProcess process(viewer.Command(file), screen.Display(), viewer.Folder);
  const std::optional<Window> window = screen.WindowOf(process.Pid(), 30000);
  if (!window || !WaitFor([&] { return screen.Attach(*window); }, 20000)) return false;
  Measure(
      screen, *window, [] {}, 1000);
  const double before = RssMiB(process.Pid());
  std::vector<double> turns;
  int unchanged = 0;
  bool ok = true;
  for (int i = 0; i < options.Turns; ++i) {
    // A reader's pace: the page shown settles before the next turn.
    const TStep turn = Measure(
        screen, *window, [&] { viewer.NextPage(screen); }, 150);
    ok = ok && turn.Ok;
    if (turn.Settled >= 0)
      turns.push_back(turn.Settled);
    else
      ++unchanged;
  }
  std::printf(
      "  %-10s page turn: median %6.1f ms, p90 %6.1f ms over %d turns (%d showed no change); RSS %5.0f -> "
      "%5.0f MiB\n",
      viewer.Name.c_str(), Percentile(turns, 0.5), Percentile(turns, 0.9), options.Turns, unchanged, before,
      RssMiB(process.Pid()));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.Quick = true;
      options.Turns = 10;
    } else if (arg == "--tree" && i + 1 < argc) {
      options.Trees.push_back(argv[++i]);
    } else if (arg == "--turns" && i + 1 < argc) {
      options.Turns = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: screen_bench [--quick] [--turns N] [--tree FOLIOSCOPE_TREE]...\n");
      return 2;
    }
  }
  try {
    const std::string folder = std::string(FOLIOSCOPE_TREE) + "/";
    const std::string book = "/tmp/screen_bench_book_" + std::to_string(getpid()) + ".pdf";
    std::ofstream(book, std::ios::binary) << BookPdf(options.Quick ? 40 : 1008);
    TScreen screen(options.Quick ? 1280 : 3840, options.Quick ? 1024 : 2160);
    std::printf("screen_bench: %d x %d Xvfb under openbox, build %s\n", screen.Width(), screen.Height(),
                BENCH_BUILD_TYPE);
    bool ok = true;
    for (std::size_t i = 0; i < options.Trees.size(); ++i)
      std::printf("  Folioscope%s: %s\n", i == 0 ? "" : std::to_string(i + 1).c_str(),
                  options.Trees[i].c_str());
    for (const TViewer& viewer : Viewers(options.Trees, !options.Quick)) {
      for (const std::string& format : viewer.Formats)
        ok = ZoomAndPan(screen, viewer, format == "pdf" ? book : folder + "sample.djvu", options) && ok;
      ok = PageTurns(screen, viewer, book, options) && ok;
    }
    std::remove(book.c_str());
    if (!ok) std::printf("screen_bench: some cases failed\n");
    return ok || !options.Quick ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screen_bench: %s\n", error.what());
    return 1;
  }
}
