// Other programs' windows on a real X server (a private Xvfb that the test starts): found
// by title in the window manager's client list or among the root's children, moved and
// sized (0 x 0 becomes 1 x 1), shown unless minimized.
// GoogleTest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "morvek/shell/desktop_windows_x11.h"
#include "tests/support/child_process.h"

using namespace morvek;

namespace {

class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // -displayfd 1: the server says its display number on standard output once it serves.
    xvfb_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{XVFB, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                 "640x480x24"},
        1);
    ASSERT_TRUE(xvfb_->started());
    ASSERT_TRUE(xvfb_->WaitForLine("")) << "the X server did not start";
    const std::string& said = xvfb_->output();
    display_name_ = ":" + said.substr(0, said.find('\n'));
    d_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(d_, nullptr);
    desktop_ = OpenX11Desktop(display_name_.c_str());
    ASSERT_NE(desktop_, nullptr);
  }
  void TearDown() override {
    desktop_.reset();
    if (d_) XCloseDisplay(d_);
    if (xvfb_) {
      xvfb_->Signal(SIGTERM);  // its own end removes its lock file and socket
      xvfb_->Wait();
    }
  }

  Window Make(const char* title, bool mapped = true) {
    Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 10, 10, 200, 100, 0, 0, 0);
    if (title) XStoreName(d_, w, title);
    if (mapped) XMapWindow(d_, w);
    XSync(d_, False);
    return w;
  }
  void SetLongs(Window w, const char* property, Atom type, const std::vector<long>& items) {
    Atom atom = XInternAtom(d_, property, False);
    XChangeProperty(d_, w, atom, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    XSync(d_, False);
  }
  XWindowAttributes Attributes(Window w) {
    XSync(d_, False);
    XWindowAttributes a{};
    XGetWindowAttributes(d_, w, &a);
    return a;
  }

  std::unique_ptr<ChildProcess> xvfb_;
  std::string display_name_;
  Display* d_ = nullptr;
  std::unique_ptr<DesktopWindows> desktop_;
};

TEST_F(X11DesktopTest, FindsTheWindowByItsExactTitleAmongTheRootsChildren) {
  Make("Quarn 0.95.021");
  Window server = Make("Quarn 0.95.02");
  Make(nullptr);
  EXPECT_EQ(desktop_->Find("Quarn 0.95.02"), server);
  EXPECT_EQ(desktop_->Find("Quarn"), 0u);
}

TEST_F(X11DesktopTest, TheClientListComesFirstAndUtf8TitlesCount) {
  Window decoy = Make("something else");
  Window server = Make(nullptr);
  Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
  const char title[] = "Quarn 0.95.02";
  XChangeProperty(d_, server, XInternAtom(d_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), sizeof title - 1);
  SetLongs(DefaultRootWindow(d_), "_NET_CLIENT_LIST", XA_WINDOW, {long(decoy)});
  EXPECT_EQ(desktop_->Find("Quarn 0.95.02"), 0u);  // not a client of the window manager
  SetLongs(DefaultRootWindow(d_), "_NET_CLIENT_LIST", XA_WINDOW, {long(decoy), long(server)});
  EXPECT_EQ(desktop_->Find("Quarn 0.95.02"), server);
}

TEST_F(X11DesktopTest, MoveSizesAndShowsButLeavesAMinimizedWindowMinimized) {
  Window hidden = Make("Quarn 0.95.02", false);
  desktop_->Move(hidden, 150, 160, 0, 0);
  XWindowAttributes a = Attributes(hidden);
  EXPECT_EQ(a.x, 150);
  EXPECT_EQ(a.y, 160);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.height, 1);
  EXPECT_EQ(a.map_state, IsViewable);

  Window iconic = Make("other", false);
  Atom wm_state = XInternAtom(d_, "WM_STATE", False);
  SetLongs(iconic, "WM_STATE", wm_state, {IconicState, None});
  desktop_->Move(iconic, 15, 405, 60, 470);
  a = Attributes(iconic);
  EXPECT_EQ(a.x, 15);
  EXPECT_EQ(a.height, 470);
  EXPECT_EQ(a.map_state, IsUnmapped);

  // A window that has gone away is no failure.
  XDestroyWindow(d_, hidden);
  XSync(d_, False);
  desktop_->Move(hidden, 1, 1, 1, 1);
  desktop_->Minimize(hidden);
  EXPECT_EQ(desktop_->Find("Quarn 0.95.02"), 0u);
}

}  // namespace
