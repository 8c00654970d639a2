#include "output/FileWriter.h"

#include <wx/log.h>

namespace zel {

FileWriter::FileWriter(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wb")) {}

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
