// A click with the X server's own pointer, sent from a thread of its own over a connection
// of its own: the program receives it as it receives a user's click, through whatever
// event loop its main thread runs at the time, even while that thread is deep in a handler
// of its own and yields only now and then.
#pragma once

#include <wx/gdicmn.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace guitest {

class PointerClick {
 public:
  using Clock = std::chrono::steady_clock;

  // Moves the pointer to `screen` (in screen pixels) and clicks the left button there.
  explicit PointerClick(wxPoint screen);
  // Waits for the click to be sent; the pointer then goes back to the screen's corner.
  ~PointerClick();
  PointerClick(const PointerClick&) = delete;
  PointerClick& operator=(const PointerClick&) = delete;

  // Whether the X server has taken the release of the button, and when it was sent.
  bool Released() const { return released; }
  Clock::time_point ReleasedAt() const { return releasedAt; }
  // False when no connection to the X server could be opened.
  bool Connected() const { return connected; }

 private:
  void Send(wxPoint screen);

  std::atomic<bool> released{false};
  std::atomic<bool> connected{true};
  Clock::time_point releasedAt;  // written before `released` is set
  std::thread thread;
};

}  // namespace guitest
