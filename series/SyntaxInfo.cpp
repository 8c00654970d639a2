#include "series/SyntaxInfo.h"

#include <algorithm>

#include "dicom/TransferSyntax.h"
#include "series/SeriesFiles.h"

namespace zel {
namespace {

// The name of the syntax of the first file whose values went through lossy compression;
// empty when none did.
std::string FindLossyCompression(const SeriesFiles& files) {
  for (const auto& entry : files.files) {
    const HeaderRecord& record = files.RecordOf(entry.first);
    if (record.lossy) return record.syntax->name;
  }
  return std::string();
}

const char* const kNotOriginal = "); values are not the scanner's originals";

}  // namespace

std::vector<std::string> SyntaxInfoLines(const SeriesFiles& files) {
  std::vector<const TransferSyntax*> used;
  bool plainOnly = true;
  for (const auto& entry : files.files) {
    const TransferSyntax* syntax = files.RecordOf(entry.first).syntax;
    if (std::find(used.begin(), used.end(), syntax) == used.end()) used.push_back(syntax);
    plainOnly = plainOnly && syntax->IsPlain();
  }
  std::vector<std::string> lines;
  for (const TransferSyntax* syntax : used) {
    if (!plainOnly) lines.push_back(std::string("Transfer syntax: ") + syntax->name + " (" + syntax->uid + ")");
  }
  const std::string lossy = FindLossyCompression(files);
  if (!lossy.empty()) lines.push_back("Lossy compressed (" + lossy + kNotOriginal);
  return lines;
}

std::optional<Problem> LossyWarning(const std::string& uid, const SeriesFiles& files) {
  const std::string lossy = FindLossyCompression(files);
  if (lossy.empty()) return std::nullopt;
  // The UID as far as a NUL byte, as the C string it was always shown as.
  const std::string printed = uid.c_str();
  return Problem{Problem::Kind::Warning, printed,
                 "Warning: series " + printed + ": lossy compressed (" + lossy + kNotOriginal};
}

}  // namespace zel
