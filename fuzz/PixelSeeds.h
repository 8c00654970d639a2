// The seeds of the pixel decoding target: writer-made images compressed by gdcmconv (when it
// is installed) as whole files, and their compressed streams again as built inputs (see
// PixelInput) in every way frames can lie in the fragments; deflated and big-endian ones.
#pragma once

#include <filesystem>

namespace fuzz {

void PixelDecodingSeeds(const std::filesystem::path& dir);

}  // namespace fuzz
