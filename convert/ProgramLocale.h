// The C library locale the programs run with.
#pragma once

namespace zel {

// The user's locale, with character handling in UTF-8 whatever it says: the desktop program's
// toolkit turns the core's byte strings into its own strings through it, so paths and values
// come out as they went in, and the system's messages (why a folder cannot be made) come in
// the user's language as UTF-8 on the command line too. Numbers are always written and read
// with a decimal point, whatever the user's language: headers written in a German session
// must read the same anywhere.
void UseProgramLocale();

}  // namespace zel
