// The C library locale the programs run with.
#pragma once

namespace zel {

// wxWidgets turns the core's byte strings into its own strings through the C library's
// locale, so character handling must be UTF-8 for paths and values to come out as they
// went in. Numbers are always written and read with a decimal point, whatever the
// user's language: headers written in a German session must read the same anywhere.
void UseProgramLocale();

}  // namespace zel
