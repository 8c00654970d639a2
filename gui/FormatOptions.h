// The options dialogs of the formats, by format key: the panel's "Options" command shows the
// dialog of the format in use, and refreshes what the dialog's changes need. A format
// without a dialog has no options in the desktop program.
#pragma once

#include <any>
#include <string>

namespace zel {

class TsPanel;

// What a dialog changed that the panel shows.
struct OptionsChange {
  bool directories = false;  // the separate-directory setting: the output tree is made anew
  bool files = false;        // the files of each series: the series go to the output tree again
  // Whether the writer now uses the output root (a writer that writes beside the DICOM files
  // does not, and the root's label is greyed); Unchanged leaves the label as it is.
  enum class OutputRoot { Unchanged, Used, Unused } outputRoot = OutputRoot::Unchanged;
};

// Shows a format's dialog for the panel; "Okay" sets `options`, an options value of that format.
using OptionsDialog = OptionsChange (*)(TsPanel& panel, std::any& options);

// The dialog of the format with `key`; nullptr when the format has none.
OptionsDialog FindOptionsDialog(const std::string& key);

}  // namespace zel
