#include "dicom/HeaderRecord.h"

#include <algorithm>

#include "dicom/CsaHeader.h"
#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"
#include "dicom/NumberText.h"
#include "dicom/SyngoVersion.h"
#include "dicom/ValueReader.h"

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
    "BITS_STORED", "HIGH_BIT", "PIXEL_REPRESENTATION", "RESCALE_INTERCEPT", "RESCALE_SLOPE",
};

// The Siemens Numaris (VA13) elements the mosaic handler asks for.
const char* const kNumarisNames[] = {"BASE_RAW_MATRIX_SIZE", "NUMBER_OF_SLICES_CURRENT", "ORDER_OF_SLICES"};

// Dictionary entries in ascending tag order, the cheap order for the reader's searches.
template <size_t N>
std::vector<DicomElement> EntriesByTag(const DicomDictionary& dictionary, const char* const (&names)[N]) {
  std::vector<DicomElement> entries;
  for (const char* name : names) entries.push_back(dictionary.Lookup(name));
  std::sort(entries.begin(), entries.end(),
            [](const DicomElement& a, const DicomElement& b) { return a.tag < b.tag; });
  return entries;
}

// Built once; read-only after that.
const std::vector<DicomElement>& RecordedEntries() {
  static const std::vector<DicomElement> entries = EntriesByTag(GenericDictionary(), kRecordedNames);
  return entries;
}

const std::vector<DicomElement>& NumarisEntries() {
  static const std::vector<DicomElement> entries = EntriesByTag(NumarisDictionary(), kNumarisNames);
  return entries;
}

bool Lists(const std::vector<DicomElement>& entries, const DicomElement& entry) {
  return std::any_of(entries.begin(), entries.end(), [&](const DicomElement& listed) {
    return listed.tag == entry.tag && listed.vr == entry.vr;
  });
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Records the values of `entries` in one walk over the file; returns where the pixel data lies.
PixelDataLocation RecordElements(DicomFile& file, const std::vector<DicomElement>& entries, HeaderTexts& texts) {
  texts.elements.reserve(texts.elements.size() + entries.size());
  const PixelDataLocation location = file.ScanDataSet(entries, [&](size_t i, std::vector<std::string> values) {
    texts.elements.push_back({entries[i].tag, entries[i].vr, std::move(values)});
  });
  std::sort(texts.elements.begin(), texts.elements.end(),
            [](const HeaderTexts::Element& a, const HeaderTexts::Element& b) { return a.tag < b.tag; });
  return location;
}

void RecordCsa(DicomFile& file, const std::string& version, HeaderTexts& texts) {
  texts.csaRead = true;
  std::string header;
  if (file.GetCsaImageHeader(header)) {
    texts.imagesInMosaic.found = FindCsaElement(header, "NumberOfImagesInMosaic", texts.imagesInMosaic.value);
    texts.acquisitionMatrix.found = FindCsaElement(header, "AcquisitionMatrixText", texts.acquisitionMatrix.value);
    for (const CsaElement& element : ParseCsaHeader(header)) {
      if (element.name != "SliceNormalVector") continue;
      texts.hasSliceNormal = element.values.size() == 3;
      for (size_t k = 0; texts.hasSliceNormal && k < 3; ++k)
        texts.hasSliceNormal = ParseFloat(element.values[k], texts.sliceNormal[k]);
      break;
    }
  }
  header.clear();
  const bool series = file.GetCsaSeriesHeader(header);
  texts.protocol = ReadSyngoProtocol(series ? &header : nullptr, version);
}

// The entries of the facts every record keeps, looked up once (every file is asked them).
struct FactEntries {
  const DicomElement& position = GenericDictionary().Entry("IMAGE_POSITION_PATIENT");
  const DicomElement& orientation = GenericDictionary().Entry("IMAGE_ORIENTATION_PATIENT");
  const DicomElement& spacing = GenericDictionary().Entry("PIXEL_SPACING");
  const DicomElement& rows = GenericDictionary().Entry("IMAGE_ROWS");
  const DicomElement& columns = GenericDictionary().Entry("IMAGE_COLUMNS");
  const DicomElement& bitsAllocated = GenericDictionary().Entry("BITS_ALLOCATED");
  const DicomElement& bitsStored = GenericDictionary().Entry("BITS_STORED");
  const DicomElement& highBit = GenericDictionary().Entry("HIGH_BIT");
  const DicomElement& slope = GenericDictionary().Entry("RESCALE_SLOPE");
  const DicomElement& intercept = GenericDictionary().Entry("RESCALE_INTERCEPT");
  const DicomElement& instance = GenericDictionary().Entry("INSTANCE_NUMBER");
  const DicomElement& acquisitionTime = GenericDictionary().Entry("ACQUISITION_TIME");
  const DicomElement& version = GenericDictionary().Entry("SOFTWARE_VERSION");
};

const FactEntries& Facts() {
  static const FactEntries entries;
  return entries;
}

// A rescale value: `absent` when the element is missing or no number, 0 when it is present
// with an empty text.
float RescaleValue(const HeaderRecord& record, const DicomElement& entry, float absent) {
  std::string text;
  if (!record.Find(entry, text)) return absent;
  if (text.find_first_not_of(' ') == std::string::npos) return 0.0f;
  float value = absent;
  record.Find(entry, value);
  return value;
}

void RecordImageFacts(HeaderRecord& record) {
  const FactEntries& facts = Facts();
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
  record.rescaleSlope = RescaleValue(record, facts.slope, 1.0f);
  record.rescaleIntercept = RescaleValue(record, facts.intercept, 0.0f);
  record.Find(facts.instance, record.instanceNumber);
  text.clear();
  if (record.Find(facts.acquisitionTime, text)) ParseDouble(text, record.acquisitionTime);
}

}  // namespace

bool HeaderRecord::Records(const DicomElement& entry) const {
  return texts && (Lists(RecordedEntries(), entry) || (texts->numarisRead && Lists(NumarisEntries(), entry)));
}

const std::vector<std::string>* HeaderRecord::Values(const DicomElement& entry) const {
  if (!texts) return nullptr;
  const std::vector<HeaderTexts::Element>& elements = texts->elements;
  auto found = std::lower_bound(elements.begin(), elements.end(), entry.tag,
                                [](const HeaderTexts::Element& element, const DicomTag& tag) { return element.tag < tag; });
  if (found == elements.end() || found->tag != entry.tag || found->vr != entry.vr) return nullptr;
  return &found->values;
}

bool HeaderRecord::Find(const DicomElement& entry, std::string& out) const {
  const std::vector<std::string>* values = Values(entry);
  if (!values) return false;
  out = JoinValues(*values);
  return true;
}

bool HeaderRecord::Find(const DicomElement& entry, int32_t& out) const {
  const std::vector<std::string>* values = Values(entry);
  return values && ParseInt32(FirstValue(*values), out);
}

bool HeaderRecord::Find(const DicomElement& entry, float& out) const {
  const std::vector<std::string>* values = Values(entry);
  return values && ParseFloat(FirstValue(*values), out);
}

bool HeaderRecord::Find(const std::string& name, std::string& out) const {
  return Find(GenericDictionary().Entry(name), out);
}

bool HeaderRecord::Find(const std::string& name, int32_t& out) const {
  return Find(GenericDictionary().Entry(name), out);
}

bool HeaderRecord::Find(const std::string& name, float& out) const {
  return Find(GenericDictionary().Entry(name), out);
}

HeaderRecord ReadHeaderRecord(DicomFile& file, CsaFacts csa) {
  HeaderRecord record;
  record.fileSize = file.GetFileSize();
  record.modified = file.GetModifiedTime();
  record.bigEndian = file.IsBigEndian();
  auto texts = std::make_shared<HeaderTexts>();
  // A file with errors answers nothing, as the reader's questions do.
  record.pixelData = file.HasError() ? file.LocatePixelData() : RecordElements(file, RecordedEntries(), *texts);
  record.texts = texts;

  RecordImageFacts(record);

  std::string version;
  record.Find(Facts().version, version);
  if (Contains(version, "VA13")) {
    texts->numarisRead = true;
    RecordElements(file, NumarisEntries(), *texts);
  }
  if (csa == CsaFacts::Read) AddCsaFacts(file, record);
  return record;
}

void AddCsaFacts(DicomFile& file, HeaderRecord& record) {
  std::string manufacturer, version, imageType;
  record.Find("MANUFACTURER", manufacturer);
  record.Find("SOFTWARE_VERSION", version);
  record.Find("IMAGE_TYPE", imageType);
  if (!record.texts || record.texts->csaRead || !Contains(manufacturer, "SIEMENS") || !IsSyngoVersion(version) ||
      !Contains(imageType, "MOSAIC"))
    return;
  auto texts = std::make_shared<HeaderTexts>(*record.texts);
  RecordCsa(file, version, *texts);
  record.texts = texts;
}

}  // namespace zel
