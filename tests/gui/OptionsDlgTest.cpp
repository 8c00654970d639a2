// The "Options" button: the dialog of the chosen format, what "Okay" stores, what the
// close box and Escape leave alone, and how the panel refreshes the output tree.
#include <wx/checklst.h>
#include <wx/config.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DicomWriter.h"
#include "MosaicImage.h"
#include "OptionsFixture.h"
#include "WindowTesting.h"
#include "dicom/DicomDictionary.h"
#include "gui/BvOptionsDlg.h"
#include "gui/MetaOptionsDlg.h"
#include "gui/NiftiOptionsDlg.h"
#include "gui/SpmOptionsDlg.h"
#include "output/BuiltInFormats.h"
#include "output/bv/BvOutputter.h"
#include "output/meta/MetaOutputter.h"
#include "convert/Converter.h"

using windowtesting::ActInModal;
using windowtesting::ChildWithLabel;
using windowtesting::ChildrenOfType;
using windowtesting::Click;
using windowtesting::Toggle;

namespace guitest {
namespace {

// Several tests find the check box by this text, so it has to follow the label in the dialog. The
// MetaImage dialog test also ties it to headerOnlyId.
const char* const kHeaderOnlyLabel =
    "Save header only (headers are saved in same directories as original DICOM series)";

// Bold marks serve as the probe. OutputItems() appends ":bold" to marked items, so a tree rebuilt
// with the very same labels would still differ from the snapshot taken before "Okay".
TEST_F(OptionsTest, OkayWithoutChangesSetsNoFlagAndLeavesTheOutputTree) {
  // Each key is held as a std::string so that the comparisons below compare text. With const char*
  // they would compare addresses.
  for (const std::string format : {"spm", "meta", "bv", "nifti"}) {
    ChooseFormat(format);
    // The marks are set after the format is chosen, so whatever that choice does to the tree is
    // over before the snapshot.
    MarkOutputItems(OutputRoot());
    const std::vector<std::string> before = OutputItems();
    // Two empty lists would compare equal and prove nothing, so the tree must have items first.
    ASSERT_FALSE(before.empty());
    const wxString choice = panel->GetFormatChoice()->GetStringSelection();
    if (format == "spm") {
      // Options() is a template on the dialog class, and the change flags differ from class to
      // class, hence one branch for each format. The flags are read inside the callback, while the
      // dialog object still exists.
      Options<zel::SpmOptionsDlg>([](zel::SpmOptionsDlg* dialog) {
        PressOkay(dialog);
        EXPECT_FALSE(dialog->directoriesChanged);
      });
    } else if (format == "meta") {
      Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
        PressOkay(dialog);
        EXPECT_FALSE(dialog->directoriesChanged);
      });
    } else if (format == "bv") {
      Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
        PressOkay(dialog);
        EXPECT_FALSE(dialog->directoriesChanged);
        EXPECT_FALSE(dialog->v16Changed);
      });
    } else {
      Options<zel::NiftiOptionsDlg>([](zel::NiftiOptionsDlg* dialog) {
        PressOkay(dialog);
        EXPECT_FALSE(dialog->directoriesChanged);
        EXPECT_FALSE(dialog->filesChanged);
      });
    }
    EXPECT_EQ(OutputItems(), before) << choice;
    EXPECT_TRUE(panel->GetSeparateDirectories());
  }
}

TEST_F(OptionsTest, SpmDialogChangesTheSeparateDirectoriesAndTheTreeIsBuiltAnew) {
  MarkOutputItems(OutputRoot());
  Options<zel::SpmOptionsDlg>([](zel::SpmOptionsDlg* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "SPM Analyze options");
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Okay");
    wxCheckBox* separate = ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel);
    EXPECT_TRUE(separate->GetValue());
    // wxCheckBox::SetValue sends no event, so the test passes only if "Okay" reads the box itself.
    separate->SetValue(false);
    PressOkay(dialog);
    EXPECT_TRUE(dialog->directoriesChanged);
  });
  // The panel and the output tree each report this setting, and the two have to agree after
  // "Okay".
  EXPECT_FALSE(panel->GetSeparateDirectories());
  EXPECT_FALSE(Output().separateDirectories);
  // All files straight under the root, none left from before.
  for (const std::string& item : OutputItems()) {
    // A mark that survived would belong to an item the tree had kept instead of building it anew.
    EXPECT_EQ(item.find(":bold"), std::string::npos) << item;
    // An item must hold one of the two extensions. For "DOE^JOHN_4711_12.hdr" the positions are 16
    // and npos, which differ; a directory label such as "4711_12" gives npos twice and fails.
    EXPECT_NE(item.find(".hdr"), item.find(".img")) << item;
  }
  // OutputItems() walks the whole depth while GetChildren() returns direct children only, so equal
  // counts mean that no item is nested.
  EXPECT_EQ(OutputItems().size(), Output().GetChildren(OutputRoot()).size());
}

TEST_F(OptionsTest, SkipVolumesAloneIsStoredWithoutTouchingTheTree) {
  ChooseFormat("bv");
  MarkOutputItems(OutputRoot());
  const std::vector<std::string> before = OutputItems();
  Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "BrainVoyager options");
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_NE(ChildWithLabel<wxStaticText>(dialog, "Skip volumes:"), nullptr);
    std::vector<wxSpinCtrl*> spin = ChildrenOfType<wxSpinCtrl>(dialog);
    // The other tests take the spin control with at(0), which relies on the dialog having just
    // this one.
    ASSERT_EQ(spin.size(), 1u);
    EXPECT_EQ(spin[0]->GetValue(), 0);
    EXPECT_EQ(spin[0]->GetMin(), 0);
    EXPECT_EQ(spin[0]->GetMax(), 100);
    spin[0]->SetValue(3);
    PressOkay(dialog);
    // The skip count changes what a conversion writes and not which items the tree shows, so it
    // raises neither flag.
    EXPECT_FALSE(dialog->directoriesChanged);
    EXPECT_FALSE(dialog->v16Changed);
  });
  EXPECT_EQ(Bv().skipVolumes, 3);
  EXPECT_EQ(OutputItems(), before);
  // The next dialog starts from the stored value.
  Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
    EXPECT_EQ(ChildrenOfType<wxSpinCtrl>(dialog).at(0)->GetValue(), 3);
    PressOkay(dialog);
  });
}

TEST_F(OptionsTest, TheNextConversionSkipsTheChosenNumberOfVolumes) {
  // A functional series: three syngo mosaics of four 2 x 2 tiles, one per volume.
  panel->GetConverter()->RemoveSeries(panel->GetConverter()->GetSeriesList().at(0));
  // Both trees are emptied along with the converter, so no item of the removed series is left to
  // become a job.
  Output().Clear();
  Input().Clear();
  for (int volume = 1; volume <= 3; ++volume) {
    testdicom::SyngoMosaic mosaic;
    // The three files share one series UID and differ in instance and acquisition number, which
    // makes them volumes 1 to 3 of one series.
    mosaic.image.seriesUid = "1.2.3.9";
    mosaic.image.instance = volume;
    mosaic.image.acquisition = volume;
    testdicom::SetNumberedMosaic(mosaic.image, 2, 2);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "2p*2";
    const std::string path = (dir.Path() / ("f" + std::to_string(volume) + ".dcm")).string();
    testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
    ASSERT_TRUE(panel->GetConverter()->AddFile(path.c_str(), false));
  }
  ChooseFormat("bv");
  // The series go to the trees after the format is chosen, so their file items are those of the
  // BrainVoyager format.
  for (const std::string& uid : panel->GetConverter()->GetSeriesList()) panel->AddSeriesToTrees(uid);
  Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
    ChildrenOfType<wxSpinCtrl>(dialog).at(0)->SetValue(1);
    PressOkay(dialog);
  });
  wxCommandEvent none;
  // The handler is called directly instead of through a button. The project file has to be on disk
  // when it returns, because the search follows at once.
  panel->OnConvertAll(none);

  std::vector<std::filesystem::path> projects;
  // Separate directories are still on, so the project lies in subdirectories of the output root
  // and the search has to be recursive.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(work))
    if (entry.path().extension() == ".fmr") projects.push_back(entry.path());
  // This guards the index below and also shows that the three mosaics became one project, not one
  // for each file.
  ASSERT_EQ(projects.size(), 1u);
  std::ifstream in(projects[0]);
  std::stringstream text;
  text << in.rdbuf();
  // Three volumes less the one skipped leave 2. The line end is part of the text searched for, so
  // a value such as 20 would not match.
  EXPECT_NE(text.str().find("NrOfVolumes:              2\r\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("NrOfSkippedVolumes:       1\r\n"), std::string::npos) << text.str();
}

TEST_F(OptionsTest, TypedSkipCountsOutsideTheRangeAreClamped) {
  ChooseFormat("bv");
  // Only the first pair names its type, and the others take theirs from it. The order matters too:
  // the dialog for "-5" opens with the stored 100, so a stored 0 cannot be just the untouched
  // default.
  for (const auto& [typed, stored] : {std::pair<const char*, int>{"150", 100}, {"-5", 0}, {"42", 42}}) {
    // The init capture makes a copy under the same name, since a structured binding cannot be
    // captured directly before C++20.
    Options<zel::BvOptionsDlg>([typed = typed](zel::BvOptionsDlg* dialog) {
      // This is the text overload of SetValue, so the count arrives as typed characters. With the
      // range 0 to 100, "150" is stored as 100, "-5" as 0 and "42" unchanged.
      ChildrenOfType<wxSpinCtrl>(dialog).at(0)->SetValue(typed);
      PressOkay(dialog);
    });
    EXPECT_EQ(Bv().skipVolumes, stored) << typed;
  }
}

TEST_F(OptionsTest, SaveV16AloneAddsTheSeriesAgainWithoutClearing) {
  ChooseFormat("bv");
  MarkOutputItems(OutputRoot());
  // With the .v16 option off the series has a single file item; the second one expected below can
  // then come only from the option.
  ASSERT_EQ(FileItems().size(), 1u);
  Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
    wxCheckBox* v16 = ChildWithLabel<wxCheckBox>(dialog, "Save .v16 file");
    EXPECT_FALSE(v16->GetValue());
    EXPECT_TRUE(ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel)->GetValue());
    v16->SetValue(true);
    PressOkay(dialog);
    EXPECT_TRUE(dialog->v16Changed);
    EXPECT_FALSE(dialog->directoriesChanged);
  });
  EXPECT_TRUE(Bv().saveV16);
  // The subject and series directories stay; the file items are new, now with the .v16 file.
  for (const std::string& item : OutputItems()) {
    // The fixture's directory labels, such as "DOE^JOHN" and "4711_12", contain no dot, so a dot
    // marks a file item.
    const bool file = item.find('.') != std::string::npos;
    // Both sides must agree: a directory still carries its mark (false, false), while a file item
    // has lost it (true, true). A cleared tree would fail on the directories, an untouched one on
    // the files.
    EXPECT_EQ(item.find(":bold") == std::string::npos, file) << item;
  }
  const std::vector<std::string> files = FileItems();
  // The list is indexed below, and the order counts: the .vmr item comes before the .v16 item.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0].find(".vmr"), std::string::npos);
  EXPECT_NE(files[1].find(".v16"), std::string::npos);
}

// Both settings change in one "Okay". The tree has to end up flat and with the additional file,
// whichever flag the panel looks at first.
TEST_F(OptionsTest, BvDialogChangesTheSeparateDirectories) {
  ChooseFormat("bv");
  Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
    ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel)->SetValue(false);
    ChildWithLabel<wxCheckBox>(dialog, "Save .v16 file")->SetValue(true);
    PressOkay(dialog);
    EXPECT_TRUE(dialog->directoriesChanged);
    EXPECT_TRUE(dialog->v16Changed);
  });
  EXPECT_FALSE(panel->GetSeparateDirectories());
  // FileItems() keeps the labels with a dot, so equality with the full list means that no
  // directory item is left.
  EXPECT_EQ(OutputItems(), FileItems());
  // With both flags raised the series must still be listed once: two files, not four.
  EXPECT_EQ(FileItems().size(), 2u);
}

TEST_F(OptionsTest, MetaDialogListsTheGenericNamesWithoutMetaGroupNames) {
  ChooseFormat("meta");
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "MetaImage options");
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_NE(ChildWithLabel<wxStaticText>(dialog, "Add fields"), nullptr);
    EXPECT_EQ(dialog->FindWindow(wxID_CLEAR)->GetLabel(), "Clear fields");
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Okay");
    EXPECT_EQ(ChildWithLabel<wxCheckBox>(dialog, kHeaderOnlyLabel)->GetId(), zel::MetaOptionsDlg::headerOnlyId);
    // The cast gives null both when no window has this id and when it is another kind of control,
    // so one check covers the two cases.
    auto* list = dynamic_cast<wxCheckListBox*>(dialog->FindWindow(zel::MetaOptionsDlg::fieldListId));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> expected;
    // rfind with start 0 can match only at the beginning, so names that start with "MF" drop out
    // and a name with "MF" further inside stays. The dictionary's order is kept and compared as
    // well.
    for (const std::string& name : zel::GenericDictionary().GetNames())
      if (name.rfind("MF", 0) != 0) expected.push_back(name);
    std::vector<std::string> shown;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
      shown.push_back(list->GetString(i).utf8_string());
      EXPECT_FALSE(list->IsChecked(i));
    }
    EXPECT_EQ(shown, expected);
    // These two fixed names back up the derived list, which would also match if dictionary and
    // dialog were both empty.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "IMAGE_TYPE"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "MF_TRANSFER_SYNTAX"), 0);
    PressOkay(dialog);
  });
}

TEST_F(OptionsTest, ChosenFieldsAreStoredInListOrderAndShownCheckedNextTime) {
  ChooseFormat("meta");
  auto check = [](wxCheckListBox* list, const char* name) {
    // The second argument asks for a match with regard to case.
    const int index = list->FindString(name, true);
    ASSERT_NE(index, wxNOT_FOUND) << name;
    list->Check(index);
  };
  Options<zel::MetaOptionsDlg>([&](zel::MetaOptionsDlg* dialog) {
    auto* list = dynamic_cast<wxCheckListBox*>(dialog->FindWindow(zel::MetaOptionsDlg::fieldListId));
    // The names are checked in the reverse of their list order, so the stored order below can't
    // come from the order of checking.
    check(list, "REPETITION_TIME");
    check(list, "SLICE_THICKNESS");
    PressOkay(dialog);
  });
  EXPECT_EQ(Meta().extraFields, (std::vector<std::string>{"SLICE_THICKNESS", "REPETITION_TIME"}));

  // Collects the checked names from top to bottom, which is the order the options are expected to
  // store.
  auto checked = [](zel::MetaOptionsDlg* dialog) {
    auto* list = dynamic_cast<wxCheckListBox*>(dialog->FindWindow(zel::MetaOptionsDlg::fieldListId));
    std::vector<std::string> names;
    for (unsigned i = 0; i < list->GetCount(); ++i)
      if (list->IsChecked(i)) names.push_back(list->GetString(i).utf8_string());
    return names;
  };
  // "Clear fields", then the close box or Escape: nothing changes.
  for (auto leave : {std::function<void(wxDialog*)>([](wxDialog* d) { d->Close(); }),
                     std::function<void(wxDialog*)>(PressEscape)}) {
    Options<zel::MetaOptionsDlg>([&](zel::MetaOptionsDlg* dialog) {
      // In the second pass this also shows that leaving the first dialog did not carry its cleared
      // checks over.
      EXPECT_EQ(checked(dialog), (std::vector<std::string>{"SLICE_THICKNESS", "REPETITION_TIME"}));
      Click(dialog->FindWindow(wxID_CLEAR));
      EXPECT_TRUE(checked(dialog).empty());
      leave(dialog);
      // Leaving has to end the modal state within the call itself, while the callback is still
      // running and the dialog can be asked.
      EXPECT_FALSE(dialog->IsModal());
      EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    });
    EXPECT_EQ(Meta().extraFields, (std::vector<std::string>{"SLICE_THICKNESS", "REPETITION_TIME"}));
  }
  // "Clear fields", then "Okay": none.
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    // The same click as above, now confirmed: clearing alone changes only the dialog, and "Okay"
    // is what stores the empty list.
    Click(dialog->FindWindow(wxID_CLEAR));
    PressOkay(dialog);
  });
  EXPECT_TRUE(Meta().extraFields.empty());
}

// Returns null if the dialog has no window with the list's id or if that window is not a check
// list box. Callers use the result unchecked, so it is meant for the MetaImage dialog only.
wxCheckListBox* FieldList(wxDialog* dialog) {
  return dynamic_cast<wxCheckListBox*>(dialog->FindWindow(zel::MetaOptionsDlg::fieldListId));
}

// The names the field list shows, and those of them that are checked.
std::vector<std::string> ShownNames(wxCheckListBox* list, bool checkedOnly = false) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < list->GetCount(); ++i)
    if (!checkedOnly || list->IsChecked(i)) names.push_back(list->GetString(i).utf8_string());
  return names;
}

// Types into the filter box as the user does: each change narrows the list.
void Filter(wxDialog* dialog, const char* text) {
  auto* box = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(zel::MetaOptionsDlg::filterId));
  // A failed ASSERT returns from this helper alone; the calling test goes on after it.
  ASSERT_NE(box, nullptr);
  // SetValue sends wxEVT_TEXT as typing does. ChangeValue would set the text silently, and a
  // filter driven by that event would not run.
  box->SetValue(text);
}

// Finds a name among those shown at the moment, so the filter must let it through first. Check
// sends no event, so the dialog has to read the checks from the list before it fills it again.
void CheckName(wxCheckListBox* list, const char* name) {
  const int index = list->FindString(name, true);
  ASSERT_NE(index, wxNOT_FOUND) << name;
  list->Check(index);
}

TEST_F(OptionsTest, TheFilterNarrowsTheFieldNamesAndHiddenNamesKeepTheirChecks) {
  ChooseFormat("meta");
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    wxCheckListBox* list = FieldList(dialog);
    // The full list is taken before any filtering, as the base for the names expected below. The
    // list pointer stays in use throughout, so filtering has to refill the same control.
    const std::vector<std::string> all = ShownNames(list);
    // Each text replaces the one before: "SLICE_TH" must bring back names that "repetition" had
    // hidden. Upper-casing both sides makes "_time" match "REPETITION_TIME", and the empty text is
    // contained in every name, so the whole list returns.
    for (const char* text : {"repetition", "SLICE_TH", "_time", "zzz no such name", ""}) {
      Filter(dialog, text);
      std::vector<std::string> expected;
      for (const std::string& name : all)
        if (wxString::FromUTF8(name).Upper().Contains(wxString(text).Upper())) expected.push_back(name);
      EXPECT_EQ(ShownNames(list), expected) << text;
    }
    Filter(dialog, "repetition");
    CheckName(list, "REPETITION_TIME");
    Filter(dialog, "slice_th");
    // REPETITION_TIME is checked but hidden here. A check left at its old row would show up on
    // some other name.
    EXPECT_TRUE(ShownNames(list, true).empty());
    CheckName(list, "SLICE_THICKNESS");
    Filter(dialog, "");
    // Checked as REPETITION_TIME first, the names still come back in list order.
    EXPECT_EQ(ShownNames(list, true), (std::vector<std::string>{"SLICE_THICKNESS", "REPETITION_TIME"}));
    // Names the filter hides at "Okay" are stored too.
    Filter(dialog, "zzz no such name");
    PressOkay(dialog);
  });
  EXPECT_EQ(Meta().extraFields, (std::vector<std::string>{"SLICE_THICKNESS", "REPETITION_TIME"}));

  // "Clear fields" clears the hidden names as well.
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    Filter(dialog, "slice_th");
    Click(dialog->FindWindow(wxID_CLEAR));
    Filter(dialog, "");
    EXPECT_TRUE(ShownNames(FieldList(dialog), true).empty());
    PressOkay(dialog);
  });
  EXPECT_TRUE(Meta().extraFields.empty());
}

TEST_F(OptionsTest, TypingInTheFieldListGoesToTheFirstShownNameWithThatBeginning) {
  ChooseFormat("meta");
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    wxCheckListBox* list = FieldList(dialog);
    // Sends one character event per letter straight to the list's handler. Both the key code and
    // the Unicode character are set, so a handler may read either.
    auto type = [list](const char* text) {
      for (const char* c = text; *c; ++c) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = *c;
        key.m_uniChar = *c;
        key.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(key);
      }
    };
    auto firstBeginning = [list](const std::string& prefix) {
      for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).utf8_string().rfind(prefix, 0) == 0) return static_cast<int>(i);
      return wxNOT_FOUND;
    };
    type("rep");
    // Without this guard a missing name would go unnoticed: wxNOT_FOUND is also what
    // GetSelection() returns when nothing is selected.
    ASSERT_NE(firstBeginning("REP"), wxNOT_FOUND);
    EXPECT_EQ(list->GetSelection(), firstBeginning("REP"));
    // If the first "R" name were also the first "REP" name, a search by first letter alone would
    // pass as well.
    EXPECT_NE(firstBeginning("REP"), firstBeginning("R"));
    // Within the filtered names, the prefix typed so far goes on.
    Filter(dialog, "_time");
    // The letters add up across the change of filter: "rep" and "e" make "repe", looked up among
    // the names that contain "_time".
    type("e");
    ASSERT_NE(firstBeginning("REPE"), wxNOT_FOUND);
    EXPECT_EQ(list->GetSelection(), firstBeginning("REPE"));
    EXPECT_NE(list->GetStringSelection().Find("_TIME"), wxNOT_FOUND);
    // A prefix no name has leaves the selection where it is.
    const int before = list->GetSelection();
    // The prefix is now "repex", which matches no name.
    type("x");
    EXPECT_EQ(list->GetSelection(), before);
    PressOkay(dialog);
  });
}

TEST_F(OptionsTest, TheMetaDialogKeepsTheSizeItWasGivenInTheSettings) {
  ChooseFormat("meta");
  // Both sizes live outside the callbacks because the later dialogs are compared with them.
  wxSize opened, given;
  Options<zel::MetaOptionsDlg>([&](zel::MetaOptionsDlg* dialog) {
    opened = dialog->GetSize();
    EXPECT_GE(opened.GetWidth(), dialog->GetMinWidth());
    EXPECT_GE(opened.GetHeight(), dialog->GetMinHeight());
    // The field list takes what the dialog grows by.
    const wxSize list = FieldList(dialog)->GetSize();
    given = opened + wxSize(120, 200);
    dialog->SetSize(given);
    // Runs the sizers now, so the list's new size can be read without waiting for a size event.
    dialog->Layout();
    // The list must gain the full 120 by 200, which means that no other control takes a share of
    // the growth.
    EXPECT_EQ(FieldList(dialog)->GetSize(), list + wxSize(120, 200));
    // Left through the close box on purpose: the size is kept even when the options are not
    // stored.
    dialog->Close();
  });
  // The default of 0 makes a missing entry fail the comparison.
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("MetaOptions/width", 0), given.GetWidth());
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("MetaOptions/height", 0), given.GetHeight());
  // The next dialog opens at that size, and a stored size below the smallest is raised to it.
  Options<zel::MetaOptionsDlg>([&](zel::MetaOptionsDlg* dialog) {
    EXPECT_EQ(dialog->GetSize(), given);
    PressOkay(dialog);
  });
  wxConfigBase::Get()->Write("MetaOptions/width", 10L);
  wxConfigBase::Get()->Write("MetaOptions/height", 10L);
  Options<zel::MetaOptionsDlg>([&](zel::MetaOptionsDlg* dialog) {
    EXPECT_EQ(dialog->GetSize(), dialog->GetMinSize());
    // The smallest height lies below the first opening height, so the check above tells raising to
    // the minimum apart from falling back to the default size.
    EXPECT_LT(dialog->GetMinHeight(), opened.GetHeight());
    PressOkay(dialog);
  });
}

TEST_F(OptionsTest, SaveHeaderOnlyTurnsSeparateDirectoriesOffAndGreysTheOutputRoot) {
  ChooseFormat("meta");
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    wxCheckBox* headerOnly = ChildWithLabel<wxCheckBox>(dialog, kHeaderOnlyLabel);
    wxCheckBox* separate = ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel);
    EXPECT_FALSE(headerOnly->GetValue());
    EXPECT_TRUE(separate->GetValue());
    EXPECT_TRUE(separate->IsEnabled());
    // The other box has to react at once, before "Okay". SetValue sends no event, so the change
    // goes through Toggle here.
    Toggle(headerOnly, true);
    EXPECT_FALSE(separate->GetValue());
    EXPECT_FALSE(separate->IsEnabled());
    PressOkay(dialog);
    EXPECT_TRUE(dialog->directoriesChanged);
  });
  EXPECT_TRUE(Meta().headerOnly);
  EXPECT_FALSE(panel->GetSeparateDirectories());
  // Separate directories were switched off by the dialog itself, and the tree is flat just as if
  // the user had done it.
  EXPECT_EQ(OutputItems(), FileItems());
  // Headers are saved beside the original series in this mode, so the output root is greyed.
  EXPECT_EQ(Output().GetItemTextColour(OutputRoot()), *wxLIGHT_GREY);

  // Next time the box is shown unchecked and disabled; unchecking "Save header only" enables
  // it again, still unchecked.
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    wxCheckBox* headerOnly = ChildWithLabel<wxCheckBox>(dialog, kHeaderOnlyLabel);
    wxCheckBox* separate = ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel);
    EXPECT_TRUE(headerOnly->GetValue());
    EXPECT_FALSE(separate->GetValue());
    EXPECT_FALSE(separate->IsEnabled());
    Toggle(headerOnly, false);
    EXPECT_FALSE(separate->GetValue());
    EXPECT_TRUE(separate->IsEnabled());
    PressOkay(dialog);
    // The separate directories setting was stored as off and the box is still unchecked, so
    // enabling it again counts as no change.
    EXPECT_FALSE(dialog->directoriesChanged);
  });
  EXPECT_FALSE(Meta().headerOnly);
  EXPECT_FALSE(panel->GetSeparateDirectories());
  EXPECT_EQ(Output().GetItemTextColour(OutputRoot()), Output().GetForegroundColour());
}

TEST_F(OptionsTest, SwitchingHeaderOnlyUpdatesTheOutputTreeAtOnce) {
  ChooseFormat("meta");
  // Cuts each label at its last dot, "name.mhd" giving ".mhd". It is used only before the items
  // are marked, since a mark would end up in the extension as ".mhd:bold".
  auto extensions = [this] {
    std::vector<std::string> shown;
    for (const std::string& item : FileItems()) shown.push_back(item.substr(item.rfind('.')));
    return shown;
  };
  ASSERT_EQ(extensions(), (std::vector<std::string>{".mhd", ".raw"}));
  // The first switch also turns separate directories off; the later ones change the files alone.
  for (const bool headerOnly : {true, false, true, false}) {
    Options<zel::MetaOptionsDlg>([headerOnly](zel::MetaOptionsDlg* dialog) {
      Toggle(ChildWithLabel<wxCheckBox>(dialog, kHeaderOnlyLabel), headerOnly);
      PressOkay(dialog);
      EXPECT_TRUE(dialog->filesChanged);
    });
    // Header only drops the .raw item, and switching back brings it in again.
    const std::vector<std::string> expected =
        headerOnly ? std::vector<std::string>{".mhd"} : std::vector<std::string>{".mhd", ".raw"};
    EXPECT_EQ(extensions(), expected) << "header only " << headerOnly;
  }
  // Unchanged, the tree is left as it is.
  MarkOutputItems(OutputRoot());
  const std::vector<std::string> before = OutputItems();
  Options<zel::MetaOptionsDlg>([](zel::MetaOptionsDlg* dialog) {
    PressOkay(dialog);
    EXPECT_FALSE(dialog->filesChanged);
  });
  EXPECT_EQ(OutputItems(), before);
}

TEST_F(OptionsTest, TheCloseBoxAndEscapeWriteNothing) {
  ChooseFormat("bv");
  for (auto leave : {std::function<void(wxDialog*)>([](wxDialog* d) { d->Close(); }),
                     std::function<void(wxDialog*)>(PressEscape)}) {
    Options<zel::BvOptionsDlg>([&](zel::BvOptionsDlg* dialog) {
      // All three values differ from the stored ones (0, off, on), so anything written on leaving
      // would show below.
      ChildrenOfType<wxSpinCtrl>(dialog).at(0)->SetValue(7);
      ChildWithLabel<wxCheckBox>(dialog, "Save .v16 file")->SetValue(true);
      ChildWithLabel<wxCheckBox>(dialog, kSeparateLabel)->SetValue(false);
      leave(dialog);
      EXPECT_FALSE(dialog->directoriesChanged);
      EXPECT_FALSE(dialog->v16Changed);
    });
    EXPECT_EQ(Bv().skipVolumes, 0);
    EXPECT_FALSE(Bv().saveV16);
    EXPECT_TRUE(panel->GetSeparateDirectories());
  }
}

// Choosing another format and coming back gives a new writer with fresh options; the 5 stored
// before must not come back.
TEST_F(OptionsTest, OptionsReturnToTheDefaultsWithANewWriter) {
  ChooseFormat("bv");
  Options<zel::BvOptionsDlg>([](zel::BvOptionsDlg* dialog) {
    ChildrenOfType<wxSpinCtrl>(dialog).at(0)->SetValue(5);
    PressOkay(dialog);
  });
  ChooseFormat("spm");
  ChooseFormat("bv");
  EXPECT_EQ(Bv().skipVolumes, 0);
}

}  // namespace
}  // namespace guitest
