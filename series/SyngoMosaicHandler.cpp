/*
 * Works out the tile size, slice count and slice positions of a mosaic from the headers of its
 * series. The tile size comes from dividing the mosaic into a square grid where the image count
 * allows it, otherwise from the acquisition matrix text, with 64 as the last resort. The slice
 * positions combine the slice count, the slice distance and the tile direction, which the CSA
 * slice normal or else the protocol gives. A missing count or matrix text leads to a default and a
 * held error, not to a failure.
 */
#include "series/SyngoMosaicHandler.h"

#include <sstream>

#include "dicom/DicomFile.h"
#include "series/MosaicCount.h"
#include "series/MosaicSliceBound.h"
#include "series/SliceGeometry.h"

namespace zel {
namespace {

// Without a NUL, find gives npos and substr keeps the whole text.
std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// An error of the series' geometry, held with its files for whoever asked.
void Hold(const SeriesFiles& seriesFiles, const std::string& text) {
  const std::string where = seriesFiles.files.empty() ? std::string() : seriesFiles.files.begin()->first;
  seriesFiles.Held().Say({Problem::Kind::Error, where, text});
}

// The CSA text "AcquisitionMatrixText", such as "64p*64", up to its NUL; false (and an error)
// when it is missing.
bool GetMatrixText(const SeriesFiles& seriesFiles, std::string& text) {
  // Results 0 and -1 differ only in the message; both leave the caller at its default of 64.
  switch (seriesFiles.FindCsaImage("AcquisitionMatrixText", text)) {
    case 0:
      Hold(seriesFiles, "Unable to find acquisition matrix text: using 64*64");
      return false;
    case -1:
      Hold(seriesFiles, "Acquisition matrix text not provided: using 64*64");
      return false;
  }
  text = UpToNul(text);
  return true;
}

}  // namespace

int SyngoMosaicHandler::GetDeclaredSlices() {
  std::string text;
  switch (seriesFiles.FindCsaImage("NumberOfImagesInMosaic", text)) {
    case 0:
      Hold(seriesFiles, "Unable to find number of slices");
      return 1;
    case -1:
      Hold(seriesFiles, "Number of slices not provided");
      return 1;
  }
  int slices = 0;
  if (ParseImagesInMosaic(text, slices)) return BoundMosaicSlices(seriesFiles, slices);
  Hold(seriesFiles, std::string(seriesFiles.files.begin()->first.c_str()) + ": number of images in mosaic \"" +
                        ImagesInMosaicText(text).c_str() + "\" is not a number; using 1 slice");
  return 1;
}

bool SyngoMosaicHandler::GetGridTile(int& rows, int& columns) {
  std::string text;
  int images = 0;
  if (seriesFiles.FindCsaImage("NumberOfImagesInMosaic", text) != 1 || !ParseImagesInMosaic(text, images) ||
      images < 2)
    return false;
  // For 30 images the grid grows to 6, as 5 x 5 holds only 25; a 384 x 384 mosaic then has tiles
  // of 64 x 64. The product is taken in 64 bits so that a large count cannot overflow it.
  int grid = 1;
  while (static_cast<long long>(grid) * grid < images) ++grid;
  int mosaicRows = 0;
  int mosaicColumns = 0;
  seriesFiles.Find("IMAGE_ROWS", mosaicRows);
  seriesFiles.Find("IMAGE_COLUMNS", mosaicColumns);
  // Sizes that were not found are still 0 and are turned away here, before rows and columns are
  // written.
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
  // The rows stand after the '*'. Without one, npos + 1 wraps to 0 and the whole text is parsed.
  std::istringstream in(text.substr(text.find('*') + 1));
  rows = 64;
  in >> rows;
  // A failed extraction can overwrite the preset 64 with 0, so the state of the stream decides.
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
  // A lone "p" after the number makes the columns follow the rows: "48p*64" gives 64, not 48. The
  // eof test skips this when the number ended the text.
  if (!in.eof() && in >> word && word == "p") return GetRows();
  return columns;
}

SyngoProtocol SyngoMosaicHandler::GetProtocol() const {
  if (seriesFiles.files.empty()) return SyngoProtocol();
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  if (first && first->Csa()) return first->Csa()->protocol;
  // A first file that is no mosaic itself carries no CSA facts in its record.
  DicomFile file(seriesFiles.files.begin()->first);
  std::string version, header;
  file.Find("SOFTWARE_VERSION", version);
  const bool found = file.GetCsaSeriesHeader(header);
  file.Problems().PassTo(seriesFiles.Held());
  return ReadSyngoProtocol(found ? &header : nullptr, version);
}

std::string SyngoMosaicHandler::GetAcquisitionOrder() { return GetProtocol().sliceMode; }

bool SyngoMosaicHandler::TilesDescend() {
  const HeaderRecord* first = seriesFiles.GetFirstRecord();
  const HeaderTexts* csa = first ? first->Csa() : nullptr;
  if (!csa || !csa->hasSliceNormal) return GetProtocol().reversedTiles;
  // The tiles follow the slice normal the scanner states; they are stored against the
  // normal of the image plane when the two point apart.
  float normal[3];
  SliceNormal(first->orientation, normal);
  float dot = 0;
  for (int k = 0; k < 3; ++k) dot += csa->sliceNormal[k] * normal[k];
  // Only the sign counts: normals (0, 0, 1) and (0, 0, -1) give -1, so the tiles descend, while a
  // product of 0 counts as ascending.
  return dot < 0;
}

std::vector<float> SyngoMosaicHandler::GetSlicePositions() {
  const int n = GetNumberOfSlices();
  const float dz = GetVoxelSize()[2];
  const bool reversed = TilesDescend();
  std::vector<float> positions;
  // A negative count must not reach the cast, which would turn it into a huge size.
  positions.reserve(n > 0 ? std::size_t(n) : 0);
  // Positions start at one slice distance, not at 0: three slices 2 apart give 2, 4, 6, or 6, 4, 2
  // when the tiles descend.
  for (int i = 0; i < n; ++i) positions.push_back(static_cast<float>(reversed ? n - i : i + 1) * dz);
  return positions;
}

}  // namespace zel
