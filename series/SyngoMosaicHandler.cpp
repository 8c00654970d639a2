#include "series/SyngoMosaicHandler.h"

#include <sstream>

#include <boost/lexical_cast.hpp>
#include <wx/log.h>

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

}  // namespace

int SyngoMosaicHandler::GetNumberOfSlices() {
  std::string text;
  switch (seriesFiles.FindCsaImage("NumberOfImagesInMosaic", text)) {
    case 0:
      wxLogError("Unable to find number of slices");
      return 1;
    case -1:
      wxLogError("Number of slices not provided");
      return 1;
  }
  // Scanners pad the number with spaces.
  std::string number = UpToNul(text);
  number.erase(number.find_last_not_of(' ') + 1);
  int slices = 0;
  if (boost::conversion::try_lexical_convert(number, slices)) return slices;
  wxLogError("%s: number of images in mosaic \"%s\" is not a number; using 1 slice",
             seriesFiles.files.begin()->first.c_str(), number.c_str());
  return 1;
}

int SyngoMosaicHandler::GetRows() {
  std::string text;
  if (!GetMatrixText(seriesFiles, text)) return 64;
  std::istringstream in(text.substr(text.find('*') + 1));
  int rows = 64;
  in >> rows;
  return in ? rows : 64;
}

int SyngoMosaicHandler::GetColumns() {
  std::string text;
  if (!GetMatrixText(seriesFiles, text)) return 64;
  std::istringstream in(text.substr(0, text.find('*')));
  int columns = 64;
  if (!(in >> columns)) return 64;
  std::string word;
  if (!in.eof() && in >> word && word == "p") return GetRows();
  return columns;
}

std::string SyngoMosaicHandler::GetAcquisitionOrder() {
  const std::string notFound = "not found";
  std::string protocol;
  if (seriesFiles.FindCsaSeries("MrProtocol", protocol) != 1) return notFound;
  std::size_t key = protocol.find("sSliceArray.ucMode");
  if (key == std::string::npos) return notFound;
  std::size_t equals = protocol.find('=', key);
  if (equals == std::string::npos) return notFound;
  std::size_t value = protocol.find_first_not_of(' ', equals + 1);
  if (value == std::string::npos) return notFound;
  const std::string mode = protocol.substr(value, 3);
  if (mode == "0x1") return "ascending";
  if (mode == "0x2") return "descending";
  if (mode == "0x4") return "interleaved";
  return mode;
}

std::vector<float> SyngoMosaicHandler::GetSlicePositions() {
  const int n = GetNumberOfSlices();
  const float dz = GetVoxelSize()[2];
  std::string protocol;
  const bool reversed = seriesFiles.FindCsaSeries("MrProtocol", protocol) == 1 &&
                        protocol.find("sSliceArray.ucImageNumbTra") != std::string::npos;
  std::vector<float> positions;
  positions.reserve(n > 0 ? std::size_t(n) : 0);
  for (int i = 0; i < n; ++i) positions.push_back(static_cast<float>(reversed ? n - i : i + 1) * dz);
  return positions;
}

}  // namespace zel
