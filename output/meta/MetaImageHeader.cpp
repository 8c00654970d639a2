/*
 * Turns a filled header record into its text, one "key = value" line after another, and looks up
 * the name and byte size of an element type. Both look-ups share one table and one range check, so
 * a number outside the enum never indexes past it.
 */
#include "output/meta/MetaImageHeader.h"

#include <locale>
#include <sstream>

namespace zel {
namespace {

struct TypeEntry {
  const char* name;
  int bytes;
};

// Indexed by the enum's value, so the rows must keep the order of MetaElementType: MET_USHORT is 5
// and finds the sixth row, 2 bytes.
const TypeEntry kTypes[MET_NUM_VALUE_TYPES] = {
    {"MET_NONE", 0},         {"MET_ASCII_CHAR", 1},   {"MET_CHAR", 1},
    {"MET_UCHAR", 1},        {"MET_SHORT", 2},        {"MET_USHORT", 2},
    {"MET_INT", 4},          {"MET_UINT", 4},         {"MET_LONG", 4},
    {"MET_ULONG", 4},        {"MET_FLOAT", 4},        {"MET_DOUBLE", 8},
    {"MET_STRING", 1},       {"MET_CHAR_ARRAY", 1},   {"MET_UCHAR_ARRAY", 1},
    {"MET_SHORT_ARRAY", 2},  {"MET_USHORT_ARRAY", 2}, {"MET_INT_ARRAY", 4},
    {"MET_UINT_ARRAY", 4},   {"MET_FLOAT_ARRAY", 4},  {"MET_DOUBLE_ARRAY", 8},
    {"MET_FLOAT_MATRIX", 4}, {"MET_OTHER", 0},
};

bool InTable(int type) { return type >= 0 && type < MET_NUM_VALUE_TYPES; }

const char* const kLineEnd = "\r\n";

}  // namespace

const char* GetMetaTypeName(int type) { return kTypes[InTable(type) ? type : MET_NONE].name; }

int GetMetaTypeSize(int type) { return InTable(type) ? kTypes[type].bytes : 0; }

std::string MetaImageHeader::Format() const {
  // Six significant digits as "%g" gives them, whatever the program's locale.
  std::ostringstream out;
  // Another locale could write 0.5 as "0,5" or group 1024 as "1,024", which breaks the numbers for
  // a reader.
  out.imbue(std::locale::classic());
  out << "NDims = " << nDims << kLineEnd;
  out << "DimSize =";
  for (int size : dimSize) out << ' ' << size;
  out << kLineEnd << "ElementSpacing =";
  for (float spacing : elementSpacing) out << ' ' << spacing;
  out << kLineEnd << "Position =";
  for (float value : position) out << ' ' << value;
  out << kLineEnd;
  out << "ElementByteOrderMSB = " << (elementByteOrderMSB ? 1 : 0) << kLineEnd;
  // Where MetaIO puts it, and only for more than one value a voxel, as it writes it.
  if (channels > 1) out << "ElementNumberOfChannels = " << channels << kLineEnd;
  out << "ElementType = " << GetMetaTypeName(elementType) << kLineEnd;
  out << "HeaderSize = " << headerSize << kLineEnd;
  for (const std::string& line : extraLines) out << line << kLineEnd;
  // Stays the last key, after the extra lines: MetaIO ends the header here, and with "LIST" the
  // lines that follow are read as file names.
  out << "ElementDataFile = " << elementDataFile << kLineEnd;
  for (const std::string& file : dataFiles) out << file << kLineEnd;
  return out.str();
}

}  // namespace zel
