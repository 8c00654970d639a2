/*
 * Buffers one file's bytes and keeps the first failure in `failure`, after which writes are
 * skipped. Close alone turns that outcome into a report to the series.
 */
#include "output/FileWriter.h"

#include <wx/log.h>

#include <cerrno>
#include <system_error>

#include "run/SeriesRun.h"

namespace zel {

namespace {

// Writers hand over one slice at a time; a large buffer turns them into few system calls.
const size_t kBufferSize = 256 * 1024;

}  // namespace

FileWriter::FileWriter(const std::string& path, SeriesRun& series)
    : path(path), series(series), file(std::fopen(path.c_str(), "wb")) {
  if (file == nullptr) {
    series.FileFailed(path, std::generic_category().message(errno));
    return;
  }
  buffer.reset(new char[kBufferSize]);
  // setvbuf has to come before any other operation on the stream.
  std::setvbuf(file, buffer.get(), _IOFBF, kBufferSize);
}

FileWriter::~FileWriter() { Close(); }

void FileWriter::Write(const void* data, size_t size) {
  if (file == nullptr || !failure.empty() || size == 0) return;
  if (std::fwrite(data, 1, size, file) != size) Fail();
}

bool FileWriter::Close() {
  // A null `file` after an earlier Close keeps the destructor from reporting twice.
  if (file == nullptr) return failure.empty();
  // fclose flushes the buffer, so a full disk may show only here.
  if (std::fclose(file) != 0 && failure.empty()) Fail();
  file = nullptr;
  if (!failure.empty()) {
    wxLogError("Cannot write file %s", path);
    series.FileFailed(path, failure);
    return false;
  }
  series.FileWritten(path);
  return true;
}

void FileWriter::Fail() {
  const int code = errno;
  failure = std::generic_category().message(code != 0 ? code : EIO);
}

}  // namespace zel
