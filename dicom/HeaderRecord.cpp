#include "dicom/HeaderRecord.h"

#include <algorithm>

#include "dicom/CsaHeader.h"
#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"
#include "dicom/DiffusionFacts.h"
#include "dicom/NumberText.h"
#include "dicom/SequenceItems.h"
#include "dicom/SopClass.h"
#include "dicom/SyngoVersion.h"
#include "dicom/ValueReader.h"
#include "dicom/UihFacts.h"
#include "dicom/ValueText.h"

namespace zel {
namespace {

// Every element a question about a series or a file may ask for.
const char* const kRecordedNames[] = {
    "IMAGE_TYPE", "SOP_INSTANCE", "STUDY_DATE", "SERIES_DATE", "STUDY_TIME", "SERIES_TIME",
    "MANUFACTURER", "STUDY_DESCRIPTION", "SERIES_DESCRIPTION", "MODEL_NAME", "PATIENT_NAME",
    "SEQUENCE_NAME", "SLICE_THICKNESS", "REPETITION_TIME", "ECHO_TIME", "INVERSION_TIME",
    "ACQUISITION_TIME", "NUMBER_OF_AVERAGES", "ECHO_NUMBER", "SLICE_SPACING", "SOFTWARE_VERSION", "TRIGGER_TIME",
    "FLIP_ANGLE", "STUDY_INSTANCE_UID", "SERIES_INSTANCE_UID", "STUDY_ID", "SERIES_NUMBER",
    "ACQUISITION_NUMBER", "INSTANCE_NUMBER", "IMAGE_POSITION_PATIENT", "IMAGE_ORIENTATION_PATIENT",
    "TEMPORAL_POSITION_ID", "IMAGE_ROWS", "IMAGE_COLUMNS", "PIXEL_SPACING", "BITS_ALLOCATED",
    "BITS_STORED", "HIGH_BIT", "PIXEL_REPRESENTATION", "RESCALE_INTERCEPT", "RESCALE_SLOPE", "NUMBER_OF_FRAMES",
    "SAMPLES_PER_PIXEL", "PHOTOMETRIC_INTERPRETATION", "PLANAR_CONFIGURATION", "LOSSY_IMAGE_COMPRESSION",
    // the BIDS sidecar and the diffusion table
    "MAGNETIC_FIELD_STRENGTH", "PROTOCOL_NAME", "IN_PLANE_PHASE_ENCODING_DIRECTION", "DIFFUSION_B_VALUE",
    "DIFFUSION_GRADIENT_ORIENTATION",
    // the tiles of a UIH mosaic
    "ACQUISITION_MATRIX",
    // the NIfTI writer's refusal of a tilted stack
    "GANTRY_DETECTOR_TILT",
};

// Far more frames than any scanner writes into one file.
const uint64_t kMostFrames = uint64_t(1) << 20;

// The elements that place the frames of a multi-frame file: its sequences, and where the
// frames of compressed pixel data lie. Read for their facts, not kept.
const char* const kFrameElementNames[] = {"DIMENSION_INDEX_SEQUENCE", "SHARED_FUNCTIONAL_GROUPS_SEQUENCE",
                                          "PER_FRAME_FUNCTIONAL_GROUPS_SEQUENCE", "EXTENDED_OFFSET_TABLE"};

// Where a multi-frame file gives no value of its own at the top level, its first frame's
// functional groups answer for it: group and element of each such value.
const struct {
  // Each `name` below is also in kRecordedNames. AddFrameValues relies on that to see whether the
  // file has a top-level value; a name missing there would look absent and take the group's value.
  const char* group;
  const char* name;
} kFrameValues[] = {
    {"PLANE_POSITION_SEQUENCE", "IMAGE_POSITION_PATIENT"},
    {"PLANE_ORIENTATION_SEQUENCE", "IMAGE_ORIENTATION_PATIENT"},
    {"PIXEL_MEASURES_SEQUENCE", "PIXEL_SPACING"},
    {"PIXEL_MEASURES_SEQUENCE", "SLICE_THICKNESS"},
    {"PIXEL_VALUE_TRANSFORMATION_SEQUENCE", "RESCALE_INTERCEPT"},
    {"PIXEL_VALUE_TRANSFORMATION_SEQUENCE", "RESCALE_SLOPE"},
    {"MR_TIMING_AND_RELATED_PARAMETERS_SEQUENCE", "REPETITION_TIME"},
    {"MR_TIMING_AND_RELATED_PARAMETERS_SEQUENCE", "FLIP_ANGLE"},
    {"MRFOV_GEOMETRY_SEQUENCE", "IN_PLANE_PHASE_ENCODING_DIRECTION"},
};

// The Siemens Numaris (VA13) elements the mosaic handler asks for.
const char* const kNumarisNames[] = {"BASE_RAW_MATRIX_SIZE", "NUMBER_OF_SLICES_CURRENT", "ORDER_OF_SLICES"};

// Dictionary entries in ascending tag order, the cheap order for the reader's searches.
template <size_t N>
std::vector<DicomElement> EntriesByTag(const DicomDictionary& dictionary, const char* const (&names)[N],
                                       ProblemSink& said) {
  std::vector<DicomElement> entries;
  for (const char* name : names) entries.push_back(dictionary.Lookup(name, said));
  std::sort(entries.begin(), entries.end(),
            [](const DicomElement& a, const DicomElement& b) { return a.tag < b.tag; });
  return entries;
}

// Built once, by the first reader, whose problems take what the look-ups say; read-only
// after that.
const std::vector<DicomElement>& RecordedEntries(ProblemSink& said) {
  static const std::vector<DicomElement> entries = EntriesByTag(GenericDictionary(), kRecordedNames, said);
  return entries;
}

// GE's RTIA timer: when the slice was acquired (s), private and so not in the dictionary.
const DicomElement& GeTimerEntry() {
  static const DicomElement entry(DicomTag(0x0021, 0x105e), "DS", "GE_RTIA_TIMER");
  return entry;
}

// The recorded entries and the frame sequences, in one tag order for the walk.
const std::vector<DicomElement>& ScannedEntries(ProblemSink& said) {
  static const std::vector<DicomElement> entries = [&] {
    std::vector<DicomElement> all = EntriesByTag(GenericDictionary(), kFrameElementNames, said);
    const std::vector<DicomElement>& recorded = RecordedEntries(said);
    all.insert(all.end(), recorded.begin(), recorded.end());
    all.insert(all.end(), VendorDiffusionEntries().begin(), VendorDiffusionEntries().end());
    all.insert(all.end(), PhasePolarityEntries().begin(), PhasePolarityEntries().end());
    all.insert(all.end(), UihEntries().begin(), UihEntries().end());
    all.push_back(SopClassElement());
    all.push_back(GeTimerEntry());
    std::sort(all.begin(), all.end(), [](const DicomElement& a, const DicomElement& b) { return a.tag < b.tag; });
    return all;
  }();
  return entries;
}

const std::vector<DicomElement>& NumarisEntries(ProblemSink& said) {
  static const std::vector<DicomElement> entries = EntriesByTag(NumarisDictionary(), kNumarisNames, said);
  return entries;
}

// Tag and VR must both match, the same test that Values applies to a stored element.
bool Lists(const std::vector<DicomElement>& entries, const DicomElement& entry) {
  return std::any_of(entries.begin(), entries.end(), [&](const DicomElement& listed) {
    return listed.tag == entry.tag && listed.vr == entry.vr;
  });
}

// The frame elements of one file as stored: the bytes of each whole sequence, the value of
// the extended offset table; empty when absent.
struct FrameSequences {
  std::string dimensions;
  std::string shared;
  std::string perFrame;
  std::string extendedOffsets;
  std::string uihTiles;

  // Dimensions or an offset table alone do not count: without a shared or per-frame group there is
  // nothing to read a frame's facts from.
  bool Any() const { return !shared.empty() || !perFrame.empty(); }
};

// Records the values of `entries` in one walk over the file, and the bytes of the frame
// sequences among them into `sequences`; returns where the pixel data lies.
PixelDataLocation RecordElements(DicomFile& file, const std::vector<DicomElement>& entries, HeaderTexts& texts,
                                 FrameSequences* sequences = nullptr) {
  texts.elements.reserve(texts.elements.size() + entries.size());
  const PixelDataLocation location = file.ScanDataSet(entries, [&](size_t i, std::vector<std::string> values) {
    const DicomElement& entry = entries[i];
    if (sequences && entry.description == "EXTENDED_OFFSET_TABLE") {
      sequences->extendedOffsets = std::move(values.front());
      return;
    }
    if (sequences && entry.tag == UihTilesEntry().tag) {
      sequences->uihTiles = std::move(values.front());
      return;
    }
    if (sequences && entry.vr == "SQ") {
      std::string& bytes = entry.description == "DIMENSION_INDEX_SEQUENCE" ? sequences->dimensions
                           : entry.description == "SHARED_FUNCTIONAL_GROUPS_SEQUENCE" ? sequences->shared
                                                                                        : sequences->perFrame;
      bytes = std::move(values.front());
      return;
    }
    texts.elements.push_back({entry.tag, entry.vr, std::move(values)});
  });
  std::sort(texts.elements.begin(), texts.elements.end(),
            [](const HeaderTexts::Element& a, const HeaderTexts::Element& b) { return a.tag < b.tag; });
  return location;
}

// `header`: the file's CSA image header, null when it has none.
void RecordReadout(const std::string* header, HeaderTexts& texts) {
  // Set even when there is no header, so that AddCsaFacts does not open the file again for an
  // answer that will not change.
  texts.readoutRead = true;
  if (!header) return;
  texts.phaseBandwidth.found = FindCsaElement(*header, "BandwidthPerPixelPhaseEncode", texts.phaseBandwidth.value);
  texts.phasePositive.found = FindCsaElement(*header, "PhaseEncodingDirectionPositive", texts.phasePositive.value);
}

// `imageHeader` as for RecordReadout; the series header is read here.
void RecordCsa(DicomFile& file, const std::string* imageHeader, const std::string& version, HeaderTexts& texts) {
  // As with readoutRead, this marks the attempt and not its success.
  texts.csaRead = true;
  if (imageHeader) {
    const std::string& header = *imageHeader;
    texts.imagesInMosaic.found = FindCsaElement(header, "NumberOfImagesInMosaic", texts.imagesInMosaic.value);
    texts.acquisitionMatrix.found = FindCsaElement(header, "AcquisitionMatrixText", texts.acquisitionMatrix.value);
    for (const CsaElement& element : ParseCsaHeader(header)) {
      if (element.name == "MosaicRefAcqTimes") {
        for (const std::string& value : element.values) {
          double time = 0;
          // Stops at the first text that is no number and keeps the times before it: "0", "52.5"
          // and then an unreadable text give two tile times.
          if (!ParseDouble(value, time)) break;
          texts.tileTimes.push_back(time);
        }
      }
      if (element.name != "SliceNormalVector") continue;
      // Only exactly three values count. The loop ends at the first one that does not parse, which
      // leaves hasSliceNormal false; sliceNormal may then be partly filled and must not be used.
      texts.hasSliceNormal = element.values.size() == 3;
      for (size_t k = 0; texts.hasSliceNormal && k < 3; ++k)
        texts.hasSliceNormal = ParseFloat(element.values[k], texts.sliceNormal[k]);
    }
  }
  std::string header;
  // The protocol is read even without a series header; ReadSyngoProtocol is then given null and
  // the version alone.
  const bool series = file.GetCsaSeriesHeader(header);
  texts.protocol = ReadSyngoProtocol(series ? &header : nullptr, version);
}

// The entries of the facts every record keeps, looked up once (every file is asked them),
// in this order, by the first reader, whose problems take what the look-ups say.
struct FactEntries {
  FactEntries(const DicomDictionary& dictionary, ProblemSink& said)
      : position(dictionary.Entry("IMAGE_POSITION_PATIENT", said)),
        orientation(dictionary.Entry("IMAGE_ORIENTATION_PATIENT", said)),
        spacing(dictionary.Entry("PIXEL_SPACING", said)),
        rows(dictionary.Entry("IMAGE_ROWS", said)),
        columns(dictionary.Entry("IMAGE_COLUMNS", said)),
        bitsAllocated(dictionary.Entry("BITS_ALLOCATED", said)),
        bitsStored(dictionary.Entry("BITS_STORED", said)),
        highBit(dictionary.Entry("HIGH_BIT", said)),
        samples(dictionary.Entry("SAMPLES_PER_PIXEL", said)),
        representation(dictionary.Entry("PIXEL_REPRESENTATION", said)),
        planar(dictionary.Entry("PLANAR_CONFIGURATION", said)),
        photometric(dictionary.Entry("PHOTOMETRIC_INTERPRETATION", said)),
        slope(dictionary.Entry("RESCALE_SLOPE", said)),
        intercept(dictionary.Entry("RESCALE_INTERCEPT", said)),
        instance(dictionary.Entry("INSTANCE_NUMBER", said)),
        acquisitionTime(dictionary.Entry("ACQUISITION_TIME", said)),
        echoTime(dictionary.Entry("ECHO_TIME", said)),
        triggerTime(dictionary.Entry("TRIGGER_TIME", said)),
        version(dictionary.Entry("SOFTWARE_VERSION", said)),
        frames(dictionary.Entry("NUMBER_OF_FRAMES", said)) {}

  const DicomElement& position;
  const DicomElement& orientation;
  const DicomElement& spacing;
  const DicomElement& rows;
  const DicomElement& columns;
  const DicomElement& bitsAllocated;
  const DicomElement& bitsStored;
  const DicomElement& highBit;
  const DicomElement& samples;
  const DicomElement& representation;
  const DicomElement& planar;
  const DicomElement& photometric;
  const DicomElement& slope;
  const DicomElement& intercept;
  const DicomElement& instance;
  const DicomElement& acquisitionTime;
  const DicomElement& echoTime;
  const DicomElement& triggerTime;
  const DicomElement& version;
  const DicomElement& frames;
};

const FactEntries& Facts(ProblemSink& said) {
  static const FactEntries entries(GenericDictionary(), said);
  return entries;
}

// A rescale value: `absent` when the element is missing or no number, 0 when it is present
// with an empty text.
float RescaleValue(const HeaderRecord& record, const DicomElement& entry, float absent) {
  // The text is asked for first because the float form of Find returns false both for a missing
  // element and for an empty one, and the two need different answers: a missing slope gives 1, a
  // slope of blanks gives 0.
  std::string text;
  if (!record.Find(entry, text)) return absent;
  if (text.find_first_not_of(' ') == std::string::npos) return 0.0f;
  float value = absent;
  record.Find(entry, value);
  return value;
}

void RecordImageFacts(HeaderRecord& record, ProblemSink& said) {
  const FactEntries& facts = Facts(said);
  std::string text;
  record.Find(facts.position, text);
  record.positionComplete = ReadNumbers(text, 3, record.position);
  text.clear();
  record.Find(facts.orientation, text);
  record.orientationComplete = ReadNumbers(text, 6, record.orientation);
  text.clear();
  record.Find(facts.spacing, text);
  ReadNumbers(text, 2, record.pixelSpacing);
  record.Find(facts.rows, record.rows);
  record.Find(facts.columns, record.columns);
  record.Find(facts.bitsAllocated, record.bitsAllocated);
  record.Find(facts.bitsStored, record.bitsStored);
  record.Find(facts.highBit, record.highBit);
  record.Find(facts.samples, record.samplesPerPixel);
  record.Find(facts.representation, record.pixelRepresentation);
  record.Find(facts.planar, record.planarConfiguration);
  record.Find(facts.photometric, record.photometric);
  record.rescaleSlope = RescaleValue(record, facts.slope, 1.0f);
  record.rescaleIntercept = RescaleValue(record, facts.intercept, 0.0f);
  record.Find(facts.instance, record.instanceNumber);
  record.Find(facts.frames, record.numberOfFrames);
  text.clear();
  if (record.Find(facts.acquisitionTime, text)) ParseDouble(text, record.acquisitionTime);
  text.clear();
  if (record.Find(facts.echoTime, text)) ParseDouble(text, record.echoTime);
  text.clear();
  if (record.Find(facts.triggerTime, text)) ParseDouble(TrimSpaces(text), record.triggerTime);
  text.clear();
  if (record.Find(GeTimerEntry(), text)) ParseDouble(TrimSpaces(text), record.rtiaTime);
}

// Adds to `texts`, where the file has no value of its own, the value of its first frame's
// functional groups (its per-frame item first, then the shared item).
void AddFrameValues(const SequenceItem* own, const SequenceItem* shared, HeaderTexts& texts,
                    ProblemSink& said) {
  for (const auto& value : kFrameValues) {
    const DicomElement& entry = GenericDictionary().Entry(value.name, said);
    const auto has = std::find_if(texts.elements.begin(), texts.elements.end(),
                                  [&](const HeaderTexts::Element& element) { return element.tag == entry.tag; });
    if (has != texts.elements.end()) continue;
    const DicomTag group = GenericDictionary().Entry(value.group, said).tag;
    for (const SequenceItem* item : {own, shared}) {
      const SequenceItem* groupItem = item ? item->FirstItem(group) : nullptr;
      const ItemElement* found = groupItem ? groupItem->Find(entry.tag) : nullptr;
      if (!found) continue;
      texts.elements.push_back({entry.tag, entry.vr, {found->value}});
      break;
    }
  }
  std::sort(texts.elements.begin(), texts.elements.end(),
            [](const HeaderTexts::Element& a, const HeaderTexts::Element& b) { return a.tag < b.tag; });
}

std::vector<SequenceItem> ReadItems(const std::string& bytes, bool explicitVr, ProblemSink& said) {
  bool intact = true;
  return bytes.empty() ? std::vector<SequenceItem>() : ReadSequenceItems(bytes, explicitVr, intact, said);
}

// The frames of a multi-frame file, from its functional groups; nothing for a single-frame file.
void RecordFrames(HeaderRecord& record, HeaderTexts& texts, const FrameSequences& sequences, bool explicitVr,
                  ProblemSink& said) {
  if (record.numberOfFrames <= 1 && !sequences.Any()) return;
  const std::vector<SequenceItem> shared = ReadItems(sequences.shared, explicitVr, said);
  const std::vector<SequenceItem> perFrame = ReadItems(sequences.perFrame, explicitVr, said);
  const std::vector<SequenceItem> dimensions = ReadItems(sequences.dimensions, explicitVr, said);
  if (!sequences.perFrame.empty()) record.perFrameItems = static_cast<int>(perFrame.size());

  FrameGroups groups;
  groups.shared = shared.empty() ? nullptr : &shared.front();
  groups.perFrame = sequences.perFrame.empty() ? nullptr : &perFrame;
  groups.dimensions = sequences.dimensions.empty() ? nullptr : &dimensions;
  AddFrameValues(perFrame.empty() ? nullptr : &perFrame.front(), groups.shared, texts, said);

  // No more frames than the pixel data holds, however many the file states, and never so many
  // that their facts would outgrow any real file's (a crafted count of tiny frames).
  uint64_t frames = static_cast<uint64_t>(std::max(record.numberOfFrames, 1));
  // Compressed frames take one fragment at least.
  const uint64_t frameBytes = record.FrameBytes();
  const bool sized = record.pixelData.found && record.pixelData.length != kUndefinedLength && frameBytes > 0;
  const uint64_t capacity = record.encapsulated.present ? record.encapsulated.fragments.size()
                            : sized                     ? record.pixelData.length / frameBytes
                                                        : 1;
  frames = std::min(frames, std::max<uint64_t>(capacity, 1));
  frames = std::min(frames, kMostFrames);

  // Frames that no group places lie one slice spacing apart.
  float step = 0;
  if (!record.Find("SLICE_SPACING", step, said) || step <= 0) {
    step = 0;
    if (!record.Find("SLICE_THICKNESS", step, said) || step <= 0) step = 1;
  }
  record.frames = ReadFrameFacts(groups, static_cast<int>(frames), record, step, said);
  static_cast<SliceFacts&>(record) = record.frames.front();
}

}  // namespace

uint64_t HeaderRecord::FrameBytes() const {
  if (rows <= 0 || columns <= 0) return 0;
  return uint64_t(rows) * uint64_t(columns) * uint64_t(std::max(samplesPerPixel, 1)) *
         uint64_t(std::max((bitsAllocated + 7) / 8, 1));
}

// Describes the pixel layout of one frame and fills two gaps: without BITS_STORED all allocated
// bits count as stored, and without a photometric interpretation the pixels count as MONOCHROME2.
FrameShape HeaderRecord::Shape() const {
  FrameShape shape;
  shape.rows = rows;
  shape.columns = columns;
  shape.samplesPerPixel = samplesPerPixel;
  shape.bitsAllocated = bitsAllocated;
  shape.bitsStored = bitsStored > 0 ? bitsStored : bitsAllocated;
  shape.pixelRepresentation = pixelRepresentation;
  shape.planarConfiguration = planarConfiguration;
  shape.photometric = photometric.empty() ? "MONOCHROME2" : photometric;
  return shape;
}

bool HeaderRecord::Records(const DicomElement& entry) const {
  // Both lists were made when the record was read: nothing is looked up here.
  ProblemList none;
  return texts && (Lists(RecordedEntries(none), entry) || Lists(UihEntries(), entry) ||
                   (texts->numarisRead && Lists(NumarisEntries(none), entry)));
}

// Null when the tag is missing or is stored under another VR. The result points into `texts`, and
// AddCsaFacts replaces that object, so do not hold the pointer across such a call.
const std::vector<std::string>* HeaderRecord::Values(const DicomElement& entry) const {
  if (!texts) return nullptr;
  const std::vector<HeaderTexts::Element>& elements = texts->elements;
  auto found = std::lower_bound(elements.begin(), elements.end(), entry.tag,
                                [](const HeaderTexts::Element& element, const DicomTag& tag) { return element.tag < tag; });
  // lower_bound gives the first element whose tag is not smaller, which may be a different tag,
  // hence the check for equality.
  if (found == elements.end() || found->tag != entry.tag || found->vr != entry.vr) return nullptr;
  return &found->values;
}

// An element that is present but empty still returns true. `out` is left alone when the element is
// missing.
bool HeaderRecord::Find(const DicomElement& entry, std::string& out) const {
  const std::vector<std::string>* values = Values(entry);
  if (!values) return false;
  out = JoinValues(*values);
  return true;
}

// Looks at the first value only. False can mean a missing element or a text that is no integer.
bool HeaderRecord::Find(const DicomElement& entry, int32_t& out) const {
  const std::vector<std::string>* values = Values(entry);
  return values && ParseInt32(FirstValue(*values), out);
}

bool HeaderRecord::Find(const DicomElement& entry, float& out) const {
  const std::vector<std::string>* values = Values(entry);
  return values && ParseFloat(FirstValue(*values), out);
}

bool HeaderRecord::Find(const std::string& name, std::string& out, ProblemSink& said) const {
  return Find(GenericDictionary().Entry(name, said), out);
}

bool HeaderRecord::Find(const std::string& name, int32_t& out, ProblemSink& said) const {
  return Find(GenericDictionary().Entry(name, said), out);
}

bool HeaderRecord::Find(const std::string& name, float& out, ProblemSink& said) const {
  return Find(GenericDictionary().Entry(name, said), out);
}

HeaderRecord ReadHeaderRecord(DicomFile& file, CsaFacts csa) {
  HeaderRecord record;
  record.fileSize = file.GetFileSize();
  record.modified = file.GetModifiedTime();
  record.syntax = &file.GetTransferSyntax();
  record.dataSetStart = file.GetDataSetStart();
  auto texts = std::make_shared<HeaderTexts>();
  // A file with errors answers nothing, as the reader's questions do.
  FrameSequences sequences;
  ProblemSink& said = file.Problems();
  record.pixelData =
      file.HasError() ? file.LocatePixelData() : RecordElements(file, ScannedEntries(said), *texts, &sequences);
  record.texts = texts;

  RecordImageFacts(record, said);
  std::string lossy;
  record.lossy = record.Find("LOSSY_IMAGE_COMPRESSION", lossy, said) ? lossy == "01" : record.syntax->lossy;
  if (!file.HasError() && record.syntax->encapsulated && record.pixelData.found &&
      record.pixelData.length == kUndefinedLength) {
    record.encapsulated = file.ReadFragments(record.pixelData, sequences.extendedOffsets, record.numberOfFrames);
  }
  if (!file.HasError()) RecordFrames(record, *texts, sequences, file.IsExplicitVr(), said);
  if (!file.HasError()) record.diffusion = ReadDiffusionFacts(file, record);
  if (!file.HasError()) record.phasePolarity = ReadPhasePolarity(record, said);
  record.tilePositions = ReadUihTilePositions(sequences.uihTiles, file.IsExplicitVr(), said);

  std::string version;
  record.Find(Facts(said).version, version);
  if (Contains(version, "VA13")) {
    texts->numarisRead = true;
    RecordElements(file, NumarisEntries(said), *texts);
  }
  if (csa == CsaFacts::Read) AddCsaFacts(file, record);
  return record;
}

void AddCsaFacts(DicomFile& file, HeaderRecord& record) {
  ProblemSink& said = file.Problems();
  std::string manufacturer, version, imageType;
  record.Find("MANUFACTURER", manufacturer, said);
  record.Find("SOFTWARE_VERSION", version, said);
  record.Find("IMAGE_TYPE", imageType, said);
  if (!record.texts || !Contains(manufacturer, "SIEMENS")) return;
  const bool readout = !record.texts->readoutRead;
  const bool mosaic = !record.texts->csaRead && IsSyngoVersion(version) && Contains(imageType, "MOSAIC");
  if (!readout && !mosaic) return;
  auto texts = std::make_shared<HeaderTexts>(*record.texts);
  std::string header;
  const std::string* imageHeader = file.GetCsaImageHeader(header) ? &header : nullptr;
  if (readout) RecordReadout(imageHeader, *texts);
  if (mosaic) RecordCsa(file, imageHeader, version, *texts);
  record.texts = texts;
}

}  // namespace zel
