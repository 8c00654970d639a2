/*
 * Joins a series' output name with a volume's suffix, giving the bare name for an unknown volume.
 */
#include "output/OutputPlan.h"

namespace zel {

std::string SuffixOf(const VolumeSuffixes& suffixes, const VolumeId& id) {
  const auto suffix = suffixes.find(id);
  return suffix == suffixes.end() ? std::string() : suffix->second;
}

std::string OutputPlan::VolumeFileName(const VolumeId& id) const { return name + SuffixOf(suffixes, id); }

}  // namespace zel
