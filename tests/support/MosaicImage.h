// Siemens mosaic images for tests: all slices of a volume as tiles of one image, with
// the geometry where the syngo (CSA headers) or the Numaris (private elements) software
// keeps it.
#pragma once

#include <string>
#include <vector>

#include "DicomWriter.h"

namespace testdicom {

struct SyngoMosaic {
  MrImage image;                     // rows and columns: the mosaic; pixels: MakeMosaic
  std::string softwareVersion = "syngo MR 2004A 4VA25A";
  std::string imagesInMosaic = "36";  // "NumberOfImagesInMosaic"; empty: left out
  std::string matrixText = "64p*64";  // "AcquisitionMatrixText"; empty: left out
  std::string protocol;               // "MrProtocol" of the series header; empty: left out
};

// A syngo mosaic: SIEMENS, image type ...\MOSAIC, the two CSA headers.
DataSet MakeSyngoMosaic(const SyngoMosaic& mosaic);

struct NumarisMosaic {
  MrImage image;
  std::string rawMatrix = "64";      // BASE_RAW_MATRIX_SIZE; empty: left out
  std::string slices = "16";         // NUMBER_OF_SLICES_CURRENT; empty: left out
  std::string order;                 // ORDER_OF_SLICES; empty: left out
};

// A Numaris VA13F mosaic; the private tags come from the program's Numaris dictionary.
DataSet MakeNumarisMosaic(const NumarisMosaic& mosaic);

// `count` (at most 65) tiles of rows x columns; value (r, c) of tile t is
// t * 1000 + (r * columns + c) % 1000.
std::vector<std::vector<uint16_t>> NumberedTiles(int count, int rows, int columns);

// Makes `image` a mosaic of grid x grid numbered tiles of tile x tile: its rows, columns
// and pixels.
void SetNumberedMosaic(MrImage& image, int grid, int tile);

}  // namespace testdicom
