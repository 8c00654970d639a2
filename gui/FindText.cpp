/*
 * Tests one cell for the searched text, by plain containment or by trying occurrences until one
 * has word boundaries on both sides.
 */
#include "gui/FindText.h"

#include <wx/wxcrt.h>

namespace zel {
namespace {

bool IsWordCharacter(wxUniChar c) { return wxIsalnum(c) != 0; }

}  // namespace

bool CellContains(const wxString& cell, const wxString& wanted, bool wholeWord) {
  if (!wholeWord) return cell.Contains(wanted);
  if (wanted.empty()) return false;
  // Resuming one character later also covers overlapping occurrences: "UID" in "UIDS_UID" fails at
  // 0 and matches at 5.
  for (size_t at = cell.find(wanted); at != wxString::npos; at = cell.find(wanted, at + 1)) {
    const size_t end = at + wanted.length();
    const bool startsWord = at == 0 || !IsWordCharacter(cell[at - 1]);
    const bool endsWord = end == cell.length() || !IsWordCharacter(cell[end]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace zel
