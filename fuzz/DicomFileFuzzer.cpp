// DicomFile on arbitrary bytes: the checks of the constructor, the element list, every value
// the system asks for in each of its forms, and the pixel data in the four sample types with
// the size the file's own rows and columns declare.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "dicom/DicomDictionary.h"
#include "dicom/DicomFile.h"

namespace {

template <typename T>
void ReadPixels(zel::DicomFile& file, unsigned bytes) {
  std::vector<T> data;
  file.GetPixelData(data, bytes);
  volatile T sink = data.empty() ? T() : data.back();
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitOnce();
  const std::string path = (fuzz::ScratchDir() / "input.dcm").string();
  fuzz::WriteBytes(path, data, size);

  zel::DicomFile file(path);
  std::string text = file.GetErrorText();
  for (const zel::DicomElement& element : file.GetElementList()) text += element.value;
  for (const std::string& name : fuzz::GenericNames()) {
    std::string value;
    int32_t integer = 0;
    float real = 0;
    file.Find(name, value);
    file.Find(name, integer);
    file.Find(name, real);
  }
  for (const std::string& name : fuzz::NumarisNames()) {
    std::string value;
    int32_t integer = 0;
    file.Find(zel::NumarisDictionary().Lookup(name, file.Problems()), value);
    file.Find(zel::NumarisDictionary().Lookup(name, file.Problems()), integer);
  }
  file.GetPixelDataOffset();
  int32_t rows = 0, columns = 0;
  file.Find("IMAGE_ROWS", rows);
  file.Find("IMAGE_COLUMNS", columns);
  if (rows > 0 && columns > 0 && rows <= 65535 && columns <= 65535) {
    uint64_t samples = uint64_t(rows) * uint64_t(columns);
    ReadPixels<unsigned char>(file, static_cast<unsigned>(samples));
    ReadPixels<signed char>(file, static_cast<unsigned>(samples));
    // As the writers compute it: in unsigned arithmetic, so 65535 x 65535 x 2 wraps.
    ReadPixels<unsigned short>(file, static_cast<unsigned>(samples * 2));
    ReadPixels<short>(file, static_cast<unsigned>(samples * 2));
  }
  fuzz::Discard discard;
  file.Problems().PassTo(discard);
  return 0;
}
