// What the desktop program gives a conversion run: the series are converted on a worker
// thread per usable core; the overwrite question is the overwrite dialog; a busy window
// shows `message` with a Cancel button for as long as the context lives, and it and the
// other windows repaint whenever the run yields. The run's messages are shown as the program
// shows the core's messages (see CoreMessages).
// Made on the main thread, after the program's other windows were disabled.
#pragma once

#include "run/RunContext.h"

class wxString;

namespace zel {

class BusyFrame;

class DesktopContext : public RunContext {
 public:
  explicit DesktopContext(const wxString& message);
  ~DesktopContext() override;
  DesktopContext(const DesktopContext&) = delete;
  DesktopContext& operator=(const DesktopContext&) = delete;

  OverwriteReply AskOverwrite(const std::string& path) override;
  void Report(const Problem& message) override;
  // True once the busy window's Cancel was pressed.
  bool IsCancelled() override;
  void Yield() override;
  unsigned Jobs() override;

 private:
  BusyFrame* busyFrame;
};

}  // namespace zel
