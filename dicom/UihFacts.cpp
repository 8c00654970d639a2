/*
 * Describes four private elements as shared objects built on first use, and turns the tile
 * sequence into one position per slice through the sequence reader.
 */
#include "dicom/UihFacts.h"

#include "dicom/DicomDictionary.h"
#include "dicom/SequenceItems.h"

namespace zel {

const DicomElement& UihBValueEntry() {
  static const DicomElement entry(DicomTag(0x0065, 0x1009), "FD", "UIH_DIFFUSION_B_VALUE");
  return entry;
}

const DicomElement& UihDirectionEntry() {
  static const DicomElement entry(DicomTag(0x0065, 0x1037), "FD", "UIH_DIFFUSION_GRADIENT_DIRECTION");
  return entry;
}

const DicomElement& UihSlicesEntry() {
  static const DicomElement entry(DicomTag(0x0065, 0x1050), "DS", "UIH_MOSAIC_SLICES");
  return entry;
}

const DicomElement& UihTilesEntry() {
  static const DicomElement entry(DicomTag(0x0065, 0x1051), "SQ", "UIH_MOSAIC_TILES");
  return entry;
}

const std::vector<DicomElement>& UihEntries() {
  // A new entry must go in at its place by tag, since the list is promised sorted.
  static const std::vector<DicomElement> entries = {UihBValueEntry(), UihDirectionEntry(), UihSlicesEntry(),
                                                    UihTilesEntry()};
  return entries;
}

std::vector<std::array<float, 3>> ReadUihTilePositions(const std::string& bytes, bool explicitVr, ProblemSink& said) {
  std::vector<std::array<float, 3>> positions;
  // Without a sequence the dictionary is not asked, so nothing is said.
  if (bytes.empty()) return positions;
  bool intact = true;
  const DicomTag position = GenericDictionary().Entry("IMAGE_POSITION_PATIENT", said).tag;
  for (const SequenceItem& item : ReadSequenceItems(bytes, explicitVr, intact, said)) {
    const ItemElement* found = item.Find(position);
    double values[3] = {0, 0, 0};
    // Stops instead of skipping, so that position k still belongs to tile k: if the third of five
    // items has only two numbers, two positions come back.
    if (!found || ReadItemNumbers(*found, 3, values) < 3) break;
    positions.push_back({float(values[0]), float(values[1]), float(values[2])});
  }
  return positions;
}

}  // namespace zel
