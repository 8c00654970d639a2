// How the header viewer's search compares a cell with the text searched for.
#pragma once

#include <wx/string.h>

namespace zel {

// True when `wanted` occurs in `cell`; with `wholeWord`, only where neither the character
// before nor the one after it is a letter or a digit ("UID" is a word of
// "SERIES_INSTANCE_UID", not of "UIDS").
bool CellContains(const wxString& cell, const wxString& wanted, bool wholeWord);

}  // namespace zel
