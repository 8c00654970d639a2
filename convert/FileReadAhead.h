// Files read ahead on worker threads for Converter::AddRead, handed on in the order given
// over the ordered window (MakeInOrder), so that what waits to be taken stays small.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "convert/Converter.h"

namespace zel {

// Reads `files` (each path with whether its name is to be checked: a walked folder's file)
// with Converter::ReadAhead on `jobs` threads, each file keeping the problems its reading found,
// and hands each to `take` with its index, one after another in the order given, on the
// calling thread. A reader takes a run of files at a time and the taker a run at a time,
// so that the lock is not taken, nor a thread woken, for every file.
void ReadFilesAhead(const std::vector<std::pair<std::string, bool>>& files, unsigned jobs,
                    const std::function<void(size_t index, Converter::ReadFile file)>& take);

}  // namespace zel
