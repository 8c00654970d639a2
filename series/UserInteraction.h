// The seam through which the core asks the user something or lets the window repaint.
// The desktop program installs the overwrite dialog and the toolkit's yield; the
// command-line tool and tests install their own answers. The core holds the behaviour
// of a run; an interaction only answers single questions.
#pragma once

#include <string>

namespace zel {

class UserInteraction {
 public:
  virtual ~UserInteraction() = default;
  // Called between files or volumes of long work; the desktop program repaints here.
  virtual void Yield() {}
  // "%s exists. Overwrite?": returns wxID_YES, wxID_YESTOALL, wxID_NO or wxID_CANCEL.
  // Without a front end nothing is replaced.
  virtual int AskOverwrite(const std::string& path);
};

// The interaction in force; a default one (no yield, never overwrite) until one is set.
UserInteraction& GetUserInteraction();
// Installs `interaction` (not owned); nullptr restores the default.
void SetUserInteraction(UserInteraction* interaction);

}  // namespace zel
