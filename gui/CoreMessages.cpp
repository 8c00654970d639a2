/*
 * Sorts each problem by its kind into wxWidgets' error, warning or status log, keeping the order
 * of a list.
 */
#include "gui/CoreMessages.h"

#include <wx/log.h>

namespace zel {

void ShowMessage(const Problem& message) {
  switch (message.kind) {
    case Problem::Kind::Refusal:
    case Problem::Kind::Error:
    case Problem::Kind::Warning:
      // The text goes in as an argument, so a percent sign in it is not read as a format.
      wxLogError("%s", message.text);
      break;
    case Problem::Kind::Notice:
      wxLogWarning("%s", message.text);
      break;
    case Problem::Kind::Status:
      wxLogStatus("%s", message.text);
      break;
  }
}

void ShowMessages(const std::vector<Problem>& messages) {
  for (const Problem& message : messages) ShowMessage(message);
}

}  // namespace zel
