#include "cli/ConsoleLog.h"

#include "cli/Console.h"

#include <string>

namespace zel {

void ConsoleLog::Show(const Problem& message) {
  // A UID padded with a NUL to even length keeps its pad in the texts made from it; the
  // line ends there, as it always did.
  const std::string text = message.text.c_str();
  if (message.Fails()) ++failures;
  if (message.kind == Problem::Kind::Status) {
    console.Status(text);
  } else {
    console.Line(text);
  }
}

void ConsoleLog::Show(const std::vector<Problem>& messages) {
  for (const Problem& message : messages) Show(message);
}

}  // namespace zel
