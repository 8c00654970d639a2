// An answer policy for the overwrite question: answers from a script, then a fixed one;
// remembers every path it was asked about and counts the yields. Installed for the
// lifetime of the object.
#pragma once

#include <wx/defs.h>

#include <deque>
#include <string>
#include <vector>

#include "series/UserInteraction.h"

namespace testsupport {

class ScriptedInteraction : public zel::UserInteraction {
 public:
  // `script`: wxID_YES, wxID_YESTOALL, wxID_NO or wxID_CANCEL, used in order;
  // `otherwise`: the answer once the script is used up.
  explicit ScriptedInteraction(std::vector<int> script = {}, int otherwise = wxID_NO);
  ~ScriptedInteraction() override;
  ScriptedInteraction(const ScriptedInteraction&) = delete;
  ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

  void Yield() override { ++yields; }
  int AskOverwrite(const std::string& path) override;

  const std::vector<std::string>& Asked() const { return asked; }
  int Yields() const { return yields; }

 private:
  std::deque<int> answers;
  int otherwise;
  std::vector<std::string> asked;
  int yields = 0;
};

}  // namespace testsupport
