/*
 * Holds the fixed table of transfer syntaxes and looks entries up by UID. A lookup first cuts the
 * padding off the UID, then walks the table from the top until one matches. Callers get pointers
 * or references into the table itself, so they stay valid for the whole run and must not be freed.
 * The decoder column holds functions, and none of them is called here; a caller has to test for
 * null before calling one.
 */
#include "dicom/TransferSyntax.h"

#include "dicom/codecs/Decoders.h"

namespace zel {
namespace {

// uid, name, explicit VR, big endian, deflated, encapsulated, lossy, decoder.
const TransferSyntax kSyntaxes[] = {
    {"1.2.840.10008.1.2", "Implicit VR Little Endian", false, false, false, false, false, nullptr},
    {"1.2.840.10008.1.2.1", "Explicit VR Little Endian", true, false, false, false, false, nullptr},
    {"1.2.840.10008.1.2.1.99", "Deflated Explicit VR Little Endian", true, false, true, false, false, nullptr},
    {"1.2.840.10008.1.2.2", "Explicit VR Big Endian", true, true, false, false, false, nullptr},
    {"1.2.840.10008.1.2.4.50", "JPEG Baseline (Process 1)", true, false, false, true, true, JpegDecoder},
    {"1.2.840.10008.1.2.4.51", "JPEG Extended (Process 2 & 4)", true, false, false, true, true, JpegDecoder},
    {"1.2.840.10008.1.2.4.57", "JPEG Lossless, Non-Hierarchical (Process 14)", true, false, false, true, false,
     JpegDecoder},
    {"1.2.840.10008.1.2.4.70",
     "JPEG Lossless, Non-Hierarchical, First-Order Prediction (Process 14 [Selection Value 1])", true, false, false,
     true, false, JpegDecoder},
    {"1.2.840.10008.1.2.4.80", "JPEG-LS Lossless Image Compression", true, false, false, true, false, JpegLsDecoder},
    {"1.2.840.10008.1.2.4.81", "JPEG-LS Lossy (Near-Lossless) Image Compression", true, false, false, true, true,
     JpegLsDecoder},
    {"1.2.840.10008.1.2.4.90", "JPEG 2000 Image Compression (Lossless Only)", true, false, false, true, false,
     Jpeg2000Decoder},
    {"1.2.840.10008.1.2.4.91", "JPEG 2000 Image Compression", true, false, false, true, true, Jpeg2000Decoder},
    {"1.2.840.10008.1.2.5", "RLE Lossless", true, false, false, true, false, RleDecoder},
    // Known and read, but no decoder here gives their pixels.
    {"1.2.840.10008.1.2.4.100", "MPEG2 Main Profile / Main Level", true, false, false, true, true, nullptr},
    {"1.2.840.10008.1.2.4.101", "MPEG2 Main Profile / High Level", true, false, false, true, true, nullptr},
    {"1.2.840.10008.1.2.4.102", "MPEG-4 AVC/H.264 High Profile / Level 4.1", true, false, false, true, true, nullptr},
    {"1.2.840.10008.1.2.4.103", "MPEG-4 AVC/H.264 BD-compatible High Profile / Level 4.1", true, false, false, true,
     true, nullptr},
    {"1.2.840.10008.1.2.4.107", "HEVC/H.265 Main Profile / Level 5.1", true, false, false, true, true, nullptr},
    {"1.2.840.10008.1.2.4.108", "HEVC/H.265 Main 10 Profile / Level 5.1", true, false, false, true, true, nullptr},
    {"1.2.840.10008.1.2.4.201", "High-Throughput JPEG 2000 Image Compression (Lossless Only)", true, false, false,
     true, false, nullptr},
    {"1.2.840.10008.1.2.4.202", "High-Throughput JPEG 2000 with RPCL Options Image Compression (Lossless Only)", true,
     false, false, true, false, nullptr},
    {"1.2.840.10008.1.2.4.203", "High-Throughput JPEG 2000 Image Compression", true, false, false, true, true,
     nullptr},
};

}  // namespace

// Returns nullptr for an empty or unlisted UID, so the result must be tested before use.
const TransferSyntax* FindTransferSyntax(const std::string& uid) {
  // Without a NUL, find gives npos and the whole text is kept. The cut comes before the spaces are
  // trimmed, so blanks in front of a NUL go too.
  std::string key = uid.substr(0, uid.find('\0'));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  for (const TransferSyntax& syntax : kSyntaxes) {
    // The whole text has to match: "1.2.840.10008.1.2" is also the beginning of every other UID in
    // the table, so comparing prefixes would pick the first entry for all of them.
    if (key == syntax.uid) return &syntax;
  }
  return nullptr;
}

// Relies on the table's order: Explicit VR Little Endian has to stay the second entry.
const TransferSyntax& ExplicitLittleEndian() { return kSyntaxes[1]; }

}  // namespace zel
