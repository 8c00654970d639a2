// The image a compressed frame's own header describes, checked against the DICOM header
// before the frame reaches a decoder. GDCM's codecs size their buffers from one header and
// fill them from the other, and assert where the two disagree, so a frame whose stream does
// not describe the declared image is refused here.
#pragma once

#include <string>

#include "dicom/PixelDecoder.h"

namespace zel {

// JPEG (`jpegLs` false) or JPEG-LS: the markers from SOI to the end of the first SOS segment
// must be whole and follow each other without stray bytes, the stream must end with EOI, and
// the frame header must give the declared rows, columns and samples, with samples as wide as
// the bits allocated. For JPEG every later marker segment must lie inside the stream too, and
// EOI come only at its end: a segment cut short keeps GDCM's JPEG decoder waiting for more
// data, never freed, and a stream without EOI keeps CharLS searching for seconds. For
// JPEG also what the IJG libraries would warn about while reading these markers (a JFIF
// version other than 1, an unknown Adobe colour transform), since GDCM aborts on such
// warnings. None when the stream fits, else why not.
DecodeFault CheckJpegStream(const FrameShape& shape, const std::string& stream, bool jpegLs);

// JPEG 2000: a codestream (SOC, SIZ), or a JP2 file whose jp2c box holds one, ending with EOC,
// whose boxes and marker segments up to the first tile's data stay inside the stream, and whose
// SIZ gives the declared rows, columns and components, none subsampled, each as wide as the bits
// allocated. None when the stream fits, else why not.
DecodeFault CheckJpeg2000Stream(const FrameShape& shape, const std::string& stream);

}  // namespace zel
