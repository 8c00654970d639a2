/*
 * Builds the text in two passes: the first notes each CSA header under its element's index and may
 * blank that element's value, the second formats the list and puts the decoded lines below their
 * element.
 */
#include "dicom/HeaderText.h"

#include "dicom/CsaHeader.h"
#include "dicom/DicomFile.h"
#include "dicom/ElementListText.h"

namespace zel {
namespace {

std::string OnOneLine(std::string text) {
  for (char& c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and turn into
    // spaces.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

// A value as the element list shows text values: without the trailing spaces that pad it.
std::string CsaValue(const std::string& value) {
  std::string text = OnOneLine(value);
  // For blanks only, npos + 1 wraps to 0 and everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string CsaLine(const CsaElement& element) {
  std::string values;
  for (size_t i = 0; i < element.values.size(); ++i) values += (i ? "\\" : "") + CsaValue(element.values[i]);
  return "    CSA " + OnOneLine(element.name) + " (" + OnOneLine(element.vr) + ", " + std::to_string(element.vm) +
         "): " + values;
}

}  // namespace

std::vector<std::string> FormatHeaderText(DicomFile& file, CsaBytes csaBytes) {
  std::vector<DicomElement> elements = file.GetElementList();
  DicomTag imageTag, seriesTag;
  const bool image = file.FindCsaImageTag(imageTag);
  const bool series = file.FindCsaSeriesTag(seriesTag);
  // The raw header of each element that holds one, by position in the list.
  std::vector<std::pair<size_t, std::string>> headers;
  for (size_t i = 0; i < elements.size(); ++i) {
    const bool isImage = image && elements[i].tag == imageTag;
    const bool isSeries = series && elements[i].tag == seriesTag;
    if (!isImage && !isSeries) continue;
    std::string header;
    if (isImage ? file.GetCsaImageHeader(header) : file.GetCsaSeriesHeader(header)) headers.emplace_back(i, header);
    // Cleared even when no header was obtained, and before FormatElementList sees the value.
    if (csaBytes == CsaBytes::Decoded) elements[i].value.clear();
  }
  const std::vector<std::string> elementLines = FormatElementList(elements);
  std::vector<std::string> lines;
  auto next = headers.begin();
  for (size_t i = 0; i < elementLines.size(); ++i) {
    lines.push_back(elementLines[i]);
    // Headers were added in ascending index order, so one cursor suffices; this relies on
    // FormatElementList giving one line per element, in order.
    if (next == headers.end() || next->first != i) continue;
    for (const CsaElement& element : ParseCsaHeader(next->second)) lines.push_back(CsaLine(element));
    ++next;
  }
  return lines;
}

}  // namespace zel
