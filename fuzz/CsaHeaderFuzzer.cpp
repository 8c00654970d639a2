// The Siemens CSA headers on arbitrary header bytes: the walk over all elements, the named
// lookups on the raw header, and the same lookups and the header text (--dump) through a
// file that carries the bytes as its image and series headers.
#include <cstdint>
#include <string>

#include "DicomWriter.h"
#include "FuzzSupport.h"
#include "dicom/CsaHeader.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderText.h"

namespace {

const char* const kImageNames[] = {"NumberOfImagesInMosaic", "AcquisitionMatrixText"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitOnce();
  const std::string header(reinterpret_cast<const char*>(data), size);

  size_t total = 0;
  for (const zel::CsaElement& element : zel::ParseCsaHeader(header)) {
    total += element.name.size();
    for (const std::string& value : element.values) total += value.size();
  }
  std::string out;
  for (const char* name : kImageNames) zel::FindCsaElement(header, name, out);
  zel::FindCsaElement(header, std::string("MrProtocol") + '\0', out);

  testdicom::MrImage image;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "syngo MR 2004A 4VA25A";
  image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
  testdicom::DataSet dataSet = testdicom::MakeMrImage(image);
  testdicom::AddCsaHeaders(dataSet, header, header, static_cast<uint16_t>(0x10 + size % 3));
  const std::string path = (fuzz::ScratchDir() / "csa.dcm").string();
  testdicom::WriteFile(path, dataSet);
  zel::DicomFile file(path);
  for (const char* name : kImageNames) file.FindCsaImage(name, out);
  file.FindCsaSeries("MrProtocol", out);
  if (file.GetCsaSeriesHeader(out)) total += zel::ParseCsaHeader(out).size();
  total += zel::FormatHeaderText(file).size();
  volatile size_t sink = total;
  (void)sink;
  return 0;
}
