/*
 * Keeps one process-wide pointer to the installed interaction and falls back to a default object,
 * built on first use, while that pointer is null.
 */
#include "series/UserInteraction.h"

#include <wx/defs.h>

namespace zel {
namespace {

UserInteraction& DefaultInteraction() {
  static UserInteraction interaction;
  return interaction;
}

UserInteraction* current = nullptr;

}  // namespace

int UserInteraction::AskOverwrite(const std::string&) { return wxID_NO; }

UserInteraction& GetUserInteraction() { return current ? *current : DefaultInteraction(); }

void SetUserInteraction(UserInteraction* interaction) { current = interaction; }

}  // namespace zel
