// What the program needs to know of one DICOM file, read once when the file is added, so
// that no later question opens the file again: the values of the elements the series
// handlers, writers, naming, trees and information text ask for, the Siemens CSA facts of
// mosaics, the slice position, and where the pixel data lies. The element values are kept
// only as long as the file may answer for its series (see SeriesFiles); the rest is small.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dicom/DicomElement.h"
#include "dicom/DicomTag.h"
#include "dicom/DiffusionFacts.h"
#include "dicom/EncapsulatedPixels.h"
#include "dicom/FrameFacts.h"
#include "dicom/PhasePolarity.h"
#include "dicom/PixelData.h"
#include "dicom/PixelDecoder.h"
#include "dicom/Problem.h"
#include "dicom/TransferSyntax.h"
#include "dicom/SyngoProtocol.h"

namespace zel {

class DicomFile;

// One item of a CSA header as DicomFile::FindCsaImage gives it.
struct CsaItem {
  int found = 0;  // 1 found, -1 present without items, 0 not found
  std::string value;
};

// The element values and CSA facts of a file, which only the file that answers for its
// series keeps.
struct HeaderTexts {
  // The recorded elements the file has, by tag, with the VR they were read with.
  struct Element {
    DicomTag tag;
    std::string vr;
    std::vector<std::string> values;
  };
  std::vector<Element> elements;
  bool numarisRead = false;  // the Numaris private elements were asked for
  // syngo mosaics only.
  bool csaRead = false;
  CsaItem imagesInMosaic;     // "NumberOfImagesInMosaic"
  CsaItem acquisitionMatrix;  // "AcquisitionMatrixText"
  // "SliceNormalVector", all three items.
  bool hasSliceNormal = false;
  float sliceNormal[3] = {0, 0, 0};
  // "MosaicRefAcqTimes": when each tile was acquired (ms), in tile order.
  std::vector<double> tileTimes;
  SyngoProtocol protocol;
  // Siemens files: the CSA image items of the readout (read whether or not a mosaic).
  bool readoutRead = false;
  CsaItem phaseBandwidth;  // "BandwidthPerPixelPhaseEncode" (Hz per pixel)
  CsaItem phasePositive;   // "PhaseEncodingDirectionPositive"
};

// The file's own slice facts (SliceFacts) are, for a multi-frame file, those of its first
// frame.
struct HeaderRecord : SliceFacts {
  // The file as it was when it was read.
  uint64_t fileSize = 0;
  int64_t modified = 0;  // nanoseconds since the epoch
  const TransferSyntax* syntax = &ExplicitLittleEndian();
  uint64_t dataSetStart = 0;
  // The pixel values went through lossy compression: LOSSY_IMAGE_COMPRESSION "01", or, where
  // the element is absent, a syntax that is lossy.
  bool lossy = false;

  // The image as this file stores it; 0 for what is absent (HIGH_BIT: -1).
  int rows = 0;
  int columns = 0;
  int bitsAllocated = 0;
  int bitsStored = 0;
  int highBit = -1;
  int samplesPerPixel = 1;
  int pixelRepresentation = 0;
  int planarConfiguration = 0;
  std::string photometric;
  // For the order of files that share a position.
  int instanceNumber = 0;
  double acquisitionTime = 0;  // ACQUISITION_TIME as hhmmss.ffffff; 0 when absent
  // When GE files say the slice was acquired: TRIGGER_TIME (ms), and the RTIA timer (0021,105E)
  // (s since the start of the run); 0 when absent, as the timer is in slices it was not set for.
  double triggerTime = 0;
  double rtiaTime = 0;
  double echoTime = 0;         // ECHO_TIME (ms); 0 when absent
  // The b-value and gradient direction the file states.
  DiffusionFacts diffusion;
  // Which way the image was phase encoded, where the scanner reverses it between volumes.
  PhasePolarity phasePolarity = kPolarityUnstated;
  // A UIH mosaic: the IMAGE_POSITION_PATIENT of each tile, in tile order (see UihFacts);
  // empty for other files.
  std::vector<std::array<float, 3>> tilePositions;

  PixelDataLocation pixelData;
  // The fragments of compressed pixel data and the frames they make up.
  EncapsulatedPixels encapsulated;

  // A multi-frame file (NUMBER_OF_FRAMES above 1, or functional groups): its frames in stored
  // order, each a slice of its own; empty for a single-frame file. Never more frames than the
  // pixel data can hold, nor more than a million.
  std::vector<FrameFacts> frames;
  int numberOfFrames = 0;  // NUMBER_OF_FRAMES as stated; 0 when absent
  int perFrameItems = -1;  // items of the Per-frame Functional Groups Sequence; -1 without one

  bool IsMultiFrame() const { return !frames.empty(); }
  // The bytes of one frame: rows x columns x SAMPLES_PER_PIXEL values of BITS_ALLOCATED bits.
  uint64_t FrameBytes() const;
  // One frame's image, as a decoder is asked to give it.
  FrameShape Shape() const;
  // The facts of frame `frame`, or the file's own for -1.
  const SliceFacts& Slice(int frame) const {
    if (frame < 0) return *this;
    return frames[static_cast<size_t>(frame)];
  }

  // Shared by copies of the record; null once forgotten.
  std::shared_ptr<const HeaderTexts> texts;

  // Whether the record can answer for `entry`: a recorded element, present or not.
  bool Records(const DicomElement& entry) const;
  // The values of a recorded element; nullptr when the file does not have it.
  const std::vector<std::string>* Values(const DicomElement& entry) const;

  // As DicomFile::Find, for recorded elements; a name's look-up tells `said` what it finds
  // wrong (see DicomDictionary).
  bool Find(const DicomElement& entry, std::string& out) const;
  bool Find(const DicomElement& entry, int32_t& out) const;
  bool Find(const DicomElement& entry, float& out) const;
  bool Find(const std::string& name, std::string& out, ProblemSink& said) const;
  bool Find(const std::string& name, int32_t& out, ProblemSink& said) const;
  bool Find(const std::string& name, float& out, ProblemSink& said) const;
  // The CSA facts; nullptr when they were not read (no syngo mosaic) or are forgotten.
  const HeaderTexts* Csa() const { return texts && texts->csaRead ? texts.get() : nullptr; }

  // Drops what only the file that answers for its series needs.
  void ForgetTexts() { texts.reset(); }
};

// Reads the record of a file the reader accepted (no error bits). The CSA facts of a syngo
// mosaic mean reading its large CSA headers; with CsaFacts::Later they are left out, for a
// file that will not answer for its series, and AddCsaFacts reads them when it will. What
// their dictionary look-ups say goes into the file's problems.
enum class CsaFacts { Read, Later };
HeaderRecord ReadHeaderRecord(DicomFile& file, CsaFacts csa = CsaFacts::Read);
void AddCsaFacts(DicomFile& file, HeaderRecord& record);

}  // namespace zel
