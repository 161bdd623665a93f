/*
 * Finds and changes other programs' windows over an Xlib connection that the desktop object owns.
 * A look-up takes the window manager's list, or the root's children when that list is empty, and
 * compares titles one by one. Since a window can vanish at any moment, the look-up and each change
 * run under an ErrorsIgnored guard, whose end also pushes the buffered requests to the server.
 */
#include "morvek/shell/desktop_windows_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace morvek {

namespace {

// Errors for windows that went away between a look-up and a move are expected; the
// default handler would end the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, so the previous one is kept and put back at
// the end of the scope.
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* d) : d_(d), old_(XSetErrorHandler(IgnoreError)) {}
  ~ErrorsIgnored() {
    // Errors arrive later than the requests that cause them. Waiting for the server here brings
    // them in while IgnoreError is still installed; without it they would reach the old handler.
    XSync(d_, False);
    XSetErrorHandler(old_);
  }
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* d_;
  int (*old_)(Display*, XErrorEvent*);
};

class X11Desktop : public DesktopWindows {
 public:
  explicit X11Desktop(Display* d) : d_(d) {}
  ~X11Desktop() override { XCloseDisplay(d_); }
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  DesktopWindow Find(std::string_view title) override {
    ErrorsIgnored guard(d_);
    std::vector<Window> windows = ClientList();
    if (windows.empty()) windows = RootChildren();
    for (Window w : windows) {
      if (Title(w) == title) return w;
    }
    return 0;
  }

  void Move(DesktopWindow window, int x, int y, int width, int height) override {
    if (!window) return;
    ErrorsIgnored guard(d_);
    auto w = static_cast<Window>(window);
    // X rejects a width or height of 0 with BadValue, so both are raised to at least 1 before the
    // cast to unsigned.
    XMoveResizeWindow(d_, w, x, y, static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)));
    // Mapping an iconified window asks the window manager to restore it, hence the test first.
    if (!Iconic(w)) XMapWindow(d_, w);
  }

  void Minimize(DesktopWindow window) override {
    if (!window) return;
    ErrorsIgnored guard(d_);
    XIconifyWindow(d_, static_cast<Window>(window), DefaultScreen(d_));
  }

  // X11 desktops keep no icons of their own to line up.
  void ArrangeIcons() override {}

 private:
  Atom Intern(const char* name) { return XInternAtom(d_, name, False); }

  // A property of 32-bit items (the Xlib gives them as longs); empty when it is missing.
  std::vector<unsigned long> LongProperty(Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(d_, w, property, 0, 4096, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data) {
      // A property of another type still returns Success, with no items, but its buffer must be
      // freed all the same. Format 32 items are C longs, 8 bytes each on 64-bit Linux, so the cast
      // must not be to a 32-bit type.
      if (actual == type && format == 32) {
        auto* longs = reinterpret_cast<unsigned long*>(data);
        items.assign(longs, longs + count);
      }
      XFree(data);
    }
    return items;
  }

  std::vector<Window> ClientList() {
    std::vector<unsigned long> items =
        LongProperty(DefaultRootWindow(d_), Intern("_NET_CLIENT_LIST"), XA_WINDOW);
    return {items.begin(), items.end()};
  }

  // Windows directly under the root, as the server lists them; empty when the query fails.
  std::vector<Window> RootChildren() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &count) && children) {
      windows.assign(children, children + count);
      XFree(children);
    }
    return windows;
  }

  // The UTF-8 title wins; the older WM_NAME is read only when that one is missing, empty or of
  // another type. The length 1024 counts 4-byte units, so at most 4096 bytes are read.
  std::string Title(Window w) {
    Atom utf8 = Intern("UTF8_STRING");
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d_, w, Intern("_NET_WM_NAME"), 0, 1024, False, utf8, &actual,
                           &format, &count, &after, &data) == Success &&
        data) {
      if (actual == utf8 && format == 8) title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
      if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(d_, w, &name) && name) {
      title = name;
      XFree(name);
    }
    return title;
  }

  // A window without WM_STATE counts as not iconified, so Move maps it.
  bool Iconic(Window w) {
    Atom wm_state = Intern("WM_STATE");
    std::vector<unsigned long> state = LongProperty(w, wm_state, wm_state);
    return !state.empty() && state[0] == IconicState;
  }

  Display* d_;
};

}  // namespace

std::unique_ptr<DesktopWindows> OpenX11Desktop(const char* display_name) {
  Display* d = XOpenDisplay(display_name);
  if (!d) return nullptr;
  return std::make_unique<X11Desktop>(d);
}

}  // namespace morvek
