// The frames of a multi-frame file as the image window shows them: one grey picture at a
// time, read from the frame's place in the pixel data and scaled from the frame's own minimum
// and maximum. The file stays open for the next frame.
#pragma once

#include <cstdint>
#include <string>

#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"
#include "gui/GreyImage.h"

namespace zel {

class FrameImages {
 public:
  // Whether the file `record` describes is shown frame by frame: a multi-frame file that
  // holds its first frame whole.
  static bool Shows(const HeaderRecord& record);

  FrameImages(const std::string& path, const HeaderRecord& record);

  int Count() const { return static_cast<int>(record.frames.size()); }
  // Whether the file holds every frame whole.
  bool Complete() const;
  // Frame `frame` (0 the first) at IMAGE_COLUMNS x IMAGE_ROWS; what the file lacks is black.
  GreyPicture Read(int frame);

 private:
  template <typename T>
  GreyPicture ReadAs(int frame);
  // How many of `bytes` bytes from the start of frame `frame` the file holds.
  uint64_t BytesInFile(int frame, uint64_t bytes) const;

  std::string path;
  HeaderRecord record;
  int pixelType;
  SliceReader reader;
};

}  // namespace zel
