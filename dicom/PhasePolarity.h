// Which way a file's image was phase encoded, where the scanner says it reverses the phase
// encoding from one volume to the next within a series. GE's "epi_pepolar" sequences (the
// pulse sequence name (0019,109C)) with user data 12 (0019,10B3) = 2 acquire every other
// volume with reversed phase encoding and store those with their rows reversed: the volumes of
// odd temporal position (1, 3, ...) are the reversed ones. Only images phase encoded along
// their columns (IN_PLANE_PHASE_ENCODING_DIRECTION COL) are told apart.
#pragma once

#include <vector>

#include "dicom/DicomElement.h"
#include "dicom/Problem.h"

namespace zel {

struct HeaderRecord;

// The polarity of an image: 1 forward, -1 reversed, 0 where the files do not say.
enum PhasePolarity { kReversedPhase = -1, kPolarityUnstated = 0, kForwardPhase = 1 };

// The private elements above, for the walk that records a file's elements. Sorted by tag.
const std::vector<DicomElement>& PhasePolarityEntries();

// The polarity the record states (its recorded elements above, MANUFACTURER and
// TEMPORAL_POSITION_ID).
PhasePolarity ReadPhasePolarity(const HeaderRecord& record, ProblemSink& said);

}  // namespace zel
