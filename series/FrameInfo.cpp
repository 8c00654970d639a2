/*
 * Builds the multi-frame lines in two passes: the file table gives the range of frame counts and
 * tells whether a position is unstated, then the plan's volumes give the rescales. A series
 * without multi-frame files returns between the two.
 */
#include "series/FrameInfo.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "dicom/NumberText.h"
#include "series/SeriesFiles.h"
#include "series/VolumePlan.h"

namespace zel {

std::vector<std::string> FrameInfoLines(const SeriesFiles& files, const VolumePlan& plan) {
  std::vector<std::string> lines;
  size_t fewest = SIZE_MAX, most = 0;
  bool unstated = false;
  for (const auto& entry : files.files) {
    const HeaderRecord& record = files.RecordOf(entry.first);
    if (!record.IsMultiFrame()) continue;
    fewest = std::min(fewest, record.frames.size());
    most = std::max(most, record.frames.size());
    unstated |= std::any_of(record.frames.begin(), record.frames.end(),
                            [](const FrameFacts& frame) { return !frame.positionStated; });
  }
  // most stays 0 when no multi-frame file was met, so the SIZE_MAX that fewest starts from is
  // never printed.
  if (most == 0) return lines;
  lines.push_back("Frames per file: " + std::to_string(fewest) +
                  (fewest == most ? std::string() : " to " + std::to_string(most)));
  if (unstated) lines.push_back("Frame positions: not stated in the file");

  // A volume's rescale is its first slice's.
  std::vector<std::pair<float, float>> rescales;
  for (const auto& [id, volume] : plan.volumes) {
    if (volume.slices.empty()) continue;
    const PlannedSlice& first = volume.slices.front();
    const SliceFacts& facts = files.RecordOf(*first.path).Slice(first.frame);
    rescales.emplace_back(facts.rescaleSlope, facts.rescaleIntercept);
  }
  // Comparing each pair with the first is enough to find a difference. With no pairs the lambda
  // does not run, so front() is not called on an empty vector.
  const bool differ = std::any_of(rescales.begin(), rescales.end(), [&](const auto& r) { return r != rescales.front(); });
  // One differing volume gives every collected volume a line, numbered from 1.
  for (size_t k = 0; differ && k < rescales.size(); ++k)
    lines.push_back("Rescale of volume " + std::to_string(k + 1) + ": slope " + FloatToText(rescales[k].first) +
                    ", intercept " + FloatToText(rescales[k].second));
  return lines;
}

}  // namespace zel
