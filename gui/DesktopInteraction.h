// The desktop program's answers to the core: the window repaints between files and volumes,
// and the overwrite question is the overwrite dialog.
#pragma once

#include "series/UserInteraction.h"

namespace zel {

class DesktopInteraction : public UserInteraction {
 public:
  void Yield() override;
  int AskOverwrite(const std::string& path) override;
};

}  // namespace zel
