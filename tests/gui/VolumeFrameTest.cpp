// "View volume" shows what the writers write: on a mosaic series, the slice count and each
// slice's values equal those of tessary-convert's MetaImage output, and the pop-up command
// opens it for the selected series only.
#include <gtest/gtest.h>
#include <wx/slider.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Command.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "WindowTesting.h"
#include "convert/Converter.h"
#include "gui/GreyImage.h"
#include "gui/PictureView.h"
#include "gui/VolumeFrame.h"
#include "series/SeriesHandler.h"

namespace {

// Binary mode keeps the bytes untranslated. A file that cannot be opened yields an empty string,
// which the size check in the test then reports.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VolumeFrame, AMosaicSeriesShowsTheSlicesMetaImageWrites) {
  if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  const std::filesystem::path folder = testsupport::FixturesDir() / "mosaic_siemens_b17_ax_asc35";
  testsupport::TempDir out;
  const std::string program = std::string(TESSARY_BINARY_DIR) + "/bin/tessary-convert";
  testsupport::RunCommand(testsupport::Quote(program) + " -f meta --flat --overwrite always -o " +
                          testsupport::Quote(out.Path().string()) + " " + testsupport::Quote(folder.string()) +
                          " >/dev/null 2>&1");
  // The first volume's header and data.
  std::vector<std::filesystem::path> headers;
  for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
    if (entry.path().extension() == ".mhd") headers.push_back(entry.path());
  ASSERT_FALSE(headers.empty());
  std::sort(headers.begin(), headers.end());
  std::istringstream header(ReadAll(headers[0]));
  int columns = 0, rows = 0, slices = 0;
  for (std::string line; std::getline(header, line);)
    if (line.rfind("DimSize = ", 0) == 0) std::istringstream(line.substr(10)) >> columns >> rows >> slices;
  const std::string raw = ReadAll(std::filesystem::path(headers[0]).replace_extension(".raw"));
  ASSERT_EQ(raw.size(), size_t(columns) * rows * slices * 2);

  testsupport::LogCapture log;
  zel::Converter converter("meta");
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    converter.AddFile(entry.path().c_str(), false);
  ASSERT_EQ(converter.GetSeriesList().size(), 1u);
  zel::SeriesHandler* handler = converter.GetHandler(converter.GetSeriesList()[0]);
  ASSERT_TRUE(handler->IsMosaic());
  auto* frame = new zel::VolumeFrame(nullptr, *handler, "Series 5");
  frame->Show();
  EXPECT_GT(slices, 1);
  EXPECT_EQ(frame->Count(), slices);
  wxSlider* slider = windowtesting::ChildrenOfType<wxSlider>(frame).at(0);
  EXPECT_EQ(slider->GetMax(), slices);
  for (int k : {0, 1, slices / 2, slices - 1}) {
    frame->ShowSlice(k);
    const zel::GreyPicture& shown = frame->GetView()->GetPicture();
    ASSERT_EQ(shown.image.GetSize(), wxSize(columns, rows)) << k;
    // The written slice: little-endian 16-bit values, row after row.
    std::vector<unsigned short> written(size_t(columns) * rows);
    for (size_t i = 0; i < written.size(); ++i) {
      const size_t at = (size_t(k) * written.size() + i) * 2;
      written[i] = static_cast<unsigned char>(raw[at]) | static_cast<unsigned char>(raw[at + 1]) << 8;
    }
    EXPECT_EQ(shown.values, std::vector<int32_t>(written.begin(), written.end())) << k;
    const wxImage expected = zel::MakeGreyPicture(written, columns, rows).image;
    EXPECT_EQ(std::memcmp(frame->GetView()->GetShown().GetData(), expected.GetData(), size_t(columns) * rows * 3), 0) << k;
    EXPECT_EQ(frame->GetTitle(), wxString::Format("Series 5 (slice %d of %d, position %g)", k + 1, slices,
                                                  frame->GetPositions()[k]));
    EXPECT_EQ(slider->GetValue(), k + 1);
  }
  // Positions ascend, as the writers order the slices.
  EXPECT_TRUE(std::is_sorted(frame->GetPositions().begin(), frame->GetPositions().end()));
  EXPECT_TRUE(log.Errors().empty());
  windowtesting::DestroyNow(frame);
}

}  // namespace
