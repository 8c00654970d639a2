// The BIDS JSON sidecar written beside a NIfTI image: the acquisition's parameters in BIDS'
// names and units (seconds for times, degrees for angles, tesla, millimetres), each only where
// the DICOM files hold it. The fields come from a fixed list, never from the files' elements
// as such, so that no identifying element (patient, institution, physicians, accession,
// UIDs, dates) can reach the sidecar.
#pragma once

#include <string>
#include <vector>

#include "series/VolumeId.h"

namespace zel {

class SeriesHandler;

// The sidecar of the image whose first volume is `firstVolume` (an id of the handler's
// volumes): what a volume may hold on its own (ImageType, AcquisitionTime, EchoTime) from that
// volume's first slice, the rest from the series' first file. `sliceTimes` (seconds, one per
// slice in the image's slice order) becomes SliceTiming; nullptr or empty: none. `version`
// is the program's version. The text is pretty JSON, two spaces an indent, ending in a newline.
std::string MakeBidsSidecar(SeriesHandler& handler, const VolumeId& firstVolume, const std::vector<double>* sliceTimes,
                            const std::string& version);

}  // namespace zel
