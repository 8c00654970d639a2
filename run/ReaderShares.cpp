/*
 * Splits a run's jobs among its series in proportion to their bytes, rounding down.
 */
#include "run/ReaderShares.h"

#include <algorithm>

namespace zel {

std::map<std::string, unsigned> ShareReaders(const std::map<std::string, uint64_t>& pixelBytes, unsigned jobs) {
  std::map<std::string, unsigned> shares;
  if (pixelBytes.empty()) return shares;
  unsigned __int128 total = 0;
  for (const auto& entry : pixelBytes) total += entry.second;
  const unsigned equal = static_cast<unsigned>(jobs / std::min<size_t>(std::max(jobs, 1u), pixelBytes.size()));
  for (const auto& [uid, bytes] : pixelBytes) {
    // With 8 jobs, series of 300 and 100 bytes get 6 and 2; the 128-bit product cannot overflow.
    const unsigned share = total == 0 ? equal : static_cast<unsigned>(jobs * static_cast<unsigned __int128>(bytes) / total);
    shares[uid] = std::max(share, 1u);
  }
  return shares;
}

}  // namespace zel
