#include "output/LittleEndian.h"

namespace zel {

std::string LittleEndianBytes(const std::vector<uint16_t>& values) { return StoredBytes(values); }

}  // namespace zel
