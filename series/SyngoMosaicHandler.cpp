#include "series/SyngoMosaicHandler.h"

#include <sstream>

#include <wx/log.h>

#include "series/MosaicCount.h"
#include "series/MosaicSliceBound.h"

namespace zel {
namespace {

std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// The CSA text "AcquisitionMatrixText", such as "64p*64", up to its NUL; false (and a message)
// when it is missing.
bool GetMatrixText(const SeriesFiles& seriesFiles, std::string& text) {
  switch (seriesFiles.FindCsaImage("AcquisitionMatrixText", text)) {
    case 0:
      wxLogError("Unable to find acquisition matrix text: using 64*64");
      return false;
    case -1:
      wxLogError("Acquisition matrix text not provided: using 64*64");
      return false;
  }
  text = UpToNul(text);
  return true;
}

// syngo MR 2004A writes the mode in hexadecimal only.
std::string NameSliceMode(const std::string& mode, bool syngo2004) {
  if (mode == "0x1" || (!syngo2004 && mode == "1")) return "ascending";
  if (mode == "0x2" || (!syngo2004 && mode == "2")) return "descending";
  if (mode == "0x4" || (!syngo2004 && mode == "4")) return "interleaved";
  return mode;
}

// The slice mode after "sSliceArray.ucMode" and its "=": syngo MR 2004A takes the three
// characters after the blanks, later releases the whole token after blanks and tabs.
std::string FindSliceMode(const std::string& text, bool syngo2004) {
  const std::string notFound = "not found";
  const std::string protocol = syngo2004 ? text : UpToNul(text);
  std::size_t key = protocol.find("sSliceArray.ucMode");
  if (key == std::string::npos) return notFound;
  std::size_t equals = protocol.find('=', key);
  if (equals == std::string::npos) return notFound;
  std::size_t value = protocol.find_first_not_of(syngo2004 ? " " : " \t", equals + 1);
  if (value == std::string::npos) return notFound;
  if (syngo2004) return NameSliceMode(protocol.substr(value, 3), true);
  std::size_t end = protocol.find_first_of(" \t\r\n\v\f", value);
  if (end == value) return notFound;
  return NameSliceMode(protocol.substr(value, end == std::string::npos ? std::string::npos : end - value), false);
}

}  // namespace

int SyngoMosaicHandler::GetDeclaredSlices() {
  std::string text;
  switch (seriesFiles.FindCsaImage("NumberOfImagesInMosaic", text)) {
    case 0:
      wxLogError("Unable to find number of slices");
      return 1;
    case -1:
      wxLogError("Number of slices not provided");
      return 1;
  }
  int slices = 0;
  if (ParseImagesInMosaic(text, slices)) return BoundMosaicSlices(seriesFiles, slices);
  wxLogError("%s: number of images in mosaic \"%s\" is not a number; using 1 slice",
             seriesFiles.files.begin()->first.c_str(), ImagesInMosaicText(text).c_str());
  return 1;
}

bool SyngoMosaicHandler::GetGridTile(int& rows, int& columns) {
  std::string text;
  int images = 0;
  if (seriesFiles.FindCsaImage("NumberOfImagesInMosaic", text) != 1 || !ParseImagesInMosaic(text, images) ||
      images < 2)
    return false;
  int grid = 1;
  while (static_cast<long long>(grid) * grid < images) ++grid;
  int mosaicRows = 0;
  int mosaicColumns = 0;
  seriesFiles.Find("IMAGE_ROWS", mosaicRows);
  seriesFiles.Find("IMAGE_COLUMNS", mosaicColumns);
  if (mosaicRows <= 0 || mosaicColumns <= 0 || mosaicRows % grid != 0 || mosaicColumns % grid != 0) return false;
  rows = mosaicRows / grid;
  columns = mosaicColumns / grid;
  return true;
}

int SyngoMosaicHandler::GetRows() {
  int rows = 0;
  int columns = 0;
  if (GetGridTile(rows, columns)) return rows;
  std::string text;
  if (!GetMatrixText(seriesFiles, text)) return 64;
  std::istringstream in(text.substr(text.find('*') + 1));
  rows = 64;
  in >> rows;
  return in ? rows : 64;
}

int SyngoMosaicHandler::GetColumns() {
  int rows = 0;
  int columns = 0;
  if (GetGridTile(rows, columns)) return columns;
  std::string text;
  if (!GetMatrixText(seriesFiles, text)) return 64;
  std::istringstream in(text.substr(0, text.find('*')));
  columns = 64;
  if (!(in >> columns)) return 64;
  std::string word;
  if (!in.eof() && in >> word && word == "p") return GetRows();
  return columns;
}

bool SyngoMosaicHandler::IsSyngo2004() {
  std::string version;
  seriesFiles.Find("SOFTWARE_VERSION", version);
  return version.find("4VA") != std::string::npos;
}

bool SyngoMosaicHandler::GetProtocol(std::string& protocol) {
  const bool found = seriesFiles.FindCsaSeries("MrProtocol", protocol) == 1;
  if (IsSyngo2004()) return found;
  // From VB13 on "MrProtocol" is present but empty.
  if (found && !UpToNul(protocol).empty()) return true;
  return seriesFiles.FindCsaSeries("MrPhoenixProtocol", protocol) == 1;
}

std::string SyngoMosaicHandler::GetAcquisitionOrder() {
  std::string protocol;
  if (!GetProtocol(protocol)) return "not found";
  return FindSliceMode(protocol, IsSyngo2004());
}

std::vector<float> SyngoMosaicHandler::GetSlicePositions() {
  const int n = GetNumberOfSlices();
  const float dz = GetVoxelSize()[2];
  std::string protocol;
  const bool reversed = GetProtocol(protocol) && protocol.find("sSliceArray.ucImageNumbTra") != std::string::npos;
  std::vector<float> positions;
  positions.reserve(n > 0 ? std::size_t(n) : 0);
  for (int i = 0; i < n; ++i) positions.push_back(static_cast<float>(reversed ? n - i : i + 1) * dz);
  return positions;
}

}  // namespace zel
