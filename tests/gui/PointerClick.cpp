#include "PointerClick.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace guitest {
namespace {

// The pointer pauses a moment after moving and between press and release, as a hand
// would, so that the toolkit sees it enter the button first.
constexpr auto kPause = std::chrono::milliseconds(10);

}  // namespace

PointerClick::PointerClick(wxPoint screen) : thread([this, screen] { Send(screen); }) {}

PointerClick::~PointerClick() { thread.join(); }

void PointerClick::Send(wxPoint screen) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    connected = false;
    return;
  }
  XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(kPause);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(kPause);
  releasedAt = Clock::now();
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  released = true;
  // Out of the way of the next test's windows.
  std::this_thread::sleep_for(kPause);
  XTestFakeMotionEvent(display, -1, 0, 0, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
}

}  // namespace guitest
