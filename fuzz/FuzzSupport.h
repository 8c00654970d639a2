// What the fuzz targets share: one-time set-up, a sink for what the core says, a scratch
// folder of their own on a memory file system, and the names every reader question uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dicom/Problem.h"
#include "run/RunContext.h"

namespace fuzz {

// Registers the built-in output formats once.
void InitOnce();

// Takes every problem, reads its text and throws it away.
class Discard : public zel::ProblemSink {
 public:
  void Say(zel::Problem problem) override;
};
// A run context that replaces everything ("Yes to All") and discards the run's messages.
class YesToAll : public zel::RunContext {
 public:
  zel::OverwriteReply AskOverwrite(const std::string&) override { return zel::OverwriteAnswer::YesToAll; }
  void Report(const zel::Problem& message) override { discard.Say(message); }

 private:
  Discard discard;
};

// A folder of this process, removed at exit (in /dev/shm when it exists).
const std::filesystem::path& ScratchDir();

// Writes `size` bytes to `path`, replacing it.
void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size);

// Every name the system looks up in the generic dictionary.
const std::vector<std::string>& GenericNames();
// The names it looks up in the Numaris dictionary.
const std::vector<std::string>& NumarisNames();

// The series target's input: files joined with this separator.
extern const std::string kFileSeparator;
std::vector<std::string> SplitFiles(const uint8_t* data, size_t size, size_t maxFiles);

}  // namespace fuzz
