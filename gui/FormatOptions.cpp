/*
 * Looks up a format's key in a small table and hands back the function that shows its options
 * dialog. Such a function runs the dialog modally, lets it work on the caller's options value, and
 * reports what the panel has to refresh.
 */
#include "gui/FormatOptions.h"

#include "gui/BvOptionsDlg.h"
#include "gui/MetaOptionsDlg.h"
#include "gui/NiftiOptionsDlg.h"
#include "gui/SpmOptionsDlg.h"
#include "gui/TsPanel.h"
#include "output/bv/BvOptions.h"
#include "output/meta/MetaOptions.h"
#include "output/nifti/NiftiOptions.h"

namespace zel {
namespace {

// Each is called with an options value of its own format only (see OptionsDialog).

OptionsChange ShowSpmOptions(TsPanel& panel, std::any&) {
  SpmOptionsDlg dialog(&panel);
  dialog.ShowModal();
  return {dialog.directoriesChanged};
}

OptionsChange ShowBvOptions(TsPanel& panel, std::any& options) {
  // The cast yields a reference into the caller's value, not a copy; a value of another type
  // throws std::bad_any_cast. Below, v16Changed fills the `files` member by position.
  BvOptionsDlg dialog(&panel, std::any_cast<BvOptions&>(options));
  dialog.ShowModal();
  return {dialog.directoriesChanged, dialog.v16Changed};
}

OptionsChange ShowMetaOptions(TsPanel& panel, std::any& options) {
  // The reference is kept so that headerOnly can be read after the dialog closes, with whatever
  // setting it left.
  auto& meta = std::any_cast<MetaOptions&>(options);
  MetaOptionsDlg dialog(&panel, meta);
  dialog.ShowModal();
  // Headers only are written beside the DICOM files: the output root is not used then.
  return {dialog.directoriesChanged, dialog.filesChanged,
          meta.headerOnly ? OptionsChange::OutputRoot::Unused : OptionsChange::OutputRoot::Used};
}

OptionsChange ShowNiftiOptions(TsPanel& panel, std::any& options) {
  NiftiOptionsDlg dialog(&panel, std::any_cast<NiftiOptions&>(options));
  dialog.ShowModal();
  return {dialog.directoriesChanged, dialog.filesChanged};
}

const struct {
  const char* key;
  OptionsDialog show;
} kDialogs[] = {
    {"spm", ShowSpmOptions},
    {"meta", ShowMetaOptions},
    {"bv", ShowBvOptions},
    {"nifti", ShowNiftiOptions},
};

}  // namespace

OptionsDialog FindOptionsDialog(const std::string& key) {
  for (const auto& dialog : kDialogs) {
    if (key == dialog.key) return dialog.show;
  }
  return nullptr;
}

}  // namespace zel
