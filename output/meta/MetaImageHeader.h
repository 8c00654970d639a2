// The MetaImage header record and its ".mhd" text.
#pragma once

#include <string>
#include <vector>

namespace zel {

// The MetaImage value types, numbered as the MetaIO library numbers them.
enum MetaElementType {
  MET_NONE, MET_ASCII_CHAR, MET_CHAR, MET_UCHAR, MET_SHORT, MET_USHORT, MET_INT, MET_UINT,
  MET_LONG, MET_ULONG, MET_FLOAT, MET_DOUBLE, MET_STRING, MET_CHAR_ARRAY, MET_UCHAR_ARRAY,
  MET_SHORT_ARRAY, MET_USHORT_ARRAY, MET_INT_ARRAY, MET_UINT_ARRAY, MET_FLOAT_ARRAY,
  MET_DOUBLE_ARRAY, MET_FLOAT_MATRIX, MET_OTHER, MET_NUM_VALUE_TYPES
};

// "MET_USHORT" for MET_USHORT; "MET_NONE" for a value outside the table.
const char* GetMetaTypeName(int type);
// Bytes of one value of the type; 0 for a value outside the table.
int GetMetaTypeSize(int type);

struct MetaImageHeader {
  int nDims = 3;
  int dimSize[3] = {0, 0, 0};
  int elementType = MET_NONE;
  int channels = 1;  // values a voxel: 3 for colour, red, green and blue side by side
  float elementSpacing[3] = {0, 0, 0};
  float position[3] = {0, 0, 0};
  bool elementByteOrderMSB = false;
  int headerSize = -1;
  std::string elementDataFile;
  std::vector<std::string> dataFiles;
  std::vector<std::string> extraLines;

  // The header text, every line ending in CR LF.
  std::string Format() const;
};

}  // namespace zel
