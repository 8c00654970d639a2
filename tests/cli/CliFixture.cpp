/*
 * Writes small synthetic DICOM series to disk, converts them either by running the command-line
 * program or through the core in this process, and reads folders back as maps that can be
 * compared. The three UIDs keep the series apart when they share an input folder and let a test
 * select some of them. The in-process path must add the files before it can list series, and
 * settle its settings before it converts.
 */
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "output/OutputDirectory.h"
#include "convert/Converter.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"

namespace fs = std::filesystem;

namespace clitest {

const char* const kPlainUid = "2.25.1001";
const char* const kMosaicUid = "2.25.1003";
const char* const kAnatomyUid = "2.25.1005";

namespace {

void Write(const std::string& dir, const std::string& name, const testdicom::DataSet& data) {
  fs::create_directories(dir);
  testdicom::WriteFile((fs::path(dir) / name).string(), data);
}

}  // namespace

void WritePlainSeries(const std::string& dir) {
  for (int acquisition = 1; acquisition <= 2; ++acquisition) {
    for (int slice = 0; slice < 3; ++slice) {
      testdicom::MrImage m;
      m.seriesUid = kPlainUid;
      // Numbers run on across acquisitions, 1 to 3 and then 4 to 6, so the file names built from
      // them do not collide.
      m.instance = (acquisition - 1) * 3 + slice + 1;
      m.acquisition = acquisition;
      m.seriesNumber = 7;
      m.seriesDescription = "Axial T2";
      // Both acquisitions use positions 0, 5 and 10, so it is the acquisition number that
      // separates the two volumes.
      m.position[2] = 5.0 * slice;
      testdicom::DataSet data = testdicom::MakeMrImage(m);
      data.Text(0x0018, 0x0080, "DS", "3000");
      Write(dir + "/plain", "IM" + std::to_string(m.instance) + ".dcm", data);
    }
  }
}

void WriteMosaicSeries(const std::string& dir, int bitsAllocated) {
  for (int volume = 1; volume <= 3; ++volume) {
    testdicom::SyngoMosaic mosaic;
    mosaic.image.seriesUid = kMosaicUid;
    mosaic.image.instance = volume;
    mosaic.image.acquisition = volume;
    mosaic.image.seriesNumber = 9;
    mosaic.image.seriesDescription = "BOLD run";
    // Four 4 x 4 tiles, two across, fill 8 x 8; tile count or size can change only together with
    // these sizes, imagesInMosaic, matrixText and the protocol's lSize.
    mosaic.image.rows = 8;
    mosaic.image.columns = 8;
    mosaic.image.bitsAllocated = static_cast<uint16_t>(bitsAllocated);
    std::vector<std::vector<uint16_t>> tiles = testdicom::NumberedTiles(4, 4, 4);
    // Shifts volume 1 by 10, volume 2 by 20 and volume 3 by 30, so swapped volumes show up in the
    // output.
    for (auto& tile : tiles)
      for (auto& value : tile) value = static_cast<uint16_t>(value + 10 * volume);
    mosaic.image.pixels = testdicom::MakeMosaic(tiles, 4, 4, 2);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "4p*4";
    mosaic.protocol = "sSliceArray.lSize = 4\nsSliceArray.ucMode = 0x1\n";
    testdicom::DataSet data = testdicom::MakeSyngoMosaic(mosaic);
    data.Text(0x0018, 0x0080, "DS", "2000");
    Write(dir + "/mosaic", "MR" + std::to_string(volume), data);
  }
}

void WriteAnatomicalSeries(const std::string& dir) {
  for (int slice = 0; slice < 5; ++slice) {
    testdicom::MrImage m;
    m.seriesUid = kAnatomyUid;
    m.patientName = "ROE^JANE";
    m.studyId = "88";
    m.instance = slice + 1;
    m.seriesNumber = 3;
    m.seriesDescription = "T1 sagittal";
    m.rows = 6;
    m.columns = 6;
    m.bitsAllocated = 8;
    m.position[0] = 2.0 * slice;
    // Rows run along y and columns along negative z, so the slice normal lies along x and
    // position[0] is the coordinate that must vary.
    const double sagittal[6] = {0, 1, 0, 0, 0, -1};
    std::copy(sagittal, sagittal + 6, m.orientation);
    m.pixels.resize(36);
    // The remainder keeps values within 8 bits: pixel 35 of slice 4 gives 245 + 52 = 297, stored
    // as 97.
    for (int i = 0; i < 36; ++i) m.pixels[i] = static_cast<uint16_t>((i * 7 + slice * 13) % 200);
    Write(dir + "/anatomy", "slice" + std::to_string(slice + 1) + ".DCM", testdicom::MakeMrImage(m));
  }
}

void WriteAllSeries(const std::string& dir) {
  WritePlainSeries(dir);
  WriteMosaicSeries(dir);
  WriteAnatomicalSeries(dir);
}

std::string ConvertProgram() {
  const char* bin = std::getenv("TESSARY_BIN");
  // Without TESSARY_BIN the program is looked for in the current directory.
  return std::string(bin ? bin : ".") + "/tessary-convert";
}

testsupport::ProgramResult Convert(const std::vector<std::string>& arguments, const std::string& input,
                                   const std::string& workingDirectory) {
  std::vector<std::string> argv{ConvertProgram()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return testsupport::RunProgram(argv, input, workingDirectory);
}

void ConvertWithCore(const std::string& inputDir, const std::string& root, const std::string& format,
                     bool separateDirectories,
                     const std::function<void(zel::Converter&)>& configure, const std::vector<std::string>& series) {
  testsupport::ScriptedContext yes({}, zel::OverwriteAnswer::Yes);
  zel::Converter converter(format);
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(inputDir)) {
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  // Directory iteration has no specified order; sorting adds the files in the same order on every
  // run.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) converter.AddFile(path.c_str(), true);
  // Runs after the files are added, since a callback may look up a series in GetSeriesList, and
  // before the output folders are asked for.
  if (configure) configure(converter);
  std::map<std::string, std::string> jobs;
  for (const std::string& uid : converter.GetSeriesList()) {
    // c_str() ends the UID at its first NUL, so a padded stored UID still matches a plain one;
    // jobs keeps the full UID as its key.
    if (!series.empty() && std::find(series.begin(), series.end(), uid.c_str()) == series.end()) continue;
    jobs[uid] = zel::MakeOutputPath(root, converter.GetOutputFolder(uid), separateDirectories);
  }
  converter.ConvertAll(jobs, yes);
}

std::map<std::string, std::string> ReadTree(const std::string& dir, const std::string& onlyExtension) {
  std::map<std::string, std::string> tree;
  // A folder that was not created reads as an empty tree, where the iterator would throw.
  if (!fs::is_directory(dir)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    if (!onlyExtension.empty() && entry.path().extension() != onlyExtension) continue;
    // Relative keys let trees under different roots compare equal.
    tree[fs::relative(entry.path(), dir).string()] = testsupport::ReadFileBytes(entry.path().string());
  }
  return tree;
}

}  // namespace clitest
