#include "dicom/DiffusionFacts.h"

#include <cctype>
#include <cmath>

#include "dicom/CsaHeader.h"
#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"
#include "dicom/FrameFacts.h"
#include "dicom/HeaderRecord.h"
#include "dicom/NumberText.h"
#include "dicom/UihFacts.h"
#include "dicom/ValueText.h"

namespace zel {
namespace {

// Places in VendorDiffusionEntries.
const size_t kSiemensBValue = 0, kSiemensDirection = 1, kGeDirectionX = 2, kGeBValue = 5;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The numbers of a recorded element: one per value of a binary VR, or the backslash list of
// a text; false unless there are at least `count`.
bool RecordedNumbers(const HeaderRecord& record, const DicomElement& entry, size_t count, double* out) {
  const std::vector<std::string>* values = record.Values(entry);
  if (!values || values->empty()) return false;
  // A lone value may be a whole list, such as "0\1\0", and is split first; several values are
  // already separate.
  return ParseNumbers(values->size() == 1 ? SplitValues(values->front()) : *values, count, out);
}

bool ReadStandard(const HeaderRecord& record, DiffusionFacts& facts, ProblemSink& said) {
  facts.hasBValue = RecordedNumbers(record, GenericDictionary().Entry("DIFFUSION_B_VALUE", said), 1, &facts.bValue);
  facts.hasDirection =
      RecordedNumbers(record, GenericDictionary().Entry("DIFFUSION_GRADIENT_ORIENTATION", said), 3, facts.direction);
  return facts.hasBValue || facts.hasDirection;
}

// GE states the direction in the image's own axes: its components lie along the rows'
// direction reversed, the columns' direction reversed and the slice normal. Without an
// orientation to turn it by, the file states no direction.
bool ReadGe(const HeaderRecord& record, DiffusionFacts& facts) {
  const std::vector<DicomElement>& entries = VendorDiffusionEntries();
  double values[1] = {0};
  facts.hasBValue = RecordedNumbers(record, entries[kGeBValue], 1, values);
  // Later software adds 10^9 to the b-value.
  facts.bValue = std::fmod(values[0], 1e9);
  double image[3] = {0, 0, 0};
  bool hasDirection = record.orientationComplete;
  for (int k = 0; k < 3 && hasDirection; ++k)
    hasDirection = RecordedNumbers(record, entries[kGeDirectionX + size_t(k)], 1, &image[k]);
  if (hasDirection) {
    float normal[3];
    SliceNormal(record.orientation, normal);
    for (int k = 0; k < 3; ++k)
      facts.direction[k] = -image[0] * record.orientation[k] - image[1] * record.orientation[3 + k] + image[2] * normal[k];
  }
  facts.hasDirection = hasDirection;
  return facts.hasBValue || facts.hasDirection;
}

bool ReadCsa(DicomFile& file, DiffusionFacts& facts) {
  std::string header;
  if (!file.GetCsaImageHeader(header)) return false;
  for (const CsaElement& element : ParseCsaHeader(header)) {
    if (element.name == "B_value") facts.hasBValue = ParseNumbers(element.values, 1, &facts.bValue);
    if (element.name == "DiffusionGradientDirection") facts.hasDirection = ParseNumbers(element.values, 3, facts.direction);
  }
  return facts.hasBValue || facts.hasDirection;
}

bool ReadSiemensPrivate(const HeaderRecord& record, DiffusionFacts& facts) {
  const std::vector<DicomElement>& entries = VendorDiffusionEntries();
  facts.hasBValue = RecordedNumbers(record, entries[kSiemensBValue], 1, &facts.bValue);
  facts.hasDirection = RecordedNumbers(record, entries[kSiemensDirection], 3, facts.direction);
  return facts.hasBValue || facts.hasDirection;
}

// UIH states the direction in the image's own axes: along the rows' direction, the columns'
// direction and the slice normal. Without an orientation to turn it by, the file states no
// direction.
bool ReadUih(const HeaderRecord& record, DiffusionFacts& facts) {
  facts.hasBValue = RecordedNumbers(record, UihBValueEntry(), 1, &facts.bValue);
  double image[3] = {0, 0, 0};
  facts.hasDirection = record.orientationComplete && RecordedNumbers(record, UihDirectionEntry(), 3, image);
  if (facts.hasDirection) {
    float normal[3];
    SliceNormal(record.orientation, normal);
    for (int k = 0; k < 3; ++k)
      facts.direction[k] = image[0] * record.orientation[k] + image[1] * record.orientation[3 + k] + image[2] * normal[k];
  }
  return facts.hasBValue || facts.hasDirection;
}

// `found` as the later source gives it, where `facts` still lacks it.
void Complete(DiffusionFacts& facts, const DiffusionFacts& found) {
  if (!facts.hasBValue && found.hasBValue) {
    facts.hasBValue = true;
    facts.bValue = found.bValue;
  }
  if (!facts.hasDirection && found.hasDirection) {
    facts.hasDirection = true;
    for (int k = 0; k < 3; ++k) facts.direction[k] = found.direction[k];
  }
}

}  // namespace

const std::vector<DicomElement>& VendorDiffusionEntries() {
  static const std::vector<DicomElement> entries = {
      DicomElement(DicomTag(0x0019, 0x100c), "IS", "SIEMENS_DIFFUSION_B_VALUE"),
      DicomElement(DicomTag(0x0019, 0x100e), "FD", "SIEMENS_DIFFUSION_GRADIENT_DIRECTION"),
      DicomElement(DicomTag(0x0019, 0x10bb), "DS", "GE_DIFFUSION_DIRECTION_X"),
      DicomElement(DicomTag(0x0019, 0x10bc), "DS", "GE_DIFFUSION_DIRECTION_Y"),
      DicomElement(DicomTag(0x0019, 0x10bd), "DS", "GE_DIFFUSION_DIRECTION_Z"),
      DicomElement(DicomTag(0x0043, 0x1039), "IS", "GE_DIFFUSION_B_VALUE"),
  };
  return entries;
}

DiffusionFacts ReadDiffusionFacts(DicomFile& file, const HeaderRecord& record) {
  // Each source in turn, until both the b-value and the direction are known: a source that
  // gives one of them leaves the other to the sources after it.
  DiffusionFacts facts;
  ProblemSink& said = file.Problems();
  const auto take = [&](bool read, const DiffusionFacts& found) {
    if (read) Complete(facts, found);
    return facts.hasBValue && facts.hasDirection;
  };
  DiffusionFacts found;
  if (take(ReadStandard(record, found, said), found)) return facts;
  std::string manufacturer, imageType;
  record.Find("MANUFACTURER", manufacturer, said);
  manufacturer = Upper(manufacturer);
  record.Find("IMAGE_TYPE", imageType, said);
  if (Contains(manufacturer, "SIEMENS") && Contains(imageType, "DIFFUSION")) {
    found = DiffusionFacts();
    if (take(ReadCsa(file, found), found)) return facts;
    found = DiffusionFacts();
    if (take(ReadSiemensPrivate(record, found), found)) return facts;
  }
  found = DiffusionFacts();
  if (Contains(manufacturer, "GE MEDICAL")) take(ReadGe(record, found), found);
  if (Contains(manufacturer, "UIH")) take(ReadUih(record, found), found);
  return facts;
}

}  // namespace zel
