/*
 * Turns the functional groups of a multi-frame file into one FrameFacts per frame. ReadFrameFacts
 * looks up the tags, works out which dimension indices tell volumes apart, then fills each frame
 * in layers: the file's own facts first, the values from the groups over them, and computed
 * defaults for an orientation or position still lacking. FrameItems decides for each value whether
 * the frame's own item or the shared one supplies it. SliceNormal is also the source of the
 * stacking direction for frames that state no position.
 */
#include "dicom/FrameFacts.h"

#include <algorithm>
#include <cstdlib>

#include "dicom/DicomDictionary.h"
#include "dicom/SequenceItems.h"

namespace zel {
namespace {

// The tags of the functional groups and of the values read from them, looked up once, in
// this order, by the first reader, whose problems take what the look-ups say.
struct GroupTags {
  // Members are initialised in the order they are declared, whatever the order here, so the two
  // lists must stay in step for problems to be reported in the order of the look-ups.
  GroupTags(const DicomDictionary& dictionary, ProblemSink& said)
      : planePosition(dictionary.LookupTag("PLANE_POSITION_SEQUENCE", said)),
        position(dictionary.LookupTag("IMAGE_POSITION_PATIENT", said)),
        planeOrientation(dictionary.LookupTag("PLANE_ORIENTATION_SEQUENCE", said)),
        orientation(dictionary.LookupTag("IMAGE_ORIENTATION_PATIENT", said)),
        pixelMeasures(dictionary.LookupTag("PIXEL_MEASURES_SEQUENCE", said)),
        pixelSpacing(dictionary.LookupTag("PIXEL_SPACING", said)),
        frameContent(dictionary.LookupTag("FRAME_CONTENT_SEQUENCE", said)),
        temporalIndex(dictionary.LookupTag("TEMPORAL_POSITION_INDEX", said)),
        acquisitionDateTime(dictionary.LookupTag("FRAME_ACQUISITION_DATE_TIME", said)),
        stackId(dictionary.LookupTag("STACK_ID", said)),
        inStackPosition(dictionary.LookupTag("IN_STACK_POSITION_NUMBER", said)),
        dimensionValues(dictionary.LookupTag("DIMENSION_INDEX_VALUES", said)),
        dimensionPointer(dictionary.LookupTag("DIMENSION_INDEX_POINTER", said)),
        valueTransformation(dictionary.LookupTag("PIXEL_VALUE_TRANSFORMATION_SEQUENCE", said)),
        slope(dictionary.LookupTag("RESCALE_SLOPE", said)),
        intercept(dictionary.LookupTag("RESCALE_INTERCEPT", said)),
        echo(dictionary.LookupTag("MR_ECHO_SEQUENCE", said)),
        echoTime(dictionary.LookupTag("EFFECTIVE_ECHO_TIME", said)),
        diffusion(dictionary.LookupTag("MR_DIFFUSION_SEQUENCE", said)),
        bValue(dictionary.LookupTag("DIFFUSION_B_VALUE", said)),
        gradientDirection(dictionary.LookupTag("DIFFUSION_GRADIENT_DIRECTION_SEQUENCE", said)),
        gradientOrientation(dictionary.LookupTag("DIFFUSION_GRADIENT_ORIENTATION", said)),
        frameTypeGroup(dictionary.LookupTag("MR_IMAGE_FRAME_TYPE_SEQUENCE", said)),
        frameType(dictionary.LookupTag("FRAME_TYPE", said)) {}

  DicomTag planePosition;
  DicomTag position;
  DicomTag planeOrientation;
  DicomTag orientation;
  DicomTag pixelMeasures;
  DicomTag pixelSpacing;
  DicomTag frameContent;
  DicomTag temporalIndex;
  DicomTag acquisitionDateTime;
  DicomTag stackId;
  DicomTag inStackPosition;
  DicomTag dimensionValues;
  DicomTag dimensionPointer;
  DicomTag valueTransformation;
  DicomTag slope;
  DicomTag intercept;
  DicomTag echo;
  DicomTag echoTime;
  DicomTag diffusion;
  DicomTag bValue;
  DicomTag gradientDirection;
  DicomTag gradientOrientation;
  DicomTag frameTypeGroup;
  DicomTag frameType;
};

// The static is built once, even when several threads arrive together; on later calls `said` is
// not used.
const GroupTags& Tags(ProblemSink& said) {
  static const GroupTags tags(GenericDictionary(), said);
  return tags;
}

// Rows along +x and columns along +y, for which SliceNormal gives (0, 0, 1).
const float kIdentity[6] = {1, 0, 0, 0, 1, 0};

// One frame's groups: its own per-frame item first, then the shared item.
class FrameItems {
 public:
  // Either pointer may be null. The items are not copied, so they must outlive this object.
  FrameItems(const SequenceItem* own, const SequenceItem* shared) : own(own), shared(shared) {}

  // The value `tag` of the group `group`, where the frame's item has it, else the shared one.
  const ItemElement* Value(const DicomTag& group, const DicomTag& tag) const {
    // The fallback is per value, not per group: when the frame's own group exists but lacks `tag`,
    // the shared group is still asked.
    for (const SequenceItem* item : {own, shared}) {
      const SequenceItem* groupItem = item ? item->FirstItem(group) : nullptr;
      const ItemElement* value = groupItem ? groupItem->Find(tag) : nullptr;
      if (value) return value;
    }
    return nullptr;
  }
  // The same for a value one sequence further down (group > inner > tag).
  const ItemElement* Nested(const DicomTag& group, const DicomTag& inner, const DicomTag& tag) const {
    // A step missing at any level in the frame's own item sends the search to the shared item from
    // the top.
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
  // Numbers are read here first so that a short or missing value leaves `out` as it was; callers
  // rely on this to keep the file's value. The test for more than six comes before the read
  // because the buffer holds no more.
  double numbers[6];
  if (!element || count > 6 || ReadItemNumbers(*element, count, numbers) != count) return false;
  for (int k = 0; k < count; ++k) out[k] = static_cast<float>(numbers[k]);
  return true;
}

bool TakeNumber(const ItemElement* element, double& out) { return element && ReadItemNumbers(*element, 1, &out) == 1; }

// The positions in Dimension Index Values of the dimensions that separate volumes: every one
// but the position within a stack, which a pointer to In-Stack Position Number or to Image
// Position (Patient) names.
std::vector<size_t> SeparatingDimensions(const std::vector<SequenceItem>* dimensions, const GroupTags& tags) {
  // Holds indices into the original dimension list, so gaps remain: with the second of three
  // dimensions dropped, the result is {0, 2}.
  std::vector<size_t> kept;
  if (!dimensions) return kept;
  for (size_t k = 0; k < dimensions->size(); ++k) {
    const ItemElement* pointer = (*dimensions)[k].Find(tags.dimensionPointer);
    if (pointer && pointer->value.size() >= 4) {
      // The pointer is a tag stored as two little-endian 16-bit numbers, group first: bytes 20 00
      // 32 00 give (0020,0032). A dimension whose pointer is absent or shorter than four bytes
      // counts as separating.
      const auto* b = reinterpret_cast<const unsigned char*>(pointer->value.data());
      const DicomTag pointed(static_cast<uint16_t>(b[0] | (b[1] << 8)), static_cast<uint16_t>(b[2] | (b[3] << 8)));
      if (pointed == tags.inStackPosition || pointed == tags.position) continue;
    }
    kept.push_back(k);
  }
  return kept;
}

void ReadFrame(const FrameItems& items, const std::vector<size_t>& separating, const GroupTags& tags,
               FrameFacts& frame) {
  // Kept apart from positionComplete, which may already be true from the file's facts;
  // ReadFrameFacts needs to know whether this frame itself was given a position.
  frame.positionStated = TakeNumbers(items.Value(tags.planePosition, tags.position), 3, frame.position);
  if (frame.positionStated) frame.positionComplete = true;
  if (TakeNumbers(items.Value(tags.planeOrientation, tags.orientation), 6, frame.orientation))
    frame.orientationComplete = true;
  // The results are ignored on purpose of the layering: where the groups have no such value, the
  // one copied from the file stays.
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
    // Skips the eight date digits and reads the rest as one decimal number, not as seconds:
    // 142530.5+0100 gives 142530.5, since strtod stops at the sign of the time zone.
    if (text.size() > 8) frame.acquisitionTime = std::strtod(text.c_str() + 8, nullptr);
  }
  if (TakeNumber(items.Value(tags.frameContent, tags.inStackPosition), number))
    frame.inStackPosition = static_cast<int>(number);
  if (const ItemElement* values = items.Value(tags.frameContent, tags.dimensionValues)) {
    for (size_t k : separating) {
      // Each index takes four bytes, so k = 2 needs at least 12. `separating` ascends, so once one
      // index does not fit, no later one can.
      if ((k + 1) * 4 > values->value.size()) break;
      double value = 0;
      // A one-value element with the same tag and VR, so that ReadItemNumbers decodes just the
      // k-th index. Values 1, 5, 3 with separating {0, 2} give the key {1, 3}.
      ItemElement one{values->tag, values->vr, values->value.substr(k * 4, 4), {}};
      ReadItemNumbers(one, 1, &value);
      frame.dimensionKey.push_back(static_cast<uint32_t>(value));
    }
  }
  // From here the flags are assigned either way, so they tell whether the groups gave the value.
  frame.hasEchoTime = TakeNumber(items.Value(tags.echo, tags.echoTime), frame.echoTime);
  frame.hasBValue = TakeNumber(items.Value(tags.diffusion, tags.bValue), frame.bValue);
  // The direction is looked for in its own nested sequence first, then directly in the diffusion
  // group.
  const ItemElement* direction = items.Nested(tags.diffusion, tags.gradientDirection, tags.gradientOrientation);
  if (!direction) direction = items.Value(tags.diffusion, tags.gradientOrientation);
  frame.hasDirection = TakeNumbers(direction, 3, frame.direction);
  if (const ItemElement* type = items.Value(tags.frameTypeGroup, tags.frameType)) frame.frameType = ReadItemText(*type);
}

}  // namespace

// The cross product of row and column direction. It is not normalised: its length is 1 only when
// both are unit vectors at right angles. `normal` must not overlap `orientation`, which is read
// throughout.
void SliceNormal(const float orientation[6], float normal[3]) {
  const float* r = orientation;
  const float* c = orientation + 3;
  normal[0] = r[1] * c[2] - r[2] * c[1];
  normal[1] = r[2] * c[0] - r[0] * c[2];
  normal[2] = r[0] * c[1] - r[1] * c[0];
}

std::vector<FrameFacts> ReadFrameFacts(const FrameGroups& groups, int frames, const SliceFacts& file, float step,
                                       ProblemSink& said) {
  const GroupTags& tags = Tags(said);
  const std::vector<size_t> separating = SeparatingDimensions(groups.dimensions, tags);
  // A negative frame count gives an empty result.
  std::vector<FrameFacts> facts(static_cast<size_t>(std::max(frames, 0)));
  for (size_t k = 0; k < facts.size(); ++k) {
    FrameFacts& frame = facts[k];
    // Copies only the SliceFacts part, and must come before ReadFrame, which would otherwise have
    // its values overwritten.
    static_cast<SliceFacts&>(frame) = file;
    // A frame beyond the end of the per-frame list has no item of its own and takes what the
    // shared item states.
    const SequenceItem* own = groups.perFrame && k < groups.perFrame->size() ? &(*groups.perFrame)[k] : nullptr;
    ReadFrame(FrameItems(own, groups.shared), separating, tags, frame);
    // Must precede the stacking below, which takes its normal from this orientation.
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
      // Frame 0 lies at the origin. With the identity orientation, a file position of (0, 0, 10)
      // and a step of 2.5, frame 3 lies at z = 10 + 3 * 2.5 = 17.5.
      frame.position[i] = origin + static_cast<float>(k) * step * normal[i];
    }
    frame.positionComplete = true;
  }
  return facts;
}

}  // namespace zel
