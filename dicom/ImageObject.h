// Whether a file read holds an image the program can convert, or another object that a series
// may carry beside its images (raw data, presentation states, structured reports, spectra).
#pragma once

#include <optional>
#include <string>

namespace zel {

struct HeaderRecord;

// Nothing for a file that holds an image; else what it holds, as the line that sets it aside
// names it: the name of its SOP class, or the class UID where the class has no name here
// ("no SOP class" without one). A file holds no image when its class is one without images,
// or when it has no pixel data at all. `record` must still keep its element values.
std::optional<std::string> NonImageClass(const HeaderRecord& record);

}  // namespace zel
