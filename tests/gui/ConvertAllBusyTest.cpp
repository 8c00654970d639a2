// "Convert all" with the series converted on worker threads (one per usable core): the
// event loop keeps turning through the run, so that the windows repaint and the busy
// window's Cancel answers within 100 ms; that Cancel leaves what a run on one thread
// leaves; the overwrite questions still come in series order, on the main thread.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "DialogAnswers.h"
#include "FileBytes.h"
#include "PanelFixture.h"
#include "PointerClick.h"
#include "WindowTesting.h"
#include "convert/Converter.h"
#include "gui/BusyFrame.h"

namespace guitest {
namespace {

using windowtesting::TopLevelOfType;
using Clock = std::chrono::steady_clock;

// The longest the event loop may go without a turn, and the busy window without painting or
// answering a click: 100 ms. A sanitizer's build runs the program's own code several times
// slower, and the machine is busy with every other test meanwhile; it gets more.
#ifdef TESSARY_SANITIZED
constexpr double kLongestWait = 300;
#else
constexpr double kLongestWait = 100;
#endif

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// A timer that ticks every 5 ms whenever the event loop lets it, and keeps the longest time
// the loop went without a turn: from Begin to the first tick, between two ticks, and from
// the last tick to End.
class LoopWatch : public wxTimer {
 public:
  // Runs at every tick, inside the run.
  std::function<void()> onTick;

  void Begin() {
    last = Clock::now();
    Start(5);
  }
  void End() {
    Stop();
    Turned();
  }
  double LongestGap() const { return longest; }
  int Ticks() const { return ticks; }

 protected:
  void Notify() override {
    Turned();
    ++ticks;
    if (onTick) onTick();
  }

 private:
  void Turned() {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, Milliseconds(now - last));
    last = now;
  }

  Clock::time_point last;
  double longest = 0;
  int ticks = 0;
};

// The busy window of the run in progress, if there is one.
zel::BusyFrame* ShownBusyFrame() {
  for (zel::BusyFrame* frame : TopLevelOfType<zel::BusyFrame>())
    if (frame->IsShown()) return frame;
  return nullptr;
}

// Asks the busy window to repaint at every tick, once the last request was painted, and
// keeps the longest wait for the paint.
class PaintWatch {
 public:
  void Tick() {
    zel::BusyFrame* frame = ShownBusyFrame();
    if (!frame || frame->GetChildren().empty()) return;
    wxWindow* panel = frame->GetChildren()[0];
    if (panel != watched) {
      watched = panel;
      panel->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        if (waiting) longest = std::max(longest, Milliseconds(Clock::now() - asked));
        waiting = false;
        ++paints;
        event.Skip();
      });
    }
    if (waiting) return;
    waiting = true;
    asked = Clock::now();
    panel->Refresh();
  }
  double Longest() const { return longest; }
  int Paints() const { return paints; }

 private:
  wxWindow* watched = nullptr;
  bool waiting = false;
  Clock::time_point asked;
  double longest = 0;
  int paints = 0;
};

// What a study is made of: `series` time series of `volumes` volumes of `slices` slices of
// `size` x `size`, one file a slice.
struct Study {
  const char* name;
  int series, volumes, slices, size;
};
// Large volumes: about a second's work for the run (half a gigabyte read, as much written),
// more series than this machine has cores. Large slices rather than many: every file is an
// item of the input tree, which repaints when the run disables the main window.
const Study kLargeVolumes = {"large volumes", 16, 10, 24, 256};
// Small volumes: a question for every few kilobytes written, in quick succession.
const Study kSmallVolumes = {"small volumes, questions in quick succession", 6, 300, 2, 64};

class BusyConvertAll : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Open();
  }

  // Writes the study's files below `in`, takes them as "Add files" does (without its
  // progress dialog for every file) and lists the files and folders of its series.
  void AddStudy(const Study& made) {
    study = made;
    panel->OnNewSession(none);
    std::filesystem::remove_all(work / "DOE^JOHN");
    const std::filesystem::path in = dir.Path() / "in" / made.name;
    std::vector<std::string> paths;
    for (int n = 0; n < made.series; ++n) {
      testdicom::MrImage image;
      image.seriesUid = Uid(n);
      image.seriesNumber = 11 + n;
      image.rows = image.columns = made.size;
      // Samples that fit signed 16-bit ones, which the images then keep.
      image.pixels.resize(size_t(made.size) * made.size);
      for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint16_t>((i + n) % 4000);
      const std::filesystem::path folder = in / std::to_string(n);
      std::filesystem::create_directories(folder);
      for (int volume = 0; volume < made.volumes; ++volume) {
        for (int slice = 0; slice < made.slices; ++slice) {
          image.acquisition = volume + 1;
          image.instance = volume * made.slices + slice + 1;
          image.position[2] = slice;
          paths.push_back((folder / ("img" + std::to_string(image.instance) + ".dcm")).string());
          testdicom::WriteFile(paths.back(), MakeImage(image));
        }
      }
    }
    zel::Converter& converter = *panel->GetConverter();
    for (const std::string& path : paths) ASSERT_TRUE(converter.AddFile(path.c_str(), false)) << path;
    for (const std::string& uid : converter.GetSeriesList()) panel->AddSeriesToTrees(uid);
    // The files of each series in the order a run on one thread writes them.
    folders.clear();
    files.clear();
    const std::map<std::string, std::string> jobs = Output().GetJobs(*panel->GetConverter());
    for (const std::string& uid : converter.GetSeriesList()) {
      folders.push_back(std::filesystem::path(jobs.at(uid)).parent_path());
      files.emplace_back();
      for (const zel::OutputFile& file : converter.GetOutputFiles(uid)) files.back().push_back(jobs.at(uid) + file.GetFileName());
    }
    ASSERT_EQ(files.size(), size_t(made.series));
    ASSERT_EQ(files[0].size(), size_t(2 * made.volumes));
  }

  // The same length for every UID, so that their order is the numbers' order.
  static std::string Uid(int n) { return "1.2.3.4." + std::to_string(11 + n); }
  // As the program runs it: from the event loop, whose turns the run gives it; `ended` runs
  // as soon as the command is over. Afterwards the busy window is gone.
  void Convert(const std::function<void()>& ended = [] {}) {
    wxGUIEventLoop loop;
    wxTheApp->CallAfter([&] {
      panel->OnConvertAll(none);
      ended();
      loop.Exit();
    });
    loop.Run();
    wxTheApp->ProcessIdle();
  }
  std::vector<std::filesystem::path> AllFiles() const {
    std::vector<std::filesystem::path> all;
    for (const std::vector<std::string>& series : files) all.insert(all.end(), series.begin(), series.end());
    return all;
  }
  // A written file is whole: a header has its 348 bytes and gives a volume's columns, rows
  // and slices; an image has the bytes of its header's volume at its bits per sample.
  bool Complete(const std::filesystem::path& file) const {
    std::filesystem::path header = file;
    header.replace_extension(".hdr");
    const std::string bytes = testsupport::ReadFileBytes(header.string());
    if (bytes.size() != 348u) return false;
    const uintmax_t columns = testsupport::Little16(bytes, 42), rows = testsupport::Little16(bytes, 44),
                    slices = testsupport::Little16(bytes, 46), bits = testsupport::Little16(bytes, 72);
    if (columns != uintmax_t(study.size) || rows != uintmax_t(study.size) || slices != uintmax_t(study.slices))
      return false;
    return file == header || std::filesystem::file_size(file) == columns * rows * slices * bits / 8;
  }
  // Every file and folder below the working folder.
  std::vector<std::filesystem::path> Written() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  bool Logged(const std::string& status) const {
    const std::vector<std::string> statuses = log.Statuses();
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
  }

  wxCommandEvent none;
  Study study = kLargeVolumes;
  std::vector<std::filesystem::path> folders;   // of each series, in series order
  std::vector<std::vector<std::string>> files;  // of each series
};

TEST_F(BusyConvertAll, TheEventLoopTurnsAtLeastEvery100msAndTheBusyWindowRepaints) {
  for (const Study& made : {kLargeVolumes, kSmallVolumes}) {
    SCOPED_TRACE(made.name);
    AddStudy(made);
    log.Clear();
    LoopWatch loop;
    PaintWatch paints;
    std::vector<wxString> texts, buttons;
    // Work queued for later by a window in the middle of the run waits for its end.
    bool running = true, queued = false, ranInTheRun = false, ran = false;
    loop.onTick = [&] {
      paints.Tick();
      if (!queued) {
        queued = true;
        wxTheApp->CallAfter([&] {
          ranInTheRun = running;
          ran = true;
        });
      }
      zel::BusyFrame* frame = ShownBusyFrame();
      if (!frame || !texts.empty()) return;
      for (wxStaticText* text : windowtesting::ChildrenOfType<wxStaticText>(frame->GetChildren()[0]))
        texts.push_back(text->GetLabel());
      for (wxButton* button : windowtesting::ChildrenOfType<wxButton>(frame->GetChildren()[0]))
        buttons.push_back(button->GetLabel());
    };
    const Clock::time_point start = Clock::now();
    loop.Begin();
    Convert([&] { running = false; });
    loop.End();
    const double run = Milliseconds(Clock::now() - start);

    std::printf("%s: run %.0f ms, %d turns of the event loop, longest gap %.1f ms; %d paints of the busy window, "
                "longest wait %.1f ms\n",
                made.name, run, loop.Ticks(), loop.LongestGap(), paints.Paints(), paints.Longest());
    EXPECT_LE(loop.LongestGap(), kLongestWait);
    EXPECT_GT(paints.Paints(), 0);
    EXPECT_LE(paints.Longest(), kLongestWait);
    EXPECT_EQ(texts, std::vector<wxString>{"Converting files, please wait..."});
    EXPECT_EQ(buttons, std::vector<wxString>{"Cancel"});
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranInTheRun);
    for (const std::filesystem::path& file : AllFiles()) {
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      EXPECT_TRUE(Complete(file)) << file;
    }
    ASSERT_FALSE(log.Statuses().empty());
    EXPECT_EQ(log.Statuses().back(),
              "Finished: " + std::to_string(AllFiles().size()) + " files written, 0 skipped, 0 failed");
    EXPECT_TRUE(TopLevelOfType<zel::BusyFrame>().empty());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
  }
}

// Cancel pressed in the busy window, or the window closed, while the second series is on its
// way: what exists afterwards is what a run on one thread has written up to some file, every
// file whole, and nothing of the last series; nothing else is left in the output folders.
TEST_F(BusyConvertAll, CancelInTheBusyWindowLeavesWhatARunOnOneThreadLeaves) {
  const struct {
    const char* how;
    bool click;
  } cases[] = {{"a click on Cancel", true}, {"the window closed", false}};
  AddStudy(kLargeVolumes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove_all(work / "DOE^JOHN");
    log.Clear();
    std::unique_ptr<PointerClick> click;
    bool asked = false;
    bool handled = false;
    Clock::time_point handledAt;
    LoopWatch loop;
    loop.onTick = [&] {
      zel::BusyFrame* frame = ShownBusyFrame();
      // The second series' lines come once the first series is written.
      if (asked || !frame || !Logged("Reading series " + Uid(1))) return;
      asked = true;
      wxButton* cancel = frame->GetCancelButton();
      cancel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        handled = true;
        handledAt = Clock::now();
        event.Skip();
      });
      if (c.click) {
        const wxRect button = cancel->GetScreenRect();
        click = std::make_unique<PointerClick>(button.GetPosition() + button.GetSize() / 2);
      } else {
        frame->Close();
      }
    };
    loop.Begin();
    Convert();
    loop.End();

    ASSERT_TRUE(asked) << "the run ended before the second series";
    if (c.click) {
      ASSERT_TRUE(click->Connected());
      ASSERT_TRUE(click->Released());
      ASSERT_TRUE(handled) << "the click did not reach the button during the run";
      const double answer = Milliseconds(handledAt - click->ReleasedAt());
      std::printf("Cancel answered %.1f ms after the button was released\n", answer);
      EXPECT_LE(answer, kLongestWait);
    }
    const std::vector<std::filesystem::path> all = AllFiles();
    size_t kept = 0;
    while (kept < all.size() && std::filesystem::exists(all[kept])) ++kept;
    EXPECT_GE(kept, files[0].size()) << "the first series is written";
    EXPECT_LT(kept, all.size() - files.back().size()) << "the last series is not started";
    // The files written, and the folder of every series whose turn came.
    std::vector<std::filesystem::path> expected = {work / "DOE^JOHN"};
    for (size_t i = 0; i < kept; ++i) {
      EXPECT_TRUE(Complete(all[i])) << all[i];
      expected.push_back(all[i]);
    }
    for (int n = 0; n < study.series; ++n) {
      const bool reached = n == 0 || std::filesystem::exists(files[n - 1].back());
      if (reached && std::filesystem::exists(folders[n])) expected.push_back(folders[n]);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Written(), expected);
    ASSERT_FALSE(log.Statuses().empty());
    EXPECT_EQ(log.Statuses().back(), "Cancelled: " + std::to_string(kept) + " files written");
    EXPECT_TRUE(frame->IsEnabled());
  }
}

// Small series: the questions of five series whose files all exist, with their answers.
class ConvertAllQuestions : public PanelTest {
 protected:
  static constexpr int kSeries = 5;

  void SetUp() override {
    PanelTest::SetUp();
    Open();
    std::vector<std::string> paths;
    for (int n = 0; n < kSeries; ++n) {
      testdicom::MrImage image;
      image.seriesUid = "1.2.3.4." + std::to_string(11 + n);
      image.seriesNumber = 11 + n;
      std::vector<std::string> more = WriteSeries(dir.Path() / ("in" + std::to_string(n)), image, 3);
      paths.insert(paths.end(), more.begin(), more.end());
    }
    wxTEST_DIALOG(panel->OnAddFiles(none), ChooseFiles(paths));
    panel->OnConvertAll(none);
  }
  // Series n's files, in the order a run on one thread writes them.
  std::vector<std::string> Files(int n) const {
    const std::string base = (work / "DOE^JOHN" / ("4711_" + std::to_string(11 + n)) / "DOE^JOHN_4711_").string() +
                             std::to_string(11 + n);
    return {base + ".hdr", base + ".img"};
  }
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> all;
    for (int n = 0; n < kSeries; ++n)
      for (const std::string& file : Files(n)) all.push_back(file);
    return all;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  wxCommandEvent none;
};

TEST_F(ConvertAllQuestions, ComeInSeriesOrderOnTheMainThreadAndTheirAnswersHoldForTheRestOfTheRun) {
  const std::vector<std::string> all = AllFiles();
  std::vector<std::string> fresh;
  for (const std::string& path : all) fresh.push_back(Read(path));
  const struct {
    const char* name;
    int answers[5];             // to the questions about the first five files, in their order
    std::vector<size_t> kept;  // the files that keep their old contents
    std::string status;        // the status line after the run
  } cases[] = {
      {"Yes to All at the third series: no more questions, everything after it replaced",
       {wxID_YES, wxID_NO, wxID_NO, wxID_YES, wxID_YESTOALL},
       {1, 2},
       "Finished: 8 files written, 2 skipped, 0 failed"},
      {"Cancel at the third series: it and the series after it are left as they were",
       {wxID_NO, wxID_YES, wxID_YES, wxID_NO, wxID_CANCEL},
       {0, 3, 4, 5, 6, 7, 8, 9},
       "Cancelled: 2 files written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : all) std::ofstream(path, std::ios::binary) << "old";

    std::vector<wxString> questions;
    log.Clear();
    wxTEST_DIALOG(panel->OnConvertAll(none), AnswerOverwrite(c.answers[0], &questions),
                  AnswerOverwrite(c.answers[1], &questions), AnswerOverwrite(c.answers[2], &questions),
                  AnswerOverwrite(c.answers[3], &questions), AnswerOverwrite(c.answers[4], &questions));
    std::vector<wxString> expected;
    for (size_t i = 0; i < 5; ++i) expected.push_back(wxString::FromUTF8(all[i]) + " exists. Overwrite?");
    EXPECT_EQ(questions, expected);
    for (size_t i = 0; i < all.size(); ++i) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
      EXPECT_EQ(Read(all[i]), kept ? "old" : fresh[i]) << all[i];
    }
    ASSERT_FALSE(log.Statuses().empty());
    EXPECT_EQ(log.Statuses().back(), c.status);
  }
}

}  // namespace
}  // namespace guitest
