// What places and scales one slice of a series: a single-frame file's own facts, or one
// frame's of a multi-frame file, which the functional groups give frame by frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dicom/Problem.h"

namespace zel {

struct SequenceItem;

struct SliceFacts {
  // IMAGE_POSITION_PATIENT as three numbers (0 where one is missing); `positionComplete`
  // when all three are there. The same for IMAGE_ORIENTATION_PATIENT and PIXEL_SPACING.
  float position[3] = {0, 0, 0};
  bool positionComplete = false;
  float orientation[6] = {0, 0, 0, 0, 0, 0};
  bool orientationComplete = false;
  float pixelSpacing[2] = {0, 0};
  // RESCALE_SLOPE and RESCALE_INTERCEPT: 1 and 0 when absent or no number, 0 when empty.
  float rescaleSlope = 1;
  float rescaleIntercept = 0;
};

struct FrameFacts : SliceFacts {
  // The position came from a functional group, not from the file's stacking rule.
  bool positionStated = false;
  float sliceThickness = 0;
  int temporalIndex = 0;  // Temporal Position Index; 0 when absent
  bool hasTemporalIndex = false;
  std::string stackId;
  int inStackPosition = 0;
  // Dimension Index Values of the dimensions that tell volumes apart (all but the position
  // within a stack).
  std::vector<uint32_t> dimensionKey;
  double echoTime = 0;  // Effective Echo Time (ms)
  bool hasEchoTime = false;
  double bValue = 0;
  bool hasBValue = false;
  float direction[3] = {0, 0, 0};
  bool hasDirection = false;
  std::string frameType;  // Frame Type, its values joined with "\"
  // The time of day of Frame Acquisition DateTime as hhmmss.ffffff; 0 when absent.
  double acquisitionTime = 0;
};

// cross(row, column) of the six direction cosines.
void SliceNormal(const float orientation[6], float normal[3]);

// The functional groups and dimensions of a multi-frame file as the reader found them.
struct FrameGroups {
  const SequenceItem* shared = nullptr;          // the Shared Functional Groups item
  const std::vector<SequenceItem>* perFrame = nullptr;  // the Per-frame items
  const std::vector<SequenceItem>* dimensions = nullptr;  // Dimension Index Sequence items
};

// The facts of `frames` frames: each value from the frame's own per-frame item, else from the
// shared item, else `file` (the file's top-level facts). A frame without a position in either
// group lies at the file's position (or the origin) plus its index times `step` along the
// normal of its orientation, which is the identity where none is given. The tags are looked
// up by the first call, whose `said` takes what the look-ups say.
std::vector<FrameFacts> ReadFrameFacts(const FrameGroups& groups, int frames, const SliceFacts& file, float step,
                                       ProblemSink& said);

}  // namespace zel
