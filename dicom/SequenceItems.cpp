/*
 * Turns the raw bytes of a sequence element into a tree of items, and reads numbers and texts from
 * the values in it. One reader object walks the bytes front to back with a single position: item
 * lists and the elements inside an item call each other once per nesting level, each ending at its
 * stated length or at its delimiter. The first failure is remembered and stops all levels, while
 * the items gathered until then are still returned.
 */
#include "dicom/SequenceItems.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dicom/DicomDictionary.h"
#include "dicom/DicomElement.h"
#include "dicom/LongLength.h"
#include "dicom/NumberText.h"

namespace zel {
namespace {

// As deep as the reader lets sequences nest in the data set.
const int kMaxDepth = 64;

const DicomTag kItem(0xFFFE, 0xE000);
const DicomTag kItemEnd(0xFFFE, 0xE00D);
const DicomTag kSequenceEnd(0xFFFE, 0xE0DD);

// Reads the bytes of one sequence element; every read checks what is left, and the first
// failure stops the walk.
class ItemReader {
 public:
  ItemReader(const std::string& bytes, bool explicitVr, ProblemSink& said)
      : bytes(bytes), explicitVr(explicitVr), said(said) {}

  bool Failed() const { return failed; }

  std::vector<SequenceItem> ReadSequenceElement() {
    ItemElement element;
    if (!ReadHeader(element, explicitVr)) return {};
    std::vector<SequenceItem> items;
    ReadItems(length, ItemsExplicit(element, explicitVr), 0, items);
    return items;
  }

 private:
  // Only checks and does not advance, so each caller moves the position after a success. The
  // position therefore never passes the end, and the subtraction cannot wrap. A failure is final:
  // later calls fail even when enough bytes remain.
  bool Take(size_t count) {
    if (failed || bytes.size() - position < count) {
      failed = true;
      return false;
    }
    return true;
  }
  // Gives 0 when the bytes run out, which is also a valid value, so callers tell the two apart by
  // `failed`.
  uint16_t U16() {
    if (!Take(2)) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + position);
    position += 2;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  uint32_t U32() {
    if (!Take(4)) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + position);
    position += 4;
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  }
  DicomTag Tag() {
    // Two statements, since the order in which the arguments of one call are evaluated is not
    // fixed.
    const uint16_t group = U16();
    const uint16_t element = U16();
    return DicomTag(group, element);
  }

  // A sequence stored as UN (its VR unknown to the writer) holds implicit-VR items.
  static bool ItemsExplicit(const ItemElement& element, bool explicitHeaders) {
    return explicitHeaders && element.vr != "UN";
  }

  // Tag, VR and length of an element; the length is left in `length`.
  bool ReadHeader(ItemElement& element, bool explicitHeaders) {
    element.tag = Tag();
    if (explicitHeaders) {
      if (!Take(2)) return false;
      element.vr.assign(bytes, position, 2);
      position += 2;
      if (HasLongLength(element.vr.c_str())) {
        // Two reserved bytes stand before a 32-bit length: such a header takes 12 bytes, the short
        // form 8.
        U16();
        length = U32();
      } else {
        length = U16();
      }
    } else {
      length = U32();
      // Items and delimiters have group FFFE and no VR, so they are not looked up and cause no
      // message.
      element.vr = element.tag.group == 0xFFFE ? std::string() : GenericDictionary().Lookup(element.tag, said).vr;
    }
    return !failed;
  }

  // Items up to the end of a value of `valueLength` bytes, or up to the sequence delimiter
  // for an undefined length.
  void ReadItems(uint32_t valueLength, bool explicitHeaders, int depth, std::vector<SequenceItem>& items) {
    // The outermost sequence is depth 0, so 64 levels are read and the next one fails; this bounds
    // the recursion.
    if (depth >= kMaxDepth) {
      failed = true;
      return;
    }
    const bool delimited = valueLength == kUndefinedLength;
    if (!delimited && !Take(valueLength)) return;
    const size_t end = delimited ? bytes.size() : position + valueLength;
    while (!failed && position < end) {
      // Item headers have no VR in either encoding: a tag and a 32-bit length, 8 bytes.
      const DicomTag tag = Tag();
      const uint32_t itemLength = U32();
      if (failed || tag == kSequenceEnd) return;
      if (tag != kItem) {
        failed = true;
        return;
      }
      // Added before it is filled, so an item cut short keeps the elements read so far.
      items.emplace_back();
      ReadElements(itemLength, explicitHeaders, depth, items.back());
    }
    if (delimited && !failed) failed = true;  // no sequence delimiter before the end
  }

  void ReadElements(uint32_t itemLength, bool explicitHeaders, int depth, SequenceItem& item) {
    const bool delimited = itemLength == kUndefinedLength;
    if (!delimited && !Take(itemLength)) return;
    const size_t end = delimited ? bytes.size() : position + itemLength;
    while (!failed && position < end) {
      ItemElement element;
      if (!ReadHeader(element, explicitHeaders)) return;
      if (element.tag == kItemEnd) return;
      const uint32_t valueLength = length;
      // An undefined length is read as a sequence whatever the VR, UN for example; a UN value with
      // a stated length stays raw bytes.
      if (element.vr == "SQ" || valueLength == kUndefinedLength) {
        ReadItems(valueLength, ItemsExplicit(element, explicitHeaders), depth + 1, element.items);
      } else {
        if (!Take(valueLength)) return;
        element.value.assign(bytes, position, valueLength);
        position += valueLength;
      }
      // Reached also when a nested sequence broke off, so its partial items are kept; a plain
      // value cut short has returned above and is dropped.
      item.elements.push_back(std::move(element));
    }
    if (delimited && !failed) failed = true;  // no item delimiter before the end
  }

  const std::string& bytes;
  const bool explicitVr;
  ProblemSink& said;  // takes what the VR look-ups of implicit-VR items say
  size_t position = 0;
  uint32_t length = 0;
  bool failed = false;
};

template <typename T>
T Binary(const std::string& value, size_t index) {
  T number;
  std::memcpy(&number, value.data() + index * sizeof(T), sizeof(T));
  return number;
}

template <typename T>
int ReadBinary(const std::string& value, int count, double* out) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "item values are read as the host stores them");
  // Whole numbers only: a 20-byte FD value with `count` 3 gives 20 / 8 = 2.
  const int available = static_cast<int>(std::min<size_t>(value.size() / sizeof(T), size_t(count)));
  for (int k = 0; k < available; ++k) out[k] = static_cast<double>(Binary<T>(value, static_cast<size_t>(k)));
  return available;
}

}  // namespace

const ItemElement* SequenceItem::Find(const DicomTag& tag) const {
  for (const ItemElement& element : elements) {
    if (element.tag == tag) return &element;
  }
  return nullptr;
}

const SequenceItem* SequenceItem::FirstItem(const DicomTag& tag) const {
  const ItemElement* sequence = Find(tag);
  return sequence && !sequence->items.empty() ? &sequence->items.front() : nullptr;
}

std::vector<SequenceItem> ReadSequenceItems(const std::string& bytes, bool explicitVr, bool& intact,
                                           ProblemSink& said) {
  ItemReader reader(bytes, explicitVr, said);
  std::vector<SequenceItem> items = reader.ReadSequenceElement();
  intact = !reader.Failed();
  return items;
}

int ReadItemNumbers(const ItemElement& element, int count, double* out) {
  const std::string& vr = element.vr;
  if (vr == "FD") return ReadBinary<double>(element.value, count, out);
  if (vr == "FL") return ReadBinary<float>(element.value, count, out);
  if (vr == "UL") return ReadBinary<uint32_t>(element.value, count, out);
  if (vr == "SL") return ReadBinary<int32_t>(element.value, count, out);
  if (vr == "US") return ReadBinary<uint16_t>(element.value, count, out);
  if (vr == "SS") return ReadBinary<int16_t>(element.value, count, out);
  // Decimal texts, separated by backslashes.
  int found = 0;
  size_t start = 0;
  // After the last value `start` is one past the size, which ends the loop; a trailing backslash
  // leaves it equal to the size, and the empty part then stops at the break.
  while (found < count && start <= element.value.size()) {
    size_t stop = element.value.find('\\', start);
    if (stop == std::string::npos) stop = element.value.size();
    std::string text = element.value.substr(start, stop - start);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    const size_t first = text.find_first_not_of(' ');
    double number = 0;
    // An empty or unreadable part ends the list, so that later numbers do not move up a place: the
    // values 1, empty, 2 give just the 1.
    if (first == std::string::npos || !ParseDouble(text.substr(first), number)) break;
    out[found++] = number;
    start = stop + 1;
  }
  return found;
}

std::string ReadItemText(const ItemElement& element) {
  const std::string& value = element.value;
  const size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // The explicit length 2 keeps the NUL in the set; a plain literal would end before it.
  const size_t last = value.find_last_not_of(std::string(" \0", 2));
  return last == std::string::npos || last < first ? std::string() : value.substr(first, last - first + 1);
}

}  // namespace zel
