// How a run with several jobs spreads them over its series for reading their files: each
// series gets the share of the jobs that its pixel bytes are of all the series' bytes, at
// least one. Reading takes about as long per byte in every series, so a large series among
// small ones finishes reading with them instead of long after, on one job of its own. The
// shares add up to at most the jobs plus the series that get one job for less than one's
// share; those finish first and leave their cores to the others.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zel {

// `pixelBytes`: each series' bytes to read (as decoded); `jobs`: the run's. Series without
// bytes (or a run without any) share the jobs equally.
std::map<std::string, unsigned> ShareReaders(const std::map<std::string, uint64_t>& pixelBytes, unsigned jobs);

}  // namespace zel
