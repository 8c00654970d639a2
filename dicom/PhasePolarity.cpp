/*
 * Derives an image's phase polarity from its header through a chain of checks, from manufacturer
 * to temporal position, where the first one that fails ends in kPolarityUnstated. The private
 * elements it looks up come from the same table that is handed out for recording them.
 */
#include "dicom/PhasePolarity.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "dicom/HeaderRecord.h"
#include "dicom/NumberText.h"
#include "dicom/ValueText.h"

namespace zel {

namespace {

bool NamesGe(std::string manufacturer) {
  std::transform(manufacturer.begin(), manufacturer.end(), manufacturer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return manufacturer.find("GE MEDICAL") != std::string::npos;
}

}  // namespace

const std::vector<DicomElement>& PhasePolarityEntries() {
  // Order matters twice: the table is promised sorted by tag, and ReadPhasePolarity takes entry 0
  // as the sequence name and entry 1 as the user data.
  static const std::vector<DicomElement> entries = {
      DicomElement(DicomTag(0x0019, 0x109c), "LO", "GE_PULSE_SEQUENCE_NAME"),
      DicomElement(DicomTag(0x0019, 0x10b3), "DS", "GE_USER_DATA_12"),
  };
  return entries;
}

PhasePolarity ReadPhasePolarity(const HeaderRecord& record, ProblemSink& said) {
  std::string manufacturer, sequence, userData, direction;
  if (!record.Find("MANUFACTURER", manufacturer, said) || !NamesGe(manufacturer))
    return kPolarityUnstated;
  if (!record.Find(PhasePolarityEntries()[0], sequence) || sequence.find("epi_pepolar") == std::string::npos)
    return kPolarityUnstated;
  double alternate = 0;
  if (!record.Find(PhasePolarityEntries()[1], userData) || !ParseDouble(TrimSpaces(userData), alternate) ||
      alternate != 2)
    return kPolarityUnstated;
  if (!record.Find("IN_PLANE_PHASE_ENCODING_DIRECTION", direction, said) || TrimSpaces(direction) != "COL")
    return kPolarityUnstated;
  int32_t temporal = 0;
  if (!record.Find("TEMPORAL_POSITION_ID", temporal, said) || temporal < 1) return kPolarityUnstated;
  // Position 1 gives kReversedPhase and 2 kForwardPhase; without the check above, 0 would pass as
  // even.
  return temporal % 2 == 1 ? kReversedPhase : kForwardPhase;
}

}  // namespace zel
