// A DICOM file's header as text, as tessary-convert --dump prints it and the header viewer
// saves it: the element list (see FormatElementList) with each Siemens CSA header decoded
// below the element that holds it, one line per CSA element:
//     CSA <name> (<VR>, <VM>): <values joined by \>
// Line breaks and other control characters in a CSA element become spaces, so that each
// stays on its line, and values lose the trailing spaces that pad them, as text values of
// the element list do.
#pragma once

#include <string>
#include <vector>

namespace zel {

class DicomFile;

// Decoded: the value cells of the elements that hold CSA headers stay empty. Raw: they
// show the header's bytes as read, as any other element's value.
enum class CsaBytes { Decoded, Raw };

std::vector<std::string> FormatHeaderText(DicomFile& file, CsaBytes csaBytes = CsaBytes::Decoded);

}  // namespace zel
