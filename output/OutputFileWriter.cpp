/*
 * Sends bytes to one binary file and keeps the first write failure, after which later writes are
 * skipped.
 */
#include "output/OutputFileWriter.h"

#include <wx/log.h>

namespace zel {

OutputFileWriter::OutputFileWriter(const std::string& path)
    : path(path), file(std::fopen(path.c_str(), "wb")) {}

OutputFileWriter::~OutputFileWriter() { Close(); }

void OutputFileWriter::Write(const void* data, size_t size) {
  if (!file || failed || size == 0) return;
  if (std::fwrite(data, 1, size, file) != size) failed = true;
}

void OutputFileWriter::WriteLittle16(const std::vector<uint16_t>& values) {
  std::vector<unsigned char> bytes(values.size() * 2);
  for (size_t i = 0; i < values.size(); ++i) {
    // The low byte goes first whatever the host's order: 0x1234 is written as 34 12.
    bytes[2 * i] = static_cast<unsigned char>(values[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(values[i] >> 8);
  }
  Write(bytes.data(), bytes.size());
}

bool OutputFileWriter::Close() {
  if (!file) return !failed;
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (std::fclose(file) != 0) failed = true;
  file = nullptr;
  if (failed) wxLogError("Cannot write file %s", path);
  return !failed;
}

}  // namespace zel
