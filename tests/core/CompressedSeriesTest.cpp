// Series whose files are compressed: converted as their uncompressed originals are, with what
// compression means for the user said once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "output/meta/MetaOptions.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"
#include "support/WriterOptions.h"

namespace {

namespace fs = std::filesystem;

const char* const kAscending = "### ASCCONV BEGIN ###\nsSliceArray.ucMode = 0x1\n### ASCCONV END ###\n";

bool HaveTool(const char* tool) {
  // `command -v` prints where the shell finds a tool and nothing when it finds none, so any output
  // means it is there.
  return testsupport::RunCommand(std::string("command -v ") + tool + " 2>/dev/null").size() > 0;
}

// `from` compressed into `to` by gdcmconv with `options`; false when the tool failed.
bool Compress(const std::string& from, const std::string& to, const std::string& options) {
  // The paths are quoted but `options` is not, so that the shell splits a text such as "--jpeg
  // --lossy" into two arguments. The output file is checked as well as the exit status.
  const testsupport::ProgramResult result =
      testsupport::RunProgram({"/bin/sh", "-c", "gdcmconv " + options + " " + testsupport::Quote(from) + " " +
                                                    testsupport::Quote(to) + " 2>&1"});
  return result.status == 0 && fs::exists(to);
}

// Every file under `root` by its path below it, with its bytes.
std::map<std::string, std::string> WrittenFiles(const fs::path& root) {
  // Keys are relative to `root`, so that trees written under different temporary folders can be
  // compared with ==. The map also removes any dependence on the order in which the directory is
  // listed.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = testsupport::ReadFileBytes(entry.path().string());
  }
  return files;
}

// One series of `paths` converted into `output` in `format`.
// What adding the files and the run said goes into `log`.
zel::RunResult Convert(const std::vector<std::string>& paths, const std::string& format, const fs::path& output,
                       testsupport::Messages& log, bool headerOnly = false) {
  // A new converter for each call, so no series or option carries over from one conversion to the
  // next.
  zel::Converter converter{format};
  if (headerOnly)
    testsupport::EditOptions<zel::MetaOptions>(converter, [](zel::MetaOptions& options) { options.headerOnly = true; });
  for (const std::string& path : paths) EXPECT_TRUE(converter.AddFile(path.c_str(), false, &log)) << path;
  // Takes the first series only: `paths` must belong to one series, and at() throws if no file was
  // accepted.
  const std::string uid = converter.GetSeriesList().at(0);
  const zel::RunResult result = converter.ConvertAll({{uid, output.string() + "/"}});
  log.Add(result);
  return result;
}

TEST(CompressedSeries, CompressedMosaicsGiveTheFilesOfTheirOriginals) {
  if (!HaveTool("gdcmconv")) GTEST_SKIP() << "gdcmconv missing";
  testsupport::TempDir input;
  std::vector<std::string> plain;
  for (int volume = 0; volume < 2; ++volume) {
    testdicom::SyngoMosaic mosaic;
    testdicom::SetNumberedMosaic(mosaic.image, 4, 16);
    mosaic.imagesInMosaic = "14";
    mosaic.matrixText = "16p*16";
    mosaic.protocol = kAscending;
    mosaic.image.instance = volume + 1;
    mosaic.image.acquisition = volume + 1;
    // Volume 1 is 37 higher than volume 0 in every pixel, so volumes written in the wrong order or
    // twice change the output bytes.
    for (uint16_t& value : mosaic.image.pixels) value = static_cast<uint16_t>(value + 37 * volume);
    plain.push_back(testdicom::WriteFile(input.File("plain" + std::to_string(volume)), testdicom::MakeSyngoMosaic(mosaic)));
  }
  const struct {
    const char* what;
    const char* options;
  } syntaxes[] = {{"JPEG Lossless", "--jpeg"}, {"JPEG-LS", "--jpegls"}};
  for (const char* format : {"spm", "meta", "bv"}) {
    testsupport::TempDir expectedRoot;
    testsupport::Messages plainLog;
    Convert(plain, format, expectedRoot.Path(), plainLog);
    const std::map<std::string, std::string> expected = WrittenFiles(expectedRoot.Path());
    // Two empty maps would compare equal, so without this check a conversion that wrote nothing
    // would let the comparisons below pass.
    ASSERT_FALSE(expected.empty());
    for (const auto& syntax : syntaxes) {
      SCOPED_TRACE(std::string(syntax.what) + ", format " + format);
      testsupport::TempDir compressedInput, outputRoot;
      std::vector<std::string> compressed;
      for (size_t i = 0; i < plain.size(); ++i) {
        // The compressed files have other names and another folder than the originals, so the
        // comparison also fails if an input path finds its way into the output.
        compressed.push_back(compressedInput.File("mosaic" + std::to_string(i)));
        ASSERT_TRUE(Compress(plain[i], compressed.back(), syntax.options));
      }
      testsupport::Messages log;
      const zel::RunResult result = Convert(compressed, format, outputRoot.Path(), log);
      // The streamed part is evaluated only when the check fails, and then the list has a front().
      EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
      EXPECT_EQ(WrittenFiles(outputRoot.Path()), expected);
    }
  }
}

// The information text names a syntax other than little endian, and what lossy compression
// means is said once a series, as a warning, and in the information text.
TEST(CompressedSeries, LossyCompressionIsSaidOnceASeries) {
  if (!HaveTool("gdcmconv") || !HaveTool("dcmodify")) GTEST_SKIP() << "gdcmconv or dcmodify missing";
  const std::string extended = "JPEG Extended (Process 2 & 4)";
  // Shared by the information text and the warning, which differ only in what precedes it: "Lossy
  // " in the one, "warning: lossy " style wording in the other.
  const std::string lossy = "compressed (" + extended + "); values are not the scanner's originals";
  // The first three cases have the same lossy transfer syntax and differ in (0028,2110), which
  // states whether lossy compression was used. With the element erased the syntax decides and the
  // series counts as lossy; an explicit 00 outweighs the syntax and nothing is said. The last case
  // has a lossless syntax and expects just the syntax line.
  const struct {
    const char* what;
    const char* compress;
    const char* modify;  // dcmodify options; empty: none
    std::string syntaxLine;
    bool lossy;
  } cases[] = {
      {"lossy JPEG, marked lossy", "--jpeg --lossy", "",
       "Transfer syntax: " + extended + " (1.2.840.10008.1.2.4.51)", true},
      {"lossy JPEG, not marked", "--jpeg --lossy", "-e \"(0028,2110)\"",
       "Transfer syntax: " + extended + " (1.2.840.10008.1.2.4.51)", true},
      {"lossy syntax marked lossless", "--jpeg --lossy", "-m \"(0028,2110)=00\"",
       "Transfer syntax: " + extended + " (1.2.840.10008.1.2.4.51)", false},
      {"JPEG 2000 lossless", "--j2k", "", "Transfer syntax: JPEG 2000 Image Compression (Lossless Only) "
                                         "(1.2.840.10008.1.2.4.90)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir input, output;
    std::vector<std::string> paths;
    // Two files in one series, so that a warning given per file would appear twice and fail the
    // comparison below.
    for (int instance = 1; instance <= 2; ++instance) {
      testdicom::MrImage image;
      image.instance = instance;
      image.position[2] = instance;
      image.rows = image.columns = 16;
      const std::string plain = testdicom::WriteFile(input.File("plain" + std::to_string(instance)),
                                                     testdicom::MakeMrImage(image));
      paths.push_back(input.File("image" + std::to_string(instance)));
      ASSERT_TRUE(Compress(plain, paths.back(), c.compress));
      fs::remove(plain);
      // An empty text means the file stays as gdcmconv wrote it. The shell must run dcmodify,
      // because the options carry their own quotes around the parentheses; -nb keeps it from
      // leaving a backup file beside the image.
      if (*c.modify) {
        ASSERT_EQ(testsupport::RunProgram({"/bin/sh", "-c", std::string("dcmodify -nb ") + c.modify + " " +
                                                                testsupport::Quote(paths.back())})
                      .status,
                  0);
      }
    }
    zel::Converter converter{"spm"};
    for (const std::string& path : paths) ASSERT_TRUE(converter.AddFile(path.c_str(), false));
    const std::string uid = converter.GetSeriesList().at(0);
    const std::vector<std::string> info = converter.GetStringInfo(uid);
    std::vector<std::string> tail = {c.syntaxLine};
    if (c.lossy) tail.push_back("Lossy " + lossy);
    // Must come before the iterator arithmetic below, which would otherwise step in front of
    // info.begin(). Only the last one or two lines are compared, whatever the text says before
    // them.
    ASSERT_GE(info.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(info.end() - static_cast<long>(tail.size()), info.end()), tail);

    testsupport::Messages log;
    log.Add(converter.ConvertAll({{uid, output.Path().string() + "/"}}));
    std::vector<std::string> warnings;
    // Errors() gives warnings too; rfind with position 0 matches only at the start of the line.
    // Other lines are not looked at here.
    for (const std::string& line : log.Errors())
      if (line.rfind("Warning: ", 0) == 0) warnings.push_back(line);
    EXPECT_EQ(warnings, c.lossy ? std::vector<std::string>{"Warning: series 1.2.3.4.5: lossy " + lossy}
                                : std::vector<std::string>());
    // Lossy compression is a warning and no refusal: files are still written.
    EXPECT_FALSE(fs::is_empty(output.Path()));
  }
}

TEST(CompressedSeries, AHeaderThatListsFilesRefusesCompressedFiles) {
  if (!HaveTool("gdcmconv")) GTEST_SKIP() << "gdcmconv missing";
  // RLE stores the pixels in encoded fragments, and the deflated syntax compresses the data set as
  // a whole. In neither does the file hold the plain rows of pixels that an offset in a header
  // could point to.
  for (const char* options : {"--rle", "--deflated"}) {
    SCOPED_TRACE(options);
    testsupport::TempDir input, output;
    const std::string plain = testdicom::WriteFile(input.File("plain"), testdicom::MakeMrImage({}));
    const std::string path = input.File("image");
    ASSERT_TRUE(Compress(plain, path, options));
    // Leaves the compressed image as the one file in the input folder, which the count at the end
    // relies on.
    fs::remove(plain);
    testsupport::Messages log;
    const zel::RunResult result = Convert({path}, "meta", output.Path(), log, true);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Series 1.2.3.4.5 is compressed: a header that lists its files "
                                                     "cannot point into compressed pixel data. No MetaImage header "
                                                     "written."});
    // Stops the test before series[0] is read from an empty list.
    ASSERT_EQ(result.series.size(), 1u);
    EXPECT_TRUE(result.series[0].refused);
    // Still just the image itself: the refused run put nothing beside its input.
    EXPECT_EQ(WrittenFiles(input.Path()).size(), 1u);
  }
}

}  // namespace
