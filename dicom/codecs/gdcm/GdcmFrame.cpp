#include "dicom/codecs/gdcm/GdcmFrame.h"

#include <gdcmDataElement.h>
#include <gdcmFragment.h>
#include <gdcmImageCodec.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmPixelFormat.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTrace.h>

#include <cstring>
#include <exception>
#include <mutex>

namespace zel {
namespace {

// GDCM writes its warnings and errors to the standard error stream; the reasons reach the
// user through the decoder's answer instead. Its switches are process-wide: set once.
void SilenceGdcm() {
  static std::once_flag once;
  std::call_once(once, [] {
    gdcm::Trace::DebugOff();
    gdcm::Trace::WarningOff();
    gdcm::Trace::ErrorOff();
  });
}

// The header's photometric interpretation, or where GDCM does not know it, the plain one of
// the samples.
gdcm::PhotometricInterpretation Photometric(const FrameShape& shape) {
  gdcm::PhotometricInterpretation::PIType type = gdcm::PhotometricInterpretation::GetPIType(shape.photometric.c_str());
  if (type == gdcm::PhotometricInterpretation::UNKNOWN || type == gdcm::PhotometricInterpretation::PI_END)
    type = shape.samplesPerPixel == 3 ? gdcm::PhotometricInterpretation::RGB : gdcm::PhotometricInterpretation::MONOCHROME2;
  return gdcm::PhotometricInterpretation(type);
}

}  // namespace

DecodeFault SetGdcmShape(gdcm::ImageCodec& codec, const FrameShape& shape) {
  SilenceGdcm();
  if (shape.Bytes() == 0) return "the header declares no image the decoder can give";
  // GDCM asserts on other sample counts and on more bits stored than allocated.
  if (shape.samplesPerPixel != 1 && shape.samplesPerPixel != 3)
    return "the decoder takes 1 or 3 samples per pixel, not " + std::to_string(shape.samplesPerPixel);
  if (shape.bitsStored < 1 || shape.bitsStored > shape.bitsAllocated)
    return "the header declares " + std::to_string(shape.bitsStored) + " bits stored of " +
           std::to_string(shape.bitsAllocated) + " allocated";
  // GDCM's JPEG 2000 codec asserts that the two agree.
  const gdcm::PhotometricInterpretation photometric = Photometric(shape);
  const int photometricSamples = photometric.GetSamplesPerPixel();
  if (photometricSamples != shape.samplesPerPixel)
    return "the photometric interpretation " + shape.photometric + " takes " + std::to_string(photometricSamples) +
           (photometricSamples == 1 ? " sample" : " samples") + " per pixel, not " +
           std::to_string(shape.samplesPerPixel);
  codec.SetPhotometricInterpretation(photometric);
  codec.SetPlanarConfiguration(shape.planarConfiguration == 1 ? 1 : 0);
  codec.SetNumberOfDimensions(2);
  const unsigned int dimensions[3] = {static_cast<unsigned int>(shape.columns), static_cast<unsigned int>(shape.rows), 1};
  codec.SetDimensions(dimensions);
  codec.SetNeedByteSwap(false);
  // Last: the JPEG codec picks its 8-, 12- or 16-bit decoder here and hands it the shape
  // set so far. Where the stored bits lie is no matter of decoding: the high bit given is
  // the one GDCM expects. Fewer than 8 bits stored in 8 are decoded as 8 (GDCM asserts
  // otherwise); the pixel path keeps the stored bits afterwards, as for native data.
  const int stored = shape.bitsAllocated == 8 ? 8 : shape.bitsStored;
  codec.SetPixelFormat(gdcm::PixelFormat(static_cast<unsigned short>(shape.samplesPerPixel),
                                         static_cast<unsigned short>(shape.bitsAllocated),
                                         static_cast<unsigned short>(stored),
                                         static_cast<unsigned short>(stored - 1),
                                         static_cast<unsigned short>(shape.pixelRepresentation ? 1 : 0)));
  return std::nullopt;
}

DecodeFault GuardedDecode(const std::function<bool()>& decode, bool& done) {
  try {
    done = decode();
  } catch (const std::exception& error) {
    return std::string("the decoder failed: ") + error.what();
  } catch (...) {
    return "the decoder failed";
  }
  return std::nullopt;
}

DecodeFault DecodeGdcmFrame(gdcm::ImageCodec& codec, const FrameShape& shape, const std::string& compressed, char* out) {
  if (DecodeFault fault = SetGdcmShape(codec, shape)) return fault;
  const uint64_t bytes = shape.Bytes();
  if (compressed.size() > UINT32_MAX - 1) return "the frame's compressed data is over 4 GB";
  gdcm::SmartPointer<gdcm::SequenceOfFragments> fragments = new gdcm::SequenceOfFragments;
  gdcm::Fragment fragment;
  fragment.SetByteValue(compressed.data(), gdcm::VL(static_cast<uint32_t>(compressed.size())));
  fragments->AddFragment(fragment);
  gdcm::DataElement in(gdcm::Tag(0x7fe0, 0x0010));
  in.SetVR(gdcm::VR::OB);
  in.SetValue(*fragments);

  gdcm::DataElement decoded;
  bool done = false;
  if (DecodeFault failed = GuardedDecode([&] { return codec.Decode(in, decoded); }, done)) return failed;
  const gdcm::ByteValue* value = decoded.GetByteValue();
  if (!done || !value || !value->GetPointer()) return "the decoder could not read the compressed data";
  if (value->GetLength() < bytes)
    return "the decoder gave " + std::to_string(value->GetLength()) + " bytes for a frame of " +
           std::to_string(bytes);
  std::memcpy(out, value->GetPointer(), static_cast<size_t>(bytes));
  return std::nullopt;
}

}  // namespace zel
