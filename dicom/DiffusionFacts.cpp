#include "dicom/DiffusionFacts.h"

#include <cctype>
#include <cmath>

#include "dicom/CsaHeader.h"
#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/NumberText.h"
#include "dicom/ValueText.h"

namespace zel {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The numbers of a recorded element: one per value of a binary VR, or the backslash list of
// a text; false unless there are at least `count`.
bool RecordedNumbers(const HeaderRecord& record, const DicomElement& entry, size_t count, double* out) {
  const std::vector<std::string>* values = record.Values(entry);
  if (!values || values->empty()) return false;
  return ParseNumbers(values->size() == 1 ? SplitValues(values->front()) : *values, count, out);
}

bool ReadStandard(const HeaderRecord& record, DiffusionFacts& facts, ProblemSink& said) {
  facts.hasBValue = RecordedNumbers(record, GenericDictionary().Entry("DIFFUSION_B_VALUE", said), 1, &facts.bValue);
  facts.hasDirection =
      RecordedNumbers(record, GenericDictionary().Entry("DIFFUSION_GRADIENT_ORIENTATION", said), 3, facts.direction);
  return facts.hasBValue || facts.hasDirection;
}

bool ReadGe(const HeaderRecord& record, DiffusionFacts& facts) {
  const std::vector<DicomElement>& entries = GeDiffusionEntries();
  double values[1] = {0};
  facts.hasBValue = RecordedNumbers(record, entries[3], 1, values);
  // Later software adds 10^9 to the b-value.
  facts.bValue = std::fmod(values[0], 1e9);
  facts.hasDirection = true;
  for (int k = 0; k < 3 && facts.hasDirection; ++k)
    facts.hasDirection = RecordedNumbers(record, entries[k], 1, &facts.direction[k]);
  return facts.hasBValue || facts.hasDirection;
}

bool ReadSiemens(DicomFile& file, DiffusionFacts& facts) {
  std::string header;
  if (!file.GetCsaImageHeader(header)) return false;
  for (const CsaElement& element : ParseCsaHeader(header)) {
    if (element.name == "B_value") facts.hasBValue = ParseNumbers(element.values, 1, &facts.bValue);
    if (element.name == "DiffusionGradientDirection") facts.hasDirection = ParseNumbers(element.values, 3, facts.direction);
  }
  return facts.hasBValue || facts.hasDirection;
}

}  // namespace

const std::vector<DicomElement>& GeDiffusionEntries() {
  static const std::vector<DicomElement> entries = {
      DicomElement(DicomTag(0x0019, 0x10bb), "DS", "GE_DIFFUSION_DIRECTION_X"),
      DicomElement(DicomTag(0x0019, 0x10bc), "DS", "GE_DIFFUSION_DIRECTION_Y"),
      DicomElement(DicomTag(0x0019, 0x10bd), "DS", "GE_DIFFUSION_DIRECTION_Z"),
      DicomElement(DicomTag(0x0043, 0x1039), "IS", "GE_DIFFUSION_B_VALUE"),
  };
  return entries;
}

DiffusionFacts ReadDiffusionFacts(DicomFile& file, const HeaderRecord& record) {
  DiffusionFacts facts;
  ProblemSink& said = file.Problems();
  if (ReadStandard(record, facts, said)) return facts;
  facts = DiffusionFacts();
  std::string manufacturer, imageType;
  record.Find("MANUFACTURER", manufacturer, said);
  manufacturer = Upper(manufacturer);
  record.Find("IMAGE_TYPE", imageType, said);
  if (Contains(manufacturer, "SIEMENS") && Contains(imageType, "DIFFUSION")) {
    if (ReadSiemens(file, facts)) return facts;
    facts = DiffusionFacts();
  }
  if (Contains(manufacturer, "GE MEDICAL") && ReadGe(record, facts)) return facts;
  return DiffusionFacts();
}

}  // namespace zel
