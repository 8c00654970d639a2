/*
 * Serves positioned reads from a file through one buffer, or from a string once UseMemory is
 * called. Reads the buffer can't satisfy come to ReadThroughBuffer, which calls Fill to reload at
 * the current position or bypasses the buffer for large requests. Seeking only changes the
 * position; the next read finds out whether the buffer still covers it.
 */
#include "dicom/DicomStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zel {
namespace {

const size_t kBufferSize = 64 * 1024;
const size_t kSecondFill = 8 * 1024;

}  // namespace

DicomStream::DicomStream(const std::string& path, size_t firstRead) {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    openFailure = std::generic_category().message(errno);
    return;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    // The text is taken before close runs, since close may change errno.
    openFailure = std::generic_category().message(errno);
  } else if (!S_ISREG(info.st_mode)) {
    openFailure = S_ISDIR(info.st_mode) ? std::generic_category().message(EISDIR) : "not a regular file";
  }
  if (!openFailure.empty()) {
    ::close(fd);
    // Makes IsOpen report false and keeps the destructor from closing the descriptor a second
    // time.
    fd = -1;
    return;
  }
  size = static_cast<uint64_t>(info.st_size);
  fileSize = size;
  modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  buffer.reset(new char[kBufferSize]);
  window = buffer.get();
  fillSize = std::min(std::max<size_t>(firstRead, 1), kBufferSize);
}

DicomStream::~DicomStream() {
  if (fd >= 0) ::close(fd);
}

void DicomStream::UseMemory(std::string content) {
  memory = std::move(content);
  // The missing buffer is what tells Fill and ReadThroughBuffer that the bytes are in memory.
  // Position and failed state carry over.
  buffer.reset();
  window = &memory[0];
  size = memory.size();
  bufferStart = 0;
  bufferLength = memory.size();
}

void DicomStream::Seek(uint64_t offset) {
  if (!Good()) return;
  position = offset;
}

void DicomStream::SeekBack(uint64_t count) {
  if (!Good()) return;
  // The position is unsigned, so subtracting more than it holds would wrap to a huge offset. It
  // stays where it was on failure.
  if (count > position) {
    failed = true;
    return;
  }
  position -= count;
}

void DicomStream::Skip(uint64_t count) {
  if (!Good()) return;
  position += count;
}

bool DicomStream::Fill() {
  // A stream in memory holds all its bytes in the buffer already.
  if (!buffer) return false;
  bufferStart = position;
  bufferLength = 0;
  while (bufferLength < fillSize) {
    // One pread may return less than asked, so the loop continues until the fill is complete, the
    // file ends or an error occurs.
    ssize_t got = ::pread(fd, buffer.get() + bufferLength, fillSize - bufferLength,
                          static_cast<off_t>(bufferStart + bufferLength));
    if (got <= 0) break;
    bufferLength += static_cast<size_t>(got);
  }
  // 4 KB, 8 KB, ... up to the whole buffer; after a small first read straight to 8 KB.
  fillSize = std::min(std::max(fillSize * 2, kSecondFill), kBufferSize);
  return bufferLength > 0;
}

size_t DicomStream::ReadThroughBuffer(void* destination, size_t count) {
  if (!Good()) return 0;
  char* out = static_cast<char*>(destination);
  size_t done = 0;
  while (done < count) {
    if (position >= size) break;
    if (position < bufferStart || position >= bufferStart + bufferLength) {
      size_t left = count - done;
      if (left >= kBufferSize && buffer) {
        // Large reads go straight into the destination.
        ssize_t got = ::pread(fd, out + done, std::min<uint64_t>(left, Remaining()),
                              static_cast<off_t>(position));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
        position += static_cast<uint64_t>(got);
        continue;
      }
      if (!Fill()) break;
    }
    size_t offset = static_cast<size_t>(position - bufferStart);
    size_t take = std::min(count - done, bufferLength - offset);
    std::memcpy(out + done, window + offset, take);
    done += take;
    position += take;
  }
  // The bytes already copied stay delivered and the position stands after them. A count of 0 never
  // fails.
  if (done < count) failed = true;
  return done;
}

}  // namespace zel
