// "Convert all": every series of the output tree is written where its labels say, and the
// overwrite question's "Yes to All" and "Cancel" last for the rest of the run.
#include <wx/app.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DialogAnswers.h"
#include "PanelFixture.h"
#include "convert/Converter.h"

namespace guitest {
namespace {

class ConvertAll : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
    testdicom::MrImage first;
    testdicom::MrImage second = first;
    second.seriesUid = "1.2.3.4.6";
    second.seriesNumber = 13;
    std::vector<std::string> paths = WriteSeries(dir.Path() / "a", first, 2);
    std::vector<std::string> more = WriteSeries(dir.Path() / "b", second, 2);
    paths.insert(paths.end(), more.begin(), more.end());
    wxTEST_DIALOG(panel->OnAddFiles(none), ChooseFiles(paths));
  }
  void Convert() { panel->OnConvertAll(none); }
  std::string Out(const std::string& relative) const { return (work / relative).string(); }
  std::vector<std::string> Written() const {
    return {Out("DOE^JOHN/4711_12/DOE^JOHN_4711_12.hdr"), Out("DOE^JOHN/4711_12/DOE^JOHN_4711_12.img"),
            Out("DOE^JOHN/4711_13/DOE^JOHN_4711_13.hdr"), Out("DOE^JOHN/4711_13/DOE^JOHN_4711_13.img")};
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Spoil() {
    for (const std::string& path : Written()) std::ofstream(path, std::ios::binary) << "old";
  }
  std::vector<std::string> Spoiled() const {
    std::vector<std::string> spoiled;
    for (const std::string& path : Written())
      if (Read(path) == "old") spoiled.push_back(path);
    return spoiled;
  }

  wxCommandEvent none;
};

TEST_F(ConvertAll, WritesEverySeriesWhereTheOutputTreeSaysAndFinishes) {
  log.Clear();
  Convert();  // nothing exists yet: no question (the dialog guard would fail the test)
  for (const std::string& path : Written()) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
  }
  EXPECT_EQ(std::filesystem::file_size(Written()[0]), 348u);
  ASSERT_FALSE(log.Statuses().empty());
  EXPECT_EQ(log.Statuses().back(),
            "Finished: " + std::to_string(Written().size()) + " files written, 0 skipped, 0 failed");
  EXPECT_TRUE(log.Errors().empty());
  // A conversion leaves both trees as they were.
  EXPECT_EQ(ChildLabels(Output(), FindItem(Output(), "DOE^JOHN")),
            (std::vector<std::string>{"4711_12", "4711_13"}));
}

TEST_F(ConvertAll, EditedLabelsAreTheDirectories) {
  std::filesystem::path elsewhere = dir.Path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  Output().SetItemText(OutputRoot(), wxString::FromUTF8(elsewhere.string()));
  Output().SetItemText(FindItem(Output(), "4711_13"), "functional");
  Convert();
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "DOE^JOHN/4711_12/DOE^JOHN_4711_12.img"));
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "DOE^JOHN/functional/DOE^JOHN_4711_13.img"));
  EXPECT_FALSE(std::filesystem::exists(work / "DOE^JOHN"));
}

TEST_F(ConvertAll, YesToAllReplacesEveryFileOfTheRunAfterOneQuestion) {
  Convert();
  const std::string header = Read(Written()[0]);
  Spoil();
  std::vector<wxString> questions;
  bool above = false;
  wxTEST_DIALOG(Convert(), AnswerOverwrite(wxID_YESTOALL, &questions, &above));
  EXPECT_EQ(questions, std::vector<wxString>{wxString::FromUTF8(Written()[0]) + " exists. Overwrite?"});
  // The question comes above the busy window, as its child.
  EXPECT_TRUE(above);
  EXPECT_TRUE(Spoiled().empty());
  EXPECT_EQ(Read(Written()[0]), header);

  // The next run asks again.
  Spoil();
  wxTEST_DIALOG(Convert(), AnswerOverwrite(wxID_NO), AnswerOverwrite(wxID_NO), AnswerOverwrite(wxID_NO),
                AnswerOverwrite(wxID_YES));
  EXPECT_EQ(Spoiled(), (std::vector<std::string>{Written()[0], Written()[1], Written()[2]}));
}

TEST_F(ConvertAll, CancelStopsTheRunAndSaysSo) {
  Convert();
  Spoil();
  log.Clear();
  wxTEST_DIALOG(Convert(), AnswerOverwrite(wxID_CANCEL));
  EXPECT_EQ(Spoiled(), Written());  // nothing written, the second series not started
  ASSERT_FALSE(log.Statuses().empty());
  EXPECT_EQ(log.Statuses().back(), "Cancelled: 0 files written");

  // A cancelled run does not stop the next one.
  wxTEST_DIALOG(Convert(), AnswerOverwrite(wxID_YESTOALL));
  EXPECT_TRUE(Spoiled().empty());
}

TEST_F(ConvertAll, TheWindowsAreEnabledAgainAfterTheRun) {
  Convert();
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_TRUE(panel->IsEnabled());
  EXPECT_FALSE(wxIsBusy());
}

}  // namespace
}  // namespace guitest
