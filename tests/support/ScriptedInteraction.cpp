/*
 * Installs itself as the program-wide answerer on construction, then serves queued answers until
 * the fallback takes over.
 */
#include "ScriptedInteraction.h"

namespace testsupport {

ScriptedInteraction::ScriptedInteraction(std::vector<int> script, int otherwise)
    : answers(script.begin(), script.end()), otherwise(otherwise) {
  zel::SetUserInteraction(this);
}

// Clears the registration without restoring an earlier one, so lifetimes must not overlap.
ScriptedInteraction::~ScriptedInteraction() { zel::SetUserInteraction(nullptr); }

int ScriptedInteraction::AskOverwrite(const std::string& path) {
  asked.push_back(path);
  if (answers.empty()) return otherwise;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace testsupport
