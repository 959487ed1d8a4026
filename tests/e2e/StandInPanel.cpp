// A desktop panel as the end-to-end tests need one: a white dock window along
// the bottom of the X screen that reserves its strip (a strut), as a taskbar
// does, named "Panel". It stays until it is killed or the server goes.
//   stand_in_panel HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

void SetAtoms(Display* display, Window window, const char* property, Atom type, const long* values,
              int count) {
  XChangeProperty(display, window, XInternAtom(display, property, False), type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), count);
}

}  // namespace

int main(int argc, char** argv) {
  const int height = argc > 1 ? std::atoi(argv[1]) : 32;
  Display* display = XOpenDisplay(nullptr);
  if (!display || height <= 0) {
    std::fprintf(stderr, "stand_in_panel: no X display, or a height that is no number\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), top = DisplayHeight(display, screen) - height;
  const Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, top, width, height, 0, 0,
                                           WhitePixel(display, screen));
  XStoreName(display, panel, "Panel");
  const long dock = long(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False));
  SetAtoms(display, panel, "_NET_WM_WINDOW_TYPE", XA_ATOM, &dock, 1);
  // left, right, top, bottom, then the start and end of each strip.
  const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
  SetAtoms(display, panel, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, strut, 12);
  SetAtoms(display, panel, "_NET_WM_STRUT", XA_CARDINAL, strut, 4);
  const long allDesktops = 0xFFFFFFFF;
  SetAtoms(display, panel, "_NET_WM_DESKTOP", XA_CARDINAL, &allDesktops, 1);
  // A window manager places a window where the program asked only when told so.
  XSizeHints hints{};
  hints.flags = PPosition | USPosition | PSize | USSize;
  hints.x = 0;
  hints.y = top;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(display, panel, &hints);
  XMapWindow(display, panel);
  XFlush(display);
  for (XEvent event;;) XNextEvent(display, &event);
}
