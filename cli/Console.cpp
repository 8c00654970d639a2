/*
 * Keeps one progress line at the bottom of a terminal while other text is printed above it. The
 * stored text and progressShown, which says whether it is on screen now, drive this: Line erases
 * it, prints, then draws it again.
 */
#include "cli/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace zel {

Console::Console(std::FILE* stream, bool quiet)
    : stream(stream), quiet(quiet), terminal(isatty(fileno(stream)) == 1) {}

Console::~Console() { EndProgress(); }

void Console::Line(const std::string& text) {
  ClearProgress();
  std::fprintf(stream, "%s\n", text.c_str());
  DrawProgress();
  std::fflush(stream);
}

void Console::Status(const std::string& text) {
  if (!quiet) Line(text);
}

void Console::Progress(const std::string& text) {
  if (quiet) return;
  if (!terminal) {
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
    return;
  }
  progress = text;
  ClearProgress();
  DrawProgress();
  std::fflush(stream);
}

void Console::EndProgress() {
  if (progressShown) std::fputc('\n', stream);
  progressShown = false;
  // Forgetting the text keeps later calls of Line from drawing it again.
  progress.clear();
  std::fflush(stream);
}

void Console::Prompt(const std::string& text) {
  // The progress text is erased but still stored, so it returns with the next Line.
  ClearProgress();
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

void Console::ClearProgress() {
  if (!progressShown) return;
  std::fputs("\r\033[K", stream);
  progressShown = false;
}

void Console::DrawProgress() {
  if (progress.empty() || !terminal) return;
  std::fputs(FitToWidth(progress).c_str(), stream);
  progressShown = true;
}

// A progress line longer than the terminal would wrap, and "\r" could no longer erase it.
std::string Console::FitToWidth(const std::string& text) const {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return text;
  // One column stays free so the cursor does not wrap: 80 columns show 79 bytes.
  size_t width = size.ws_col - 1;
  return text.size() <= width ? text : text.substr(0, width);
}

}  // namespace zel
