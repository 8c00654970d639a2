// What the desktop program gives a conversion run: the overwrite question is the overwrite
// dialog, and the window repaints between files and volumes. Messages go to the program's
// log target.
#pragma once

#include "run/RunContext.h"

namespace zel {

class DesktopContext : public RunContext {
 public:
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  void Yield() override;
};

}  // namespace zel
