// A buffered, read-only byte stream over one file with the state rules of an input
// stream: a failed read leaves it failed until Clear(); seeks on a failed stream do
// nothing. Skipping may move the position past the end (the next read then fails),
// and no read ever returns more than the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zel {

class DicomStream {
 public:
  // `firstRead`: how many bytes the first read from the file takes (later ones take 8 KB,
  // then twice as many each time, up to 64 KB).
  explicit DicomStream(const std::string& path, size_t firstRead = 4 * 1024);
  ~DicomStream();
  DicomStream(const DicomStream&) = delete;
  DicomStream& operator=(const DicomStream&) = delete;

  bool IsOpen() const { return fd >= 0; }
  // Why the file could not be opened for reading, in the system's words ("Permission
  // denied"); empty when it was opened.
  const std::string& OpenFailure() const { return openFailure; }
  bool Good() const { return IsOpen() && !failed; }
  void Clear() { failed = false; }
  void SetFailed() { failed = true; }

  uint64_t Tell() const { return position; }
  uint64_t Size() const { return size; }
  // The size of the file on disk, which a stream in memory (UseMemory) may differ from.
  uint64_t FileSize() const { return fileSize; }
  // The file's modification time when it was opened, in nanoseconds since the epoch.
  int64_t ModifiedTime() const { return modified; }
  // Bytes between the position and the end of the file (0 when past it).
  uint64_t Remaining() const { return position < size ? size - position : 0; }

  // From now on the stream reads `content` instead of the file: a data set the reader has
  // inflated or turned little endian, which keeps the file's positions.
  void UseMemory(std::string content);

  void Seek(uint64_t offset);
  // Moves back; fails when that would go before the start of the file.
  void SeekBack(uint64_t count);
  void Skip(uint64_t count);

  // Reads up to `count` bytes; fewer at the end of the file, which fails the stream.
  size_t Read(void* destination, size_t count) {
    // Element headers are read a few bytes at a time: straight from the buffer when it holds them.
    if (count != 0 && Good() && position >= bufferStart && position + count <= bufferStart + bufferLength) {
      std::memcpy(destination, window + (position - bufferStart), count);
      position += count;
      return count;
    }
    return ReadThroughBuffer(destination, count);
  }
  bool ReadU16(uint16_t& value) {
    unsigned char bytes[2];
    if (Read(bytes, 2) != 2) return false;
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
  }
  bool ReadU32(uint32_t& value) {
    unsigned char bytes[4];
    if (Read(bytes, 4) != 4) return false;
    value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    return true;
  }

 private:
  size_t ReadThroughBuffer(void* destination, size_t count);
  bool Fill();

  int fd = -1;
  std::string openFailure;
  uint64_t size = 0;
  uint64_t fileSize = 0;
  int64_t modified = 0;
  uint64_t position = 0;
  bool failed = false;
  // Not zeroed; the first fills are small, as most questions need only the first elements.
  std::unique_ptr<char[]> buffer;
  // All of a stream's bytes once UseMemory gave them; `window` is what the buffer reads from.
  std::string memory;
  char* window = nullptr;
  size_t fillSize = 0;
  uint64_t bufferStart = 0;
  size_t bufferLength = 0;
};

}  // namespace zel
