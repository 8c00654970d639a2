/*
 * Builds mosaic data sets from a copy of the caller's image, whose manufacturer, software version
 * and image type are overwritten before MakeMrImage turns it into a data set. The geometry is then
 * added on top, either as encoded CSA headers or as private elements. NumberedTiles and
 * SetNumberedMosaic supply pixels that show which tile they came from.
 */
#include "MosaicImage.h"

#include "Entries.h"

namespace testdicom {

DataSet MakeSyngoMosaic(const SyngoMosaic& mosaic) {
  MrImage image = mosaic.image;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = mosaic.softwareVersion;
  image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
  DataSet data = MakeMrImage(image);
  CsaHeader imageHeader;
  if (!mosaic.imagesInMosaic.empty()) imageHeader.Add("NumberOfImagesInMosaic", {mosaic.imagesInMosaic}, 5);
  if (!mosaic.matrixText.empty()) imageHeader.Add("AcquisitionMatrixText", {mosaic.matrixText}, 5, "SH");
  CsaHeader seriesHeader;
  seriesHeader.Add("MrProtocolVersion", {"21110006"}, 5);
  if (!mosaic.protocol.empty()) seriesHeader.Add("MrProtocol", {mosaic.protocol}, 0, "UN");
  AddCsaHeaders(data, imageHeader.Encode(), seriesHeader.Encode());
  return data;
}

DataSet MakeNumarisMosaic(const NumarisMosaic& mosaic) {
  MrImage image = mosaic.image;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "VA13F";
  image.imageType = "ORIGINAL\\PRIMARY\\M\\MOSAIC";
  DataSet data = MakeMrImage(image);
  const std::pair<const char*, std::string> privates[] = {
      {"BASE_RAW_MATRIX_SIZE", mosaic.rawMatrix},
      {"NUMBER_OF_SLICES_CURRENT", mosaic.slices},
      {"ORDER_OF_SLICES", mosaic.order},
  };
  for (const auto& [name, value] : privates) {
    if (value.empty()) continue;
    zel::DicomElement entry = testsupport::NumarisEntry(name);
    data.Text(entry.tag.group, entry.tag.element, entry.vr, value);
  }
  return data;
}

std::vector<std::vector<uint16_t>> NumberedTiles(int count, int rows, int columns) {
  std::vector<std::vector<uint16_t>> tiles(count, std::vector<uint16_t>(size_t(rows) * columns));
  // Pixel 5 of tile 2 holds 2005, and so does its pixel 1005, as the remainder repeats. The
  // highest value of tile 64 is 64999, which still fits 16 bits; tile 65 could pass 65535 and
  // wrap.
  for (int t = 0; t < count; ++t)
    for (int i = 0; i < rows * columns; ++i) tiles[t][i] = static_cast<uint16_t>(t * 1000 + i % 1000);
  return tiles;
}

void SetNumberedMosaic(MrImage& image, int grid, int tile) {
  // A grid of 6 with tiles of 64 gives 384 x 384 pixels from 36 tiles. The limit of 65 tiles
  // allows a grid of at most 8.
  image.rows = image.columns = static_cast<uint16_t>(grid * tile);
  image.pixels = MakeMosaic(NumberedTiles(grid * grid, tile, tile), tile, tile, grid);
}

}  // namespace testdicom
