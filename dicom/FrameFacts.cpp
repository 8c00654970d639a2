/*
 * Works out where each frame of a multi-frame file lies and how its values are scaled.
 * ReadFrameFacts starts each frame from the file's top-level facts, lets ReadFrame overwrite them
 * with what the functional groups state, then fills in an orientation or position that is still
 * missing. FrameItems holds the lookup rule, so ReadFrame need not know which item answered. The
 * orientation has to be settled before the position, because a frame without a position is stacked
 * along the normal of its orientation.
 */
#include "dicom/FrameFacts.h"

#include <algorithm>
#include <cstdlib>

#include "dicom/DicomDictionary.h"
#include "dicom/SequenceItems.h"

namespace zel {
namespace {

// The tags of the functional groups and of the values read from them, looked up once.
struct GroupTags {
  DicomTag planePosition = Tag("PLANE_POSITION_SEQUENCE");
  DicomTag position = Tag("IMAGE_POSITION_PATIENT");
  DicomTag planeOrientation = Tag("PLANE_ORIENTATION_SEQUENCE");
  DicomTag orientation = Tag("IMAGE_ORIENTATION_PATIENT");
  DicomTag pixelMeasures = Tag("PIXEL_MEASURES_SEQUENCE");
  DicomTag pixelSpacing = Tag("PIXEL_SPACING");
  DicomTag frameContent = Tag("FRAME_CONTENT_SEQUENCE");
  DicomTag temporalIndex = Tag("TEMPORAL_POSITION_INDEX");
  DicomTag acquisitionDateTime = Tag("FRAME_ACQUISITION_DATE_TIME");
  DicomTag stackId = Tag("STACK_ID");
  DicomTag inStackPosition = Tag("IN_STACK_POSITION_NUMBER");
  DicomTag dimensionValues = Tag("DIMENSION_INDEX_VALUES");
  DicomTag dimensionPointer = Tag("DIMENSION_INDEX_POINTER");
  DicomTag valueTransformation = Tag("PIXEL_VALUE_TRANSFORMATION_SEQUENCE");
  DicomTag slope = Tag("RESCALE_SLOPE");
  DicomTag intercept = Tag("RESCALE_INTERCEPT");
  DicomTag echo = Tag("MR_ECHO_SEQUENCE");
  DicomTag echoTime = Tag("EFFECTIVE_ECHO_TIME");
  DicomTag diffusion = Tag("MR_DIFFUSION_SEQUENCE");
  DicomTag bValue = Tag("DIFFUSION_B_VALUE");
  DicomTag gradientDirection = Tag("DIFFUSION_GRADIENT_DIRECTION_SEQUENCE");
  DicomTag gradientOrientation = Tag("DIFFUSION_GRADIENT_ORIENTATION");
  DicomTag frameTypeGroup = Tag("MR_IMAGE_FRAME_TYPE_SEQUENCE");
  DicomTag frameType = Tag("FRAME_TYPE");

  static DicomTag Tag(const char* name) { return GenericDictionary().Entry(name).tag; }
};

// Built on the first call rather than at program start, so the dictionary is not asked for these
// names before then.
const GroupTags& Tags() {
  static const GroupTags tags;
  return tags;
}

// Row along +x and column along +y, for which SliceNormal gives (0, 0, 1).
const float kIdentity[6] = {1, 0, 0, 0, 1, 0};

// One frame's groups: its own per-frame item first, then the shared item.
class FrameItems {
 public:
  // Borrows both items, so they must outlive this object. Either may be null; the lookups then
  // skip it.
  FrameItems(const SequenceItem* own, const SequenceItem* shared) : own(own), shared(shared) {}

  // The value `tag` of the group `group`, where the frame's item has it, else the shared one.
  const ItemElement* Value(const DicomTag& group, const DicomTag& tag) const {
    // The fallback goes value by value, not group by group: a frame whose own group item lacks the
    // tag still gets the shared item's value.
    for (const SequenceItem* item : {own, shared}) {
      const SequenceItem* groupItem = item ? item->FirstItem(group) : nullptr;
      const ItemElement* value = groupItem ? groupItem->Find(tag) : nullptr;
      if (value) return value;
    }
    return nullptr;
  }
  // The same for a value one sequence further down (group > inner > tag).
  const ItemElement* Nested(const DicomTag& group, const DicomTag& inner, const DicomTag& tag) const {
    for (const SequenceItem* item : {own, shared}) {
      const SequenceItem* groupItem = item ? item->FirstItem(group) : nullptr;
      const SequenceItem* innerItem = groupItem ? groupItem->FirstItem(inner) : nullptr;
      const ItemElement* value = innerItem ? innerItem->Find(tag) : nullptr;
      if (value) return value;
    }
    return nullptr;
  }

 private:
  const SequenceItem* own;
  const SequenceItem* shared;
};

// All `count` numbers of `element` into `out` (as floats); false, `out` unchanged, otherwise.
bool TakeNumbers(const ItemElement* element, int count, float* out) {
  // The numbers land here first, so a value with too few of them, say two of a position's three,
  // leaves the caller's earlier facts whole. Six is the size of an orientation, hence the limit on
  // `count`.
  double numbers[6];
  if (!element || count > 6 || ReadItemNumbers(*element, count, numbers) != count) return false;
  for (int k = 0; k < count; ++k) out[k] = static_cast<float>(numbers[k]);
  return true;
}

// There is no buffer in between as in TakeNumbers, so go by the result, not by `out`, to tell
// whether a number was read.
bool TakeNumber(const ItemElement* element, double& out) { return element && ReadItemNumbers(*element, 1, &out) == 1; }

// The positions in Dimension Index Values of the dimensions that separate volumes: every one
// but the position within a stack, which a pointer to In-Stack Position Number or to Image
// Position (Patient) names.
std::vector<size_t> SeparatingDimensions(const std::vector<SequenceItem>* dimensions) {
  // The indices stay in ascending order, which ReadFrame counts on when it stops early.
  std::vector<size_t> kept;
  if (!dimensions) return kept;
  const GroupTags& tags = Tags();
  for (size_t k = 0; k < dimensions->size(); ++k) {
    const ItemElement* pointer = (*dimensions)[k].Find(tags.dimensionPointer);
    if (pointer && pointer->value.size() >= 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(pointer->value.data());
      // The value is itself a tag, group before element, each two bytes little endian: 20 00 32 00
      // gives (0020,0032), Image Position (Patient), which is left out.
      const DicomTag pointed(static_cast<uint16_t>(b[0] | (b[1] << 8)), static_cast<uint16_t>(b[2] | (b[3] << 8)));
      if (pointed == tags.inStackPosition || pointed == tags.position) continue;
    }
    // A dimension without a pointer, or with one shorter than four bytes, is kept as well.
    kept.push_back(k);
  }
  return kept;
}

// `frame` comes in holding the file's facts; where the groups give no complete position,
// orientation, spacing or rescale value, those stay.
void ReadFrame(const FrameItems& items, const std::vector<size_t>& separating, FrameFacts& frame) {
  const GroupTags& tags = Tags();
  // Kept apart from positionComplete, which may already be true from the file: only a position
  // found here stops ReadFrameFacts from stacking the frame.
  frame.positionStated = TakeNumbers(items.Value(tags.planePosition, tags.position), 3, frame.position);
  if (frame.positionStated) frame.positionComplete = true;
  if (TakeNumbers(items.Value(tags.planeOrientation, tags.orientation), 6, frame.orientation))
    frame.orientationComplete = true;
  TakeNumbers(items.Value(tags.pixelMeasures, tags.pixelSpacing), 2, frame.pixelSpacing);
  TakeNumbers(items.Value(tags.valueTransformation, tags.slope), 1, &frame.rescaleSlope);
  TakeNumbers(items.Value(tags.valueTransformation, tags.intercept), 1, &frame.rescaleIntercept);

  double number = 0;
  if (TakeNumber(items.Value(tags.frameContent, tags.temporalIndex), number)) {
    frame.hasTemporalIndex = true;
    frame.temporalIndex = static_cast<int>(number);
  }
  if (const ItemElement* stack = items.Value(tags.frameContent, tags.stackId)) frame.stackId = ReadItemText(*stack);
  if (const ItemElement* when = items.Value(tags.frameContent, tags.acquisitionDateTime)) {
    // YYYYMMDDhhmmss.ffffff, perhaps with a time zone after it.
    const std::string text = ReadItemText(*when);
    // Skipping the eight date characters leaves, say, "093015.25+0100", from which strtod gives
    // 93015.25 because it stops at the sign. A text with nothing after the date leaves 0.
    if (text.size() > 8) frame.acquisitionTime = std::strtod(text.c_str() + 8, nullptr);
  }
  if (TakeNumber(items.Value(tags.frameContent, tags.inStackPosition), number))
    frame.inStackPosition = static_cast<int>(number);
  if (const ItemElement* values = items.Value(tags.frameContent, tags.dimensionValues)) {
    for (size_t k : separating) {
      // Each index takes four bytes, so dimension k ends at (k + 1) * 4: with 8 bytes stored, k =
      // 1 is read and k = 2 ends the loop. The remaining k are larger still, so none of them could
      // fit.
      if ((k + 1) * 4 > values->value.size()) break;
      double value = 0;
      // Wraps the four bytes of one index as an element with the same VR, so that ReadItemNumbers
      // decodes just that one.
      ItemElement one{values->tag, values->vr, values->value.substr(k * 4, 4), {}};
      ReadItemNumbers(one, 1, &value);
      frame.dimensionKey.push_back(static_cast<uint32_t>(value));
    }
  }
  frame.hasEchoTime = TakeNumber(items.Value(tags.echo, tags.echoTime), frame.echoTime);
  frame.hasBValue = TakeNumber(items.Value(tags.diffusion, tags.bValue), frame.bValue);
  const ItemElement* direction = items.Nested(tags.diffusion, tags.gradientDirection, tags.gradientOrientation);
  // The direct place in the diffusion group is tried only after both items lack the nested one.
  if (!direction) direction = items.Value(tags.diffusion, tags.gradientOrientation);
  frame.hasDirection = TakeNumbers(direction, 3, frame.direction);
  if (const ItemElement* type = items.Value(tags.frameTypeGroup, tags.frameType)) frame.frameType = ReadItemText(*type);
}

}  // namespace

// The result is not normalised: it has unit length only when row and column are perpendicular unit
// vectors. `normal` must not overlap `orientation`, which is still read after the first write.
void SliceNormal(const float orientation[6], float normal[3]) {
  const float* r = orientation;
  const float* c = orientation + 3;
  normal[0] = r[1] * c[2] - r[2] * c[1];
  normal[1] = r[2] * c[0] - r[0] * c[2];
  normal[2] = r[0] * c[1] - r[1] * c[0];
}

std::vector<FrameFacts> ReadFrameFacts(const FrameGroups& groups, int frames, const SliceFacts& file, float step) {
  const std::vector<size_t> separating = SeparatingDimensions(groups.dimensions);
  // A negative frame count gives an empty list.
  std::vector<FrameFacts> facts(static_cast<size_t>(std::max(frames, 0)));
  for (size_t k = 0; k < facts.size(); ++k) {
    FrameFacts& frame = facts[k];
    static_cast<SliceFacts&>(frame) = file;
    // The per-frame list may be shorter than the frame count; the frames beyond it have only the
    // shared item and the file's facts.
    const SequenceItem* own = groups.perFrame && k < groups.perFrame->size() ? &(*groups.perFrame)[k] : nullptr;
    ReadFrame(FrameItems(own, groups.shared), separating, frame);
    // Must come before the stacking below, which takes its direction from this orientation.
    if (!frame.orientationComplete) {
      std::copy(kIdentity, kIdentity + 6, frame.orientation);
      frame.orientationComplete = true;
    }
    if (frame.positionStated) continue;
    // Stacked along the normal from the file's position.
    float normal[3];
    SliceNormal(frame.orientation, normal);
    for (int i = 0; i < 3; ++i) {
      const float origin = file.positionComplete ? file.position[i] : 0.0f;
      // With the file at z = 10, a step of 2.5 and the identity orientation, frame 4 lies at z =
      // 10 + 4 * 2.5 = 20.
      frame.position[i] = origin + static_cast<float>(k) * step * normal[i];
    }
    // True for a stacked position too; positionStated is what tells the two kinds apart.
    frame.positionComplete = true;
  }
  return facts;
}

}  // namespace zel
