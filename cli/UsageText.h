// The text of --help: the formats, and the options of their writers, come from the registry.
#pragma once

#include <string>

namespace zel {

std::string UsageText();

}  // namespace zel
