#include <dlfcn.h>

#include <string>

#include "dicom/CodecFamily.h"
#include "dicom/DicomDictionary.h"
#include "dicom/codecs/Decoders.h"

namespace zel {
namespace {

// The codec module, loaded once for the rest of the process (static initialisation is
// thread-safe, so the first workers to decode load it once between them).
class CodecModule {
 public:
  CodecModule() {
    const std::string path = ExecutableDirectory() + "/" + kCodecModuleFile;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) entry = reinterpret_cast<CodecModuleEntry>(::dlsym(handle, kCodecModuleEntry));
    if (!entry) {
      const char* error = ::dlerror();
      fault = "the decoders cannot be loaded (" + std::string(error ? error : path) + ")";
    }
  }
  const PixelDecoder* Decoder(CodecFamily family) const {
    return entry ? entry(static_cast<int>(family)) : nullptr;
  }
  // Why the module cannot be loaded; empty when it is.
  const std::string& Fault() const { return fault; }

 private:
  CodecModuleEntry entry = nullptr;
  std::string fault;
};

const CodecModule& Module() {
  static const CodecModule module;
  return module;
}

class LoadedDecoder : public PixelDecoder {
 public:
  LoadedDecoder(CodecFamily family, bool endsWithEoi) : family(family), endsWithEoi(endsWithEoi) {}

  DecodeFault Check(const FrameShape& shape, const std::string& compressed) const override {
    const PixelDecoder* decoder = Module().Decoder(family);
    return decoder ? decoder->Check(shape, compressed) : Missing();
  }
  DecodeFault Decode(const FrameShape& shape, const std::string& compressed, char* out) const override {
    const PixelDecoder* decoder = Module().Decoder(family);
    return decoder ? decoder->Decode(shape, compressed, out) : Missing();
  }
  // Known without loading anything: frames are told apart before the first is decoded.
  bool EndsWithEoi() const override { return endsWithEoi; }

 private:
  static DecodeFault Missing() {
    return Module().Fault().empty() ? "the decoder module lacks this codec" : Module().Fault();
  }

  CodecFamily family;
  bool endsWithEoi;
};

}  // namespace

const PixelDecoder& JpegDecoder() {
  static const LoadedDecoder decoder(CodecFamily::Jpeg, true);
  return decoder;
}

const PixelDecoder& JpegLsDecoder() {
  static const LoadedDecoder decoder(CodecFamily::JpegLs, true);
  return decoder;
}

const PixelDecoder& Jpeg2000Decoder() {
  static const LoadedDecoder decoder(CodecFamily::Jpeg2000, false);
  return decoder;
}

const PixelDecoder& RleDecoder() {
  static const LoadedDecoder decoder(CodecFamily::Rle, false);
  return decoder;
}

}  // namespace zel
