// The codec families of compressed pixel data, as the syntax table and the codec module name
// them to each other.
#pragma once

namespace zel {

enum class CodecFamily { Jpeg = 0, JpegLs = 1, Jpeg2000 = 2, Rle = 3 };

// The codec module's one entry: the decoder of a family, or null for a family it lacks.
class PixelDecoder;
using CodecModuleEntry = const PixelDecoder* (*)(int family);
const char* const kCodecModuleEntry = "TessaryPixelDecoder";
const char* const kCodecModuleFile = "libtessary-codecs.so";

}  // namespace zel
