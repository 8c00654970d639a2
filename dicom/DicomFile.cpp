/*
 * Walks the element headers of one file and answers questions about its values, pixel data and
 * private headers. Construction runs in a fixed order: preamble, meta group, then the identifier
 * check, each step doing nothing once an earlier one has set an error bit. Afterwards nearly every
 * question ends in FindElement or a walk with ReadElement, and all of them share the one stream
 * position. A method that reads elsewhere in the middle of a walk must therefore put the stream
 * back, and one that needs the start must seek to dataSetStart itself.
 */
#include "dicom/DicomFile.h"

#include <algorithm>
#include <cstring>

#include "dicom/CsaHeader.h"
#include "dicom/DataSetBytes.h"
#include "dicom/PixelDecoder.h"
#include "dicom/LongLength.h"
#include "dicom/NumberText.h"
#include "dicom/SyngoVersion.h"
#include "dicom/ValueReader.h"

namespace zel {
namespace {

// The values are bit positions in errorBits; the masks beside them are what each position amounts
// to, so kTransferSyntax = 3 is 1 << 3 = 0x08.
enum ErrorBit {
  kShortFile = 0,        // 0x01
  kNoPreamble = 1,       // 0x02
  kNoMetaHeader = 2,     // 0x04
  kTransferSyntax = 3,   // 0x08
  kNoInstanceUid = 4,    // 0x10
  kNoSeriesUid = 5,      // 0x20
  kNoInstanceNumber = 6  // 0x40
};

// Sequences nest a few levels in real files; deeper nesting is treated as a broken file
// so that a crafted one cannot exhaust the stack.
const int kMaxSequenceDepth = 64;

}  // namespace

DicomFile::DicomFile(const std::string& path) : DicomFile(path, size_t(4 * 1024)) {}

// The preamble is skipped, not read: the first read takes the 4 bytes of the marker.
DicomFile::DicomFile(const std::string& path, Probe) : DicomFile(path, size_t(4)) {}

DicomFile::DicomFile(const std::string& path, size_t firstRead)
    : stream(path, firstRead), genericDictionary(GenericDictionary()) {
  // The delimiter tags must be known before the first search, since skipping a sequence of
  // undefined length compares against them.
  pixelDataTag = genericDictionary.LookupTag("PIXEL_DATA", problems);
  itemDelimiterTag = genericDictionary.LookupTag("ITEM_DELIMITER", problems);
  sqDelimiterTag = genericDictionary.LookupTag("SQ_DELIMITER", problems);
  ReadPreamble();
  ReadMetaGroup();
  CheckIdentifiers();
}

std::string DicomFile::GetErrorText() const {
  static const std::pair<int, const char*> messages[] = {
      {kShortFile, "File is <128 bytes. Check network transfer."},
      {kNoPreamble, "Preamble missing. Unable to read file."},
      {kNoMetaHeader, "Problem reading metafile header."},
      {kTransferSyntax, "Unsupported transfer syntax."},
      {kNoSeriesUid, "Unable to find series UID."},
      {kNoInstanceUid, "Unable to find instance UID."},
      {kNoInstanceNumber, "Unable to find instance number."},
  };
  if (errorBits.none()) return "No errors.";
  // The table's order decides which message wins, not the bit number: with both UIDs missing, the
  // series UID is named.
  for (const auto& message : messages) {
    if (errorBits.test(message.first)) return message.second;
  }
  return "Error reading DICOM file.";
}

std::string RefusalText(const std::string& path, const DicomFile& file) {
  // The open failure has to be asked first. A file that did not open still gets the three
  // identifier bits, because each search in CheckIdentifiers fails, and GetErrorText would then
  // blame the series UID.
  if (!file.GetOpenFailure().empty()) return "cannot read " + path + ": " + file.GetOpenFailure();
  return path + ": " + file.GetErrorText();
}

void DicomFile::ReadPreamble() {
  if (!stream.IsOpen() || HasError()) return;
  if (stream.Size() < 128) {
    errorBits.set(kShortFile);
    return;
  }
  stream.Skip(128);
  char magic[4];
  // A file of 128 to 131 bytes passes the size test but gives fewer than 4 bytes here, so it
  // counts as having no preamble.
  marked = stream.Read(magic, 4) == 4 && std::string(magic, 4) == "DICM";
  if (!marked) errorBits.set(kNoPreamble);
}

void DicomFile::ReadMetaGroup() {
  if (!stream.IsOpen() || HasError()) return;
  // For now the meta group is the data set, so that Find can rewind to its start. It is read with
  // the initial syntax, explicit VR little endian, whatever the file's own syntax is.
  dataSetStart = stream.Tell();
  int32_t groupLength = 0;
  if (!Find("MF_GROUP_LENGTH", groupLength)) {
    errorBits.set(kNoMetaHeader);
    return;
  }
  // The length counts from the end of its own value, where Find has just left the stream, so this
  // must come before the next search. With that value ending at 144 and a length of 200, the data
  // set starts at 344. The cast keeps a length above 0x7FFFFFFF from being sign-extended.
  uint64_t metaEnd = stream.Tell() + static_cast<uint32_t>(groupLength);
  std::string syntax;
  if (!Find("MF_TRANSFER_SYNTAX", syntax)) {
    errorBits.set(kTransferSyntax);
    return;
  }
  const TransferSyntax* known = FindTransferSyntax(syntax);
  if (!known) {
    errorBits.set(kTransferSyntax);
    return;
  }
  // Set only after the last search in the meta group, since from here on IsExplicitVr and every
  // header read follow the data set's syntax.
  this->syntax = known;
  stream.Seek(metaEnd);
  dataSetStart = metaEnd;
  PrepareDataSet(stream, *known, dataSetStart);
}

// The three bits are set together after all three searches, so that a missing instance
// UID does not stop the search for the series UID and is reported as what it is.
void DicomFile::CheckIdentifiers() {
  if (HasError()) return;
  // Only whether they are there: their values are not read.
  auto present = [this](const char* name) {
    DicomElement element(genericDictionary.Entry(name, problems).tag, genericDictionary.Entry(name, problems).vr);
    return FindElement(element);
  };
  bool instanceUid = present("SOP_INSTANCE");
  bool seriesUid = present("SERIES_INSTANCE_UID");
  bool instanceNumber = present("INSTANCE_NUMBER");
  errorBits.set(kNoInstanceUid, !instanceUid);
  errorBits.set(kNoSeriesUid, !seriesUid);
  errorBits.set(kNoInstanceNumber, !instanceNumber);
}

const DicomDictionary& DicomFile::PrivateDictionary() {
  // Both stay empty when the element is absent, which selects the generic dictionary. The two
  // searches move the stream, so a caller must ask before it positions its own walk.
  std::string manufacturer, version;
  Find("MANUFACTURER", manufacturer);
  Find("SOFTWARE_VERSION", version);
  return manufacturer == "SIEMENS" && version == "VA13F" ? NumarisDictionary() : genericDictionary;
}

bool DicomFile::ReadElement(DicomElement& element) { return ReadElementAt(element, IsExplicitVr(), 0); }

// Reads a header of 8 bytes, or of 12 for the explicit VRs with a 32-bit length, then moves past
// the value. True says only that the header was whole; whether the value could be skipped shows in
// stream.Good(). With implicit headers element.vr keeps what the caller had in it.
bool DicomFile::ReadElementAt(DicomElement& element, bool explicitHeader, int depth) {
  uint16_t group = 0, number = 0;
  if (!stream.ReadU16(group) || !stream.ReadU16(number)) return false;
  element.tag = DicomTag(group, number);
  uint32_t length = 0;
  if (explicitHeader) {
    char vr[2];
    if (stream.Read(vr, 2) != 2) return false;
    element.vr.assign(vr, 2);
    if (HasLongLength(vr)) {
      char reserved[2];
      if (stream.Read(reserved, 2) != 2 || !stream.ReadU32(length)) return false;
    } else {
      uint16_t shortLength = 0;
      if (!stream.ReadU16(shortLength)) return false;
      length = shortLength;
    }
  } else if (!stream.ReadU32(length)) {
    return false;
  }
  element.valueLength = length;
  if (length != kUndefinedLength) {
    stream.Skip(length);
  } else {
    // A sequence stored as UN (a private one whose VR the writer did not know) holds
    // implicit-VR items even in an explicit-VR data set.
    SkipUndefinedLength(explicitHeader && element.vr != "UN", depth);
  }
  return true;
}

// Walks the items of an undefined-length value up to its sequence delimiter; every
// loop ends at the first failed read.
void DicomFile::SkipUndefinedLength(bool explicitHeaders, int depth) {
  if (depth >= kMaxSequenceDepth) {
    // Nesting depths 0 to 63 are walked. Marking the stream failed makes the enclosing levels stop
    // too, as they test Good() after each nested element.
    stream.SetFailed();
    return;
  }
  while (true) {
    uint16_t group = 0, number = 0;
    uint32_t itemLength = 0;
    if (!stream.ReadU16(group) || !stream.ReadU16(number) || !stream.ReadU32(itemLength)) return;
    if (DicomTag(group, number) == sqDelimiterTag) return;
    // An item of known length is passed over without looking inside. The fragments of encapsulated
    // pixel data are such items, so this walk also finds the end of compressed pixel data.
    if (itemLength != kUndefinedLength) {
      stream.Skip(itemLength);
      continue;
    }
    // The tag is read in two halves because the item may end at once: each round starts with the
    // group already read, then reads the number and compares with the item delimiter. Otherwise it
    // goes back 4 bytes so that ReadElementAt sees the whole header.
    if (!stream.ReadU16(group)) return;
    while (true) {
      if (!stream.ReadU16(number)) return;
      if (DicomTag(group, number) == itemDelimiterTag) {
        uint32_t ignored;
        if (!stream.ReadU32(ignored)) return;
        break;
      }
      stream.SeekBack(4);
      DicomElement nested;
      if (!ReadElementAt(nested, explicitHeaders, depth + 1) || !stream.Good()) return;
      if (!stream.ReadU16(group)) return;
    }
  }
}

// Tries the element at the current position first and rewinds at most once. Top-level tags are
// taken to ascend, so a greater tag ends the search as not found.
bool DicomFile::FindElement(DicomElement& element) {
  if (!stream.IsOpen() || HasError()) return false;
  DicomElement read;
  bool gotOne = ReadElement(read);
  bool found = gotOne && read.tag == element.tag;
  // Asking for the same tag twice comes through here: the stream stands after the element, the
  // next one has a greater tag, and the search restarts. Clear comes first because a failed read,
  // such as one at the end of the data, would otherwise keep the loop below from running.
  if (!found && (!gotOne || read.tag > element.tag)) {
    stream.Clear();
    stream.Seek(dataSetStart);
  }
  while (!found && stream.Good()) {
    if (!ReadElement(read) || read.tag > element.tag) return false;
    found = read.tag == element.tag;
  }
  if (!found) return false;
  if (IsExplicitVr()) element.vr = read.vr;
  element.valueLength = read.valueLength;
  return true;
}

bool DicomFile::FindValues(DicomElement& element, std::vector<std::string>& values) {
  if (!FindElement(element)) return false;
  values = ReadValuesHere(element);
  return true;
}

std::vector<std::string> DicomFile::ReadValuesHere(const DicomElement& element) {
  // A value of undefined length is asked for as zero bytes, without seeking back: there is no
  // length to go back by, and the stream already stands after it.
  if (element.valueLength == kUndefinedLength) return FindValueReader(element.vr)(stream, 0);
  stream.SeekBack(element.valueLength);
  return FindValueReader(element.vr)(stream, element.valueLength);
}

bool DicomFile::Find(const DicomElement& entry, std::string& out) {
  // Works on a copy, because FindElement writes the file's VR and length into the element, while
  // `entry` may belong to a dictionary shared by the whole process.
  DicomElement element(entry.tag, entry.vr);
  std::vector<std::string> values;
  if (!FindValues(element, values)) return false;
  out = JoinValues(values);
  return true;
}

bool DicomFile::Find(const DicomElement& entry, int32_t& out) {
  DicomElement element(entry.tag, entry.vr);
  std::vector<std::string> values;
  return FindValues(element, values) && ParseInt32(FirstValue(values), out);
}

bool DicomFile::Find(const DicomElement& entry, float& out) {
  DicomElement element(entry.tag, entry.vr);
  std::vector<std::string> values;
  return FindValues(element, values) && ParseFloat(FirstValue(values), out);
}

bool DicomFile::Find(const std::string& name, std::string& out) {
  // For an unknown name Entry records the problem and gives tag (0000,0000), so the search
  // normally just fails.
  return Find(genericDictionary.Entry(name, problems), out);
}
bool DicomFile::Find(const std::string& name, int32_t& out) { return Find(genericDictionary.Entry(name, problems), out); }
bool DicomFile::Find(const std::string& name, float& out) { return Find(genericDictionary.Entry(name, problems), out); }

bool DicomFile::ReadValue(const DicomElement& element, std::string& out) {
  out = JoinValues(FindValueReader(element.vr)(stream, element.valueLength));
  return stream.IsOpen();
}

std::vector<std::string> DicomFile::ReadElementBytes(uint64_t start) {
  const uint64_t end = stream.Tell();
  // Cut to what the data holds, so a false length cannot ask for a huge buffer. With start 1000,
  // end 5000 and size 3000 this gives 2000 bytes; the inner min keeps the unsigned subtraction
  // from wrapping when start lies beyond the size.
  std::string bytes(static_cast<size_t>(std::min(end - start, stream.Size() - std::min(start, stream.Size()))), '\0');
  stream.Seek(start);
  bytes.resize(stream.Read(&bytes[0], bytes.size()));
  stream.Clear();
  stream.Seek(end);
  return {std::move(bytes)};
}

PixelDataLocation DicomFile::LocatePixelData() {
  return ScanDataSet({}, [](size_t, std::vector<std::string>) {});
}

EncapsulatedPixels DicomFile::ReadFragments(const PixelDataLocation& location, const std::string& extendedOffsets,
                                             int frames) {
  EncapsulatedPixels pixels = ReadEncapsulatedPixels(stream, location.valueStart, extendedOffsets);
  // A syntax without a decoder counts as one whose frames do not end with an EOI marker.
  FindFrames(pixels, frames, syntax->decoder && syntax->decoder().EndsWithEoi(), stream);
  return pixels;
}

int32_t DicomFile::GetPixelDataOffset() { return LocatePixelData().Offset(); }

std::vector<DicomElement> DicomFile::GetElementList() {
  std::vector<DicomElement> list;
  // Taken before the rewind, since choosing it searches the file and moves the stream.
  const DicomDictionary& privateDictionary = PrivateDictionary();
  stream.Clear();
  stream.Seek(dataSetStart);
  DicomElement element;
  // `start` holds where the current header begins, needed later to locate the pixel data value. An
  // element whose value runs past the end of the data ends the list and is not in it.
  for (uint64_t start = stream.Tell(); ReadElement(element) && stream.Good() && stream.Tell() <= stream.Size();
       start = stream.Tell()) {
    // Odd group numbers are private in DICOM.
    const DicomDictionary& dictionary = element.tag.group % 2 ? privateDictionary : genericDictionary;
    DicomElement entry = dictionary.Lookup(element.tag, problems);
    element.description = entry.description;
    if (!IsExplicitVr()) element.vr = entry.vr;
    element.value.clear();
    // Sequences of undefined length and uncompressed pixel data are listed with an empty value.
    if (element.valueLength != kUndefinedLength && element.tag != pixelDataTag) {
      stream.SeekBack(element.valueLength);
      ReadValue(element, element.value);
    } else if (element.tag == pixelDataTag && element.valueLength == kUndefinedLength) {
      // Compressed pixel data: how it is stored, not its bytes.
      const uint64_t end = stream.Tell();
      const uint64_t valueStart = ValueStart(start, element.vr);
      const size_t fragments = ReadEncapsulatedPixels(stream, valueStart, std::string()).fragments.size();
      element.value = "encapsulated, " + std::to_string(fragments) + (fragments == 1 ? " fragment" : " fragments");
      // Counting the fragments moved the stream, so the walk is put back behind the element.
      stream.Clear();
      stream.Seek(end);
    }
    list.push_back(element);
  }
  return list;
}

uint64_t DicomFile::GetFileSize() {
  // Leaves the stream at the end of the data, so the next FindElement has to rewind.
  stream.Seek(stream.Size());
  return stream.FileSize();
}

bool DicomFile::FindRaw(const DicomTag& tag, std::string& out) {
  DicomElement element(tag, "UN");
  if (!FindElement(element)) return false;
  // A value of undefined length is read as zero bytes, yet still counts as found.
  uint32_t length = element.valueLength == kUndefinedLength ? 0 : element.valueLength;
  stream.SeekBack(length);
  out = JoinValues(ReadRawValue(stream, length));
  return true;
}

bool DicomFile::FindCsaHeaderTag(uint16_t offset, DicomTag& tag) {
  std::string version;
  if (!Find("SOFTWARE_VERSION", version) || !IsSyngoVersion(version)) return false;
  // A private creator in (0029,00bb) reserves the elements (0029,bb00) to (0029,bbFF), and its
  // block can differ between files. Found in block 0x11, offset 0x10 gives 0x11 * 256 + 0x10 =
  // 0x1110, the tag (0029,1110).
  for (unsigned block = 0x10; block <= 0xFF; ++block) {
    std::string creator;
    if (FindRaw(DicomTag(0x0029, static_cast<uint16_t>(block)), creator) && creator == "SIEMENS CSA HEADER") {
      tag = DicomTag(0x0029, static_cast<uint16_t>(block * 256 + offset));
      return true;
    }
  }
  return false;
}

bool DicomFile::FindCsaImageTag(DicomTag& tag) { return FindCsaHeaderTag(0x10, tag); }
bool DicomFile::FindCsaSeriesTag(DicomTag& tag) { return FindCsaHeaderTag(0x20, tag); }

bool DicomFile::GetCsaImageHeader(std::string& out) {
  DicomTag tag;
  // The header's tag is greater than its creator's, so FindRaw goes on forward from where the
  // creator was found.
  return FindCsaImageTag(tag) && FindRaw(tag, out);
}

bool DicomFile::GetCsaSeriesHeader(std::string& out) {
  DicomTag tag;
  return FindCsaSeriesTag(tag) && FindRaw(tag, out);
}

int DicomFile::FindCsaImage(const std::string& name, std::string& out) {
  // Emptied here as well, so that a file without the header does not leave an earlier answer in
  // `out`.
  out.clear();
  std::string header;
  if (!GetCsaImageHeader(header)) return 0;
  return FindCsaElement(header, name, out);
}

int DicomFile::FindCsaSeries(const std::string& name, std::string& out) {
  out.clear();
  std::string header;
  if (!GetCsaSeriesHeader(header)) return 0;
  // With the NUL as part of the key, a longer name that merely begins with `name` does not match.
  return FindCsaElement(header, name + std::string(1, '\0'), out);
}

}  // namespace zel
