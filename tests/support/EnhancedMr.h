// Test-side builder of enhanced multi-frame MR files: all frames in one pixel data element,
// each frame's position, orientation and other facts in the per-frame functional groups
// (5200,9230), the facts every frame shares in the shared functional groups (5200,9229).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DicomWriter.h"

namespace testdicom {

const char* const kEnhancedMrStorageUid = "1.2.840.10008.5.1.4.1.1.4.1";

// One frame: what its item of the per-frame functional groups holds, and its pixels. Each
// fact is written in its functional group's sequence only when present; a group with no fact
// present is left out.
struct MrFrame {
  // Plane Position (0020,9113) > Image Position (0020,0032)
  std::array<double, 3> position{{0, 0, 0}};
  bool hasPosition = true;
  // Plane Orientation (0020,9116) > Image Orientation (0020,0037); without it, the shared one
  std::array<double, 6> orientation{{1, 0, 0, 0, 1, 0}};
  bool hasOrientation = false;
  // Frame Content (0020,9111) > Temporal Position Index (0020,9128) UL, Stack ID (0020,9056) SH,
  // In-Stack Position Number (0020,9057) UL, Dimension Index Values (0020,9157) UL; 0 or empty: absent
  int temporalIndex = 0;
  std::string stackId;
  int inStackPosition = 0;
  std::vector<uint32_t> dimensionValues;
  double echoTime = -1;   // MR Echo (0018,9114) > Effective Echo Time (0018,9082) FD; <0: absent
  // MR Image Frame Type (0018,9226) > Frame Type (0008,9007) CS, e.g. "ORIGINAL\\PRIMARY\\M\\NONE"
  std::string frameType;
  // Pixel Value Transformation (0028,9145) > Rescale Slope (0028,1053), Rescale Intercept (0028,1052) DS
  std::string rescaleSlope, rescaleIntercept;
  // MR Diffusion (0018,9117) > Diffusion b-value (0018,9087) FD (<0: absent), Diffusion Gradient
  // Direction (0018,9076) > Diffusion Gradient Orientation (0018,9089) FD x3
  double bValue = -1;
  std::array<double, 3> direction{{0, 0, 0}};
  bool hasDirection = false;
  std::vector<uint16_t> pixels;  // rows * columns samples
};

struct EnhancedMrImage {
  std::string seriesUid = "1.2.3.4.5", studyUid = "1.2.3.4", sopInstanceUid = "1.2.3.4.5.6.1";
  int instance = 1, seriesNumber = 1, acquisition = 1;
  std::string manufacturer = "Siemens Healthineers", softwareVersion = "syngo MR XA30";
  std::string imageType = "ORIGINAL\\PRIMARY\\M\\NONE", seriesDescription, patientName = "ENHANCED^TEST";
  // bitsAllocated 8 writes the samples as bytes (OB), any other as 16-bit words (OW).
  int rows = 4, columns = 4, bitsAllocated = 16, bitsStored = 12, highBit = 11, pixelRepresentation = 0;
  // Shared functional groups, each written only when non-empty (or hasSharedOrientation):
  // Pixel Measures (0028,9110) > Pixel Spacing (0028,0030), Slice Thickness (0018,0050);
  // Plane Orientation (0020,9116) > (0020,0037); MR Timing and Related Parameters (0018,9112) >
  // Repetition Time (0018,0080).
  std::string pixelSpacing = "2\\2", sliceThickness = "3", repetitionTime = "2000";
  std::array<double, 6> sharedOrientation{{1, 0, 0, 0, 1, 0}};
  bool hasSharedOrientation = true;
  // Shared Pixel Value Transformation and shared Plane Position, for files whose frames share them.
  std::string sharedRescaleSlope, sharedRescaleIntercept;
  bool hasSharedPosition = false;
  std::array<double, 3> sharedPosition{{0, 0, 0}};
  bool perFrameGroups = true;   // write the Per-frame Functional Groups Sequence at all
  int perFrameItems = -1;       // -1: one per frame; else that many (the first frames', then empty ones)
  int numberOfFrames = -1;      // -1: frames.size(); else written as given (for bad files)
  bool sharedGroups = true;     // write the Shared Functional Groups Sequence (one item) at all
  // Dimension Index Sequence (0020,9222): one item per pair of Dimension Index Pointer
  // (0020,9165) and Functional Group Pointer (0020,9167), tags as 0xGGGGEEEE; empty: none.
  std::vector<std::pair<uint32_t, uint32_t>> dimensions;
  bool undefinedLengths = true;  // sequences and items of undefined length (false: explicit lengths)
  std::vector<MrFrame> frames;
};

// SOP class Enhanced MR Image Storage, every frame's pixels in one (7FE0,0010), and none of
// the top-level position, orientation, pixel spacing or rescale elements of single-frame files.
DataSet MakeEnhancedMrImage(const EnhancedMrImage& image);

// Writes the image with the enhanced SOP class in the file meta information; returns the path.
std::string WriteEnhancedMrFile(const std::string& path, const EnhancedMrImage& image,
                                FileOptions options = {});

}  // namespace testdicom
