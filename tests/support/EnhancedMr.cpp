/*
 * Builds an enhanced multi-frame MR data set in memory and passes it to the file writer. The
 * top-level elements come from the image description, one Groups object turns the shared and
 * per-frame facts into functional group items, and the frames' pixels are joined into a single
 * element at the end. Elements may be added in any order here, because a DataSet keeps itself in
 * ascending tag order. The frame count, the per-frame items and the pixels are worked out
 * separately, so a test can make them disagree.
 */
#include "EnhancedMr.h"

#include <algorithm>

namespace testdicom {
namespace {

// Builds the functional group items with one choice of lengths for every sequence in them.
class Groups {
 public:
  explicit Groups(bool undefinedLengths) : undefined(undefinedLengths) {}

  // Adds the macro sequence (group, element) holding one item to `to`; an empty item is left out.
  void Macro(DataSet& to, uint16_t group, uint16_t element, const DataSet& item) const {
    // Callers fill an item only with the facts that are present and pass it on untested; an item
    // still empty here means that the whole group is absent.
    if (!item.Elements().empty()) Sequence(to, group, element, {item});
  }
  void Sequence(DataSet& to, uint16_t group, uint16_t element, const std::vector<DataSet>& items) const {
    to.Sequence(group, element, items, undefined, undefined);
  }

  // Absence is marked differently by kind: negative for echo time and b-value, where 0 is a real
  // value, 0 for the counters, empty for texts and lists, and a flag for vectors. A default
  // MrFrame therefore gives an item with Plane Position alone.
  DataSet PerFrame(const MrFrame& frame) const {
    DataSet item;
    DataSet echo;
    if (frame.echoTime >= 0) echo.F64(0x0018, 0x9082, {frame.echoTime});
    Macro(item, 0x0018, 0x9114, echo);

    DataSet diffusion;
    if (frame.bValue >= 0) diffusion.F64(0x0018, 0x9087, {frame.bValue});
    // Tested apart from the b-value, so a direction without one still produces a diffusion group.
    // The direction sits one sequence deeper than the b-value.
    if (frame.hasDirection) {
      DataSet direction;
      direction.F64(0x0018, 0x9089, {frame.direction[0], frame.direction[1], frame.direction[2]});
      Sequence(diffusion, 0x0018, 0x9076, {direction});
    }
    Macro(item, 0x0018, 0x9117, diffusion);

    DataSet frameType;
    if (!frame.frameType.empty()) frameType.Text(0x0008, 0x9007, "CS", frame.frameType);
    Macro(item, 0x0018, 0x9226, frameType);

    DataSet content;
    if (!frame.stackId.empty()) content.Text(0x0020, 0x9056, "SH", frame.stackId);
    if (frame.inStackPosition) content.U32(0x0020, 0x9057, {static_cast<uint32_t>(frame.inStackPosition)});
    if (frame.temporalIndex) content.U32(0x0020, 0x9128, {static_cast<uint32_t>(frame.temporalIndex)});
    if (!frame.dimensionValues.empty()) content.U32(0x0020, 0x9157, frame.dimensionValues);
    Macro(item, 0x0020, 0x9111, content);

    // The flag has to decide, since Position returns a filled item even for {0, 0, 0} and Macro
    // would not drop it.
    if (frame.hasPosition) Macro(item, 0x0020, 0x9113, Position(frame.position));
    if (frame.hasOrientation) Macro(item, 0x0020, 0x9116, Orientation(frame.orientation));
    Macro(item, 0x0028, 0x9145, Rescale(frame.rescaleSlope, frame.rescaleIntercept));
    return item;
  }

  // A fact set both here and in a frame is written in both places; neither method looks at the
  // other's.
  DataSet Shared(const EnhancedMrImage& image) const {
    DataSet item;
    DataSet timing;
    if (!image.repetitionTime.empty()) timing.Text(0x0018, 0x0080, "DS", image.repetitionTime);
    Macro(item, 0x0018, 0x9112, timing);
    if (image.hasSharedPosition) Macro(item, 0x0020, 0x9113, Position(image.sharedPosition));
    if (image.hasSharedOrientation) Macro(item, 0x0020, 0x9116, Orientation(image.sharedOrientation));
    DataSet measures;
    if (!image.sliceThickness.empty()) measures.Text(0x0018, 0x0050, "DS", image.sliceThickness);
    if (!image.pixelSpacing.empty()) measures.Text(0x0028, 0x0030, "DS", image.pixelSpacing);
    Macro(item, 0x0028, 0x9110, measures);
    Macro(item, 0x0028, 0x9145, Rescale(image.sharedRescaleSlope, image.sharedRescaleIntercept));
    return item;
  }

 private:
  static DataSet Position(const std::array<double, 3>& position) {
    DataSet item;
    // {1.5, 0, -20} becomes "1.5\0\-20", with at most ten significant digits a number.
    item.Text(0x0020, 0x0032, "DS", DecimalList(position.data(), position.size()));
    return item;
  }
  static DataSet Orientation(const std::array<double, 6>& orientation) {
    DataSet item;
    item.Text(0x0020, 0x0037, "DS", DecimalList(orientation.data(), orientation.size()));
    return item;
  }
  static DataSet Rescale(const std::string& slope, const std::string& intercept) {
    DataSet item;
    // Intercept and slope are independent: either may stand alone, and with both empty Macro
    // leaves the group out.
    if (!intercept.empty()) item.Text(0x0028, 0x1052, "DS", intercept);
    if (!slope.empty()) item.Text(0x0028, 0x1053, "DS", slope);
    return item;
  }

  // Serves as both length flags of DataSet::Sequence, so sequences and their items always agree.
  bool undefined;
};

// An attribute tag as an AT value: group, then element.
std::vector<uint16_t> Tag(uint32_t tag) {
  // 0x00209057 gives {0x0020, 0x9057}. The halves stay separate 16-bit values because big endian
  // swaps an AT value half by half, not as one 32-bit number.
  return {static_cast<uint16_t>(tag >> 16), static_cast<uint16_t>(tag & 0xFFFF)};
}

}  // namespace

DataSet MakeEnhancedMrImage(const EnhancedMrImage& m) {
  DataSet d;
  // Changes only the declared count (0028,0008): two frames with numberOfFrames 5 declare 5 but
  // still carry the pixels of two.
  int frames = m.numberOfFrames < 0 ? static_cast<int>(m.frames.size()) : m.numberOfFrames;
  d.Text(0x0008, 0x0008, "CS", m.imageType)
      .Text(0x0008, 0x0016, "UI", kEnhancedMrStorageUid)
      .Text(0x0008, 0x0018, "UI", m.sopInstanceUid)
      .Text(0x0008, 0x0020, "DA", "20260101")
      .Text(0x0008, 0x0030, "TM", "120000")
      .Text(0x0008, 0x0060, "CS", "MR")
      .Text(0x0008, 0x0070, "LO", m.manufacturer)
      .Text(0x0010, 0x0010, "PN", m.patientName)
      .Text(0x0018, 0x1020, "LO", m.softwareVersion)
      .Text(0x0020, 0x000D, "UI", m.studyUid)
      .Text(0x0020, 0x000E, "UI", m.seriesUid)
      .Text(0x0020, 0x0011, "IS", std::to_string(m.seriesNumber))
      .Text(0x0020, 0x0012, "IS", std::to_string(m.acquisition))
      .Text(0x0020, 0x0013, "IS", std::to_string(m.instance))
      .U16(0x0028, 0x0002, {1})
      .Text(0x0028, 0x0004, "CS", "MONOCHROME2")
      .Text(0x0028, 0x0008, "IS", std::to_string(frames))
      .U16(0x0028, 0x0010, {static_cast<uint16_t>(m.rows)})
      .U16(0x0028, 0x0011, {static_cast<uint16_t>(m.columns)})
      .U16(0x0028, 0x0100, {static_cast<uint16_t>(m.bitsAllocated)})
      .U16(0x0028, 0x0101, {static_cast<uint16_t>(m.bitsStored)})
      .U16(0x0028, 0x0102, {static_cast<uint16_t>(m.highBit)})
      .U16(0x0028, 0x0103, {static_cast<uint16_t>(m.pixelRepresentation)});
  // Left out when empty, whereas the texts above are added even without content.
  if (!m.seriesDescription.empty()) d.Text(0x0008, 0x103E, "LO", m.seriesDescription);

  Groups groups(m.undefinedLengths);
  if (!m.dimensions.empty()) {
    std::vector<DataSet> items;
    for (const auto& [index, group] : m.dimensions) {
      DataSet item;
      item.U16(0x0020, 0x9165, Tag(index), "AT").U16(0x0020, 0x9167, Tag(group), "AT");
      items.push_back(item);
    }
    groups.Sequence(d, 0x0020, 0x9222, items);
  }
  if (m.sharedGroups) groups.Sequence(d, 0x5200, 0x9229, {groups.Shared(m)});
  if (m.perFrameGroups) {
    // With three frames, perFrameItems 5 gives three filled items and two empty ones, and 2 drops
    // the third frame's item. The std::min keeps the loop inside both vectors. A count of 0 still
    // writes the sequence, without items.
    size_t count = m.perFrameItems < 0 ? m.frames.size() : static_cast<size_t>(m.perFrameItems);
    std::vector<DataSet> items(count);
    for (size_t i = 0; i < std::min(count, m.frames.size()); ++i) items[i] = groups.PerFrame(m.frames[i]);
    groups.Sequence(d, 0x5200, 0x9230, items);
  }

  std::vector<uint16_t> samples;
  // Frames are appended in order without padding, so a frame that is not rows * columns long
  // shifts the samples of those after it.
  for (const MrFrame& frame : m.frames) {
    samples.insert(samples.end(), frame.pixels.begin(), frame.pixels.end());
  }
  if (m.bitsAllocated == 8) {
    // Each sample keeps only its low byte: 0x0123 is written as 0x23.
    d.Pixels8(std::vector<uint8_t>(samples.begin(), samples.end()));
  } else {
    d.Pixels16(samples);
  }
  return d;
}

std::string WriteEnhancedMrFile(const std::string& path, const EnhancedMrImage& image, FileOptions options) {
  // Replaces any class the caller set, so the meta group names the same SOP class as the data set.
  // The options are a copy, so the caller's stay unchanged.
  options.mediaStorageSopClass = kEnhancedMrStorageUid;
  return WriteFile(path, MakeEnhancedMrImage(image), options);
}

}  // namespace testdicom
