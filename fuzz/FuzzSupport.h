// What the fuzz targets share: one-time set-up of the toolkit, a scratch folder of their own
// on a memory file system, and the names every reader question uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// Initialises wxWidgets' base library once, sends every log message to a sink that formats
// it and throws it away, and registers the built-in output formats.
void InitOnce();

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
