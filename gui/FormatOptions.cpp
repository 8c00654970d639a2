#include "gui/FormatOptions.h"

#include "gui/BvOptionsDlg.h"
#include "gui/MetaOptionsDlg.h"
#include "gui/NiftiOptionsDlg.h"
#include "gui/SpmOptionsDlg.h"
#include "gui/TsPanel.h"
#include "output/bv/BvOutputter.h"
#include "output/meta/MetaOutputter.h"
#include "output/nifti/NiftiOutputter.h"

namespace zel {
namespace {

// Each is called with a writer of its own format only (see OptionsDialog).

OptionsChange ShowSpmOptions(TsPanel& panel, Outputter&) {
  SpmOptionsDlg dialog(&panel);
  dialog.ShowModal();
  return {dialog.directoriesChanged};
}

OptionsChange ShowBvOptions(TsPanel& panel, Outputter& writer) {
  BvOptionsDlg dialog(&panel, &static_cast<BvOutputter&>(writer));
  dialog.ShowModal();
  return {dialog.directoriesChanged, dialog.v16Changed};
}

OptionsChange ShowMetaOptions(TsPanel& panel, Outputter& writer) {
  auto& meta = static_cast<MetaOutputter&>(writer);
  MetaOptionsDlg dialog(&panel, &meta);
  dialog.ShowModal();
  // Headers only are written beside the DICOM files: the output root is not used then.
  return {dialog.directoriesChanged, dialog.filesChanged,
          meta.headerOnly ? OptionsChange::OutputRoot::Unused : OptionsChange::OutputRoot::Used};
}

OptionsChange ShowNiftiOptions(TsPanel& panel, Outputter& writer) {
  NiftiOptionsDlg dialog(&panel, &static_cast<NiftiOutputter&>(writer));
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
