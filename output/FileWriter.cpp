#include "output/FileWriter.h"

#include <wx/log.h>

namespace zel {

namespace {

// Writers hand over one slice at a time; a large buffer turns them into few system calls.
const size_t kBufferSize = 256 * 1024;

}  // namespace

FileWriter::FileWriter(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wb")) {
  if (file == nullptr) return;
  buffer.reset(new char[kBufferSize]);
  std::setvbuf(file, buffer.get(), _IOFBF, kBufferSize);
}

FileWriter::~FileWriter() { Close(); }

void FileWriter::Write(const void* data, size_t size) {
  if (file == nullptr || failed || size == 0) return;
  failed = std::fwrite(data, 1, size, file) != size;
}

bool FileWriter::Close() {
  if (file == nullptr) return !failed;
  failed |= std::fclose(file) != 0;
  file = nullptr;
  if (failed) wxLogError("Cannot write file %s", path);
  return !failed;
}

}  // namespace zel
