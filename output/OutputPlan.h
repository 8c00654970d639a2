// What a series is written as: its output name, the suffix of each volume, its folder under
// the output root, and the files its writer lists for it. The registry keeps one for each
// series (see OutputNaming.h for how it is made); a run hands the writers copies.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "output/OutputDirectory.h"
#include "output/OutputFile.h"
#include "series/VolumeId.h"

namespace zel {

// The suffix of every volume of a series: only the properties in which its volumes differ
// take part.
using VolumeSuffixes = std::map<VolumeId, std::string>;
// The suffix of volume `id`; empty for a volume the series does not have.
std::string SuffixOf(const VolumeSuffixes& suffixes, const VolumeId& id);

struct OutputPlan {
  std::string name;  // already file-safe
  VolumeSuffixes suffixes;
  OutputDirectory folder;
  std::vector<OutputFile> files;

  // Output name + volume suffix (SuffixOf).
  std::string VolumeFileName(const VolumeId& id) const;
};

}  // namespace zel
