// The BIDS sidecar: its fields in BIDS' units from test-made images and from the real
// fixtures, and no identifying element in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "dicom/DicomFile.h"
#include "output/nifti/BidsSidecar.h"
#include "series/SeriesHandler.h"
#include "series/SeriesHandlerFactory.h"
#include "support/Facts.h"
#include "support/MosaicImage.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;
using testdicom::DataSet;

// The smallest path decides which kind of handler is made, so the order in which a caller lists
// the files has no effect. That file is then added again with the rest, as creating the handler is
// not the same as adding to it. `paths` must hold at least one entry, since front() of an empty
// vector is undefined. The raw pointer from the factory is owned by the unique_ptr from here on.
std::unique_ptr<zel::SeriesHandler> Load(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  std::unique_ptr<zel::SeriesHandler> handler(zel::CreateSeriesHandler(paths.front().c_str()));
  for (const std::string& path : paths) handler->AddFile(path.c_str());
  return handler;
}

// `volume` is an index into the handler's volume ids, and at() throws when it is out of range. The
// version "9.8.7" must come back as ConversionSoftwareVersion. A file that does not end in a
// newline fails the test here, before the text is parsed.
Json SidecarOf(zel::SeriesHandler& handler, size_t volume = 0, const std::vector<double>* times = nullptr) {
  const std::string text = zel::MakeBidsSidecar(handler, handler.GetVolumeIds().at(volume), times, "9.8.7");
  EXPECT_EQ(text.back(), '\n');
  return Json::parse(text);
}

// Only the top level is listed; keys of nested objects would not appear.
std::set<std::string> Keys(const Json& json) {
  std::set<std::string> keys;
  for (const auto& item : json.items()) keys.insert(item.key());
  return keys;
}

// A syngo mosaic of 2 x 2 tiles of 8 rows and 6 columns with the acquisition's elements and
// the readout's CSA items; `phase` is (0018,1312), `positive` the CSA sign ("" leaves it out).
DataSet Mosaic(const std::string& phase, const std::string& positive) {
  testdicom::SyngoMosaic mosaic;
  mosaic.softwareVersion = "syngo MR E11";
  // Image, tiles and texts must agree: 4 tiles in a grid 2 wide make 2 x 8 = 16 rows and 2 x 6 =
  // 12 columns, and "8p*6" states the size of one tile.
  mosaic.imagesInMosaic = "4";
  mosaic.matrixText = "8p*6";
  mosaic.image.rows = 16;
  mosaic.image.columns = 12;
  mosaic.image.pixels = testdicom::MakeMosaic(testdicom::NumberedTiles(4, 8, 6), 8, 6, 2);
  // The two multiband entries differ on purpose: alFree[13] says 4 and lMultiBandFactor says 1.
  // The sidecar is expected to give 4, so for this sequence name the alFree entry has to win.
  mosaic.protocol = "### ASCCONV BEGIN ###\n"
                    "tSequenceFileName\t = \t\"\"%CustomerSeq%\\cmrr_mbep2d_bold\"\"\n"
                    "sWipMemBlock.alFree[13]\t = \t4\n"
                    "sSliceAcceleration.lMultiBandFactor\t = \t1\n"
                    "### ASCCONV END ###\n";
  DataSet data = testdicom::MakeSyngoMosaic(mosaic);
  // The times are in milliseconds here and in seconds in the sidecar: 2000 becomes 2, 30 becomes
  // 0.03 and 900 becomes 0.9. The time of day "093012.5" becomes "09:30:12.500000".
  data.Text(0x0008, 0x0032, "TM", "093012.5")
      .Text(0x0008, 0x1090, "LO", "Prisma")
      .Text(0x0018, 0x0080, "DS", "2000")
      .Text(0x0018, 0x0081, "DS", "30")
      .Text(0x0018, 0x0082, "DS", "900")
      .Text(0x0018, 0x0087, "DS", "3")
      .Text(0x0018, 0x1030, "LO", "bold_run1")
      .Text(0x0018, 0x1314, "DS", "52");
  if (!phase.empty()) data.Text(0x0018, 0x1312, "CS", phase);
  testdicom::CsaHeader header;
  header.Add("NumberOfImagesInMosaic", {"4"}, 5).Add("AcquisitionMatrixText", {"8p*6"}, 5, "SH");
  // The bandwidth of 20 Hz is the base of both readout fields: with 8 lines the echo spacing is 1
  // / (20 x 8) = 0.00625 s.
  header.Add("BandwidthPerPixelPhaseEncode", {"20"}, 5, "FD");
  // Leaving the item out differs from writing "0": without it the sign is unknown, with "0" it is
  // negative.
  if (!positive.empty()) header.Add("PhaseEncodingDirectionPositive", {positive}, 5);
  testdicom::CsaHeader series;
  series.Add("MrPhoenixProtocol", {mosaic.protocol}, 0, "UN");
  testdicom::AddCsaHeaders(data, header.Encode(), series.Encode());
  return data;
}

TEST(BidsSidecar, FieldsOfAMosaicInBidsUnits) {
  testsupport::TempDir dir;
  auto handler = Load({testdicom::WriteFile(dir.File("mosaic"), Mosaic("COL", "1"))});
  ASSERT_TRUE(handler->IsMosaic());
  // Not in ascending order, so a sidecar that sorted the slice times would fail the comparison.
  const std::vector<double> times = {0, 0.5, 0.25, 0.75};
  const Json json = SidecarOf(*handler, 0, &times);
  // EffectiveEchoSpacing 1 / (20 Hz x 8 rows), TotalReadoutTime that x 7.
  const Json expected = {
      {"Manufacturer", "SIEMENS"},
      {"ManufacturersModelName", "Prisma"},
      {"MagneticFieldStrength", 3},
      {"SoftwareVersions", "syngo MR E11"},
      {"SeriesDescription", "Head"},
      {"ProtocolName", "bold_run1"},
      {"SeriesNumber", 12},
      {"ImageType", {"ORIGINAL", "PRIMARY", "M", "ND", "MOSAIC"}},
      {"AcquisitionTime", "09:30:12.500000"},
      {"EchoTime", 0.03},
      {"RepetitionTime", 2},
      {"InversionTime", 0.9},
      {"FlipAngle", 52},
      {"SliceThickness", 3},
      {"SliceTiming", times},
      {"PhaseEncodingDirection", "j"},
      {"EffectiveEchoSpacing", 0.00625},
      {"TotalReadoutTime", 0.04375},
      {"MultibandAccelerationFactor", 4},
      {"ConversionSoftware", "Tessary"},
      {"ConversionSoftwareVersion", "9.8.7"},
  };
  // Compares the whole object, so an extra field fails as surely as a missing one. Whole numbers
  // and floating ones compare by value, so 2 matches 2.0, but fractions must be the very same
  // double.
  EXPECT_EQ(json, expected) << json.dump(2);
}

// The phase axis is the image's: columns (j) or rows (i), the CSA sign making it negative; the
// echo spacing counts the lines along that axis (8 rows or 6 columns of a tile).
TEST(BidsSidecar, PhaseEncodingAxisSignAndSpacing) {
  const struct {
    const char* phase;
    const char* positive;
    const char* key;  // PhaseEncodingDirection where the sign is known
    const char* value;
    // 1.0 / 160 is 1 / (20 Hz x 8 rows) and 1.0 / 120 is 1 / (20 Hz x 6 columns).
    double spacing;  // 0: no spacing written
    // Lines along the phase axis. The readout time spans the gaps between them, one fewer than the
    // lines: 7 / 160 = 0.04375 s for COL and 5 / 120 = 0.0417 s for ROW.
    int lines;
  } cases[] = {
      {"COL", "1", "PhaseEncodingDirection", "j", 1.0 / 160, 8},
      {"COL", "0", "PhaseEncodingDirection", "j-", 1.0 / 160, 8},
      {"ROW", "1", "PhaseEncodingDirection", "i", 1.0 / 120, 6},
      {"ROW", "0", "PhaseEncodingDirection", "i-", 1.0 / 120, 6},
      {"ROW", "", "PhaseEncodingAxis", "i", 1.0 / 120, 6},
      {"", "1", nullptr, nullptr, 0, 0},
  };
  testsupport::TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + " " + c.positive);
    // Each case gets a file name of its own, m1, m2 and so on, as they share one folder.
    auto handler = Load({testdicom::WriteFile(dir.File("m" + std::to_string(++n)), Mosaic(c.phase, c.positive))});
    const Json json = SidecarOf(*handler);
    const std::set<std::string> keys = Keys(json);
    // Without a phase axis none of the four fields may appear, though this case still has the sign
    // and the bandwidth: neither means anything until the axis is known.
    if (!c.key) {
      for (const char* key : {"PhaseEncodingDirection", "PhaseEncodingAxis", "EffectiveEchoSpacing", "TotalReadoutTime"})
        EXPECT_EQ(keys.count(key), 0u) << key;
      continue;
    }
    EXPECT_EQ(json.at(c.key), c.value);
    // The two keys exclude each other: a known sign gives PhaseEncodingDirection, an unknown one
    // only PhaseEncodingAxis.
    EXPECT_EQ(keys.count(std::string(c.key) == "PhaseEncodingAxis" ? "PhaseEncodingDirection" : "PhaseEncodingAxis"),
              0u);
    EXPECT_NEAR(json.at("EffectiveEchoSpacing").get<double>(), c.spacing, 1e-12);
    EXPECT_NEAR(json.at("TotalReadoutTime").get<double>(), c.spacing * (c.lines - 1), 1e-12);
  }
}

// A plain image of another maker gives only what it holds, and nothing of its patient.
TEST(BidsSidecar, OnlyTheFieldsTheFilesHold) {
  testsupport::TempDir dir;
  testdicom::MrImage image;
  auto handler = Load({testdicom::WriteFile(dir.File("plain"), testdicom::MakeMrImage(image))});
  // Called directly and not through SidecarOf, because the checks below need the raw text as well
  // as the parsed values.
  const std::string text = zel::MakeBidsSidecar(*handler, handler->GetVolumeIds().front(), nullptr, "1.0");
  const Json json = Json::parse(text);
  // An exact set: fields whose elements the image lacks, such as EchoTime, must be absent and not
  // written as zero or null.
  EXPECT_EQ(Keys(json), (std::set<std::string>{"Manufacturer", "SoftwareVersions", "SeriesDescription", "SeriesNumber",
                                               "ImageType", "SliceThickness", "ConversionSoftware",
                                               "ConversionSoftwareVersion"}));
  // Searching the raw text finds the patient's name under whatever key it stands, or inside a
  // longer value.
  EXPECT_EQ(text.find("DOE"), std::string::npos);
  // Two spaces an indent.
  EXPECT_NE(text.find("{\n  \"Manufacturer\": \"ACME\",\n"), std::string::npos) << text;
}

// Text that is no UTF-8 (a Latin-1 description) is still written.
TEST(BidsSidecar, Latin1TextIsReplacedNotRefused) {
  testsupport::TempDir dir;
  testdicom::MrImage image;
  // 0xE9 is an accented e in Latin-1, but in UTF-8 it would open a sequence of three bytes, so
  // here it is invalid. The letter t is no hex digit and so ends the escape before it.
  image.seriesDescription = "T2 \xE9t\xE9";
  auto handler = Load({testdicom::WriteFile(dir.File("latin1"), testdicom::MakeMrImage(image))});
  const Json json = SidecarOf(*handler);
  // The bytes EF BF BD are U+FFFD, the replacement character, one for each invalid byte. By
  // default the JSON library throws on such text when dumping it.
  EXPECT_EQ(json.at("SeriesDescription"), "T2 \xEF\xBF\xBDt\xEF\xBF\xBD");
}

// Base of the tests that read the real fixtures. A skip raised in SetUp keeps the test body from
// running, so a checkout without the fixtures reports these tests as skipped and not as failed.
class FixtureSidecars : public testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::FixturesDir().empty()) GTEST_SKIP() << "no ../shared/fixtures beside the project";
  }
};

// Paths come in the order of the facts, which need not be sorted; Load sorts its own copy.
std::vector<std::string> FixtureFiles(const std::string& folder) {
  std::vector<std::string> paths;
  for (const testsupport::FileFacts& file : testsupport::LoadFacts(folder)) paths.push_back(file.path.string());
  return paths;
}

// Values as pydicom and nibabel's CSA reader give them for the first file of each series.
TEST_F(FixtureSidecars, FieldsOfRealSeries) {
  // `fields` is a selection and not the whole sidecar: only the keys listed are compared. Readout
  // values are written as formulas: 55.804 Hz and 64 lines give an echo spacing of 1 / (55.804 x
  // 64) = 0.00028 s and a readout time of 63 times that, 0.0176 s.
  const struct {
    const char* folder;
    Json fields;
  } cases[] = {
      {"mosaic_siemens_b17_ax_asc35",
       {{"ManufacturersModelName", "TrioTim"}, {"MagneticFieldStrength", 3}, {"SoftwareVersions", "syngo MR B17"},
        {"SeriesDescription", "ax_asc_35sl"}, {"ProtocolName", "ax_asc_35sl"}, {"SeriesNumber", 6},
        {"AcquisitionTime", "13:49:35.305000"}, {"EchoTime", 0.03}, {"RepetitionTime", 3}, {"FlipAngle", 76},
        {"SliceThickness", 3}, {"PhaseEncodingDirection", "j"}, {"EffectiveEchoSpacing", 1 / (55.804 * 64)},
        {"TotalReadoutTime", 63 / (55.804 * 64)}}},
      {"mosaic_siemens_e11_dwi_nonsquare",
       {{"ManufacturersModelName", "Prisma"}, {"SoftwareVersions", "syngo MR E11"},
        {"ProtocolName", "dMRI_mb3_AP_1.5"}, {"SeriesNumber", 28}, {"AcquisitionTime", "12:08:25.360000"},
        {"EchoTime", 0.0852}, {"RepetitionTime", 4.15}, {"FlipAngle", 90}, {"SliceThickness", 1.5},
        // 152 rows a tile along the phase axis.
        {"PhaseEncodingDirection", "j"}, {"EffectiveEchoSpacing", 1 / (9.398 * 152)},
        {"TotalReadoutTime", 151 / (9.398 * 152)}, {"MultibandAccelerationFactor", 3}}},
      {"plain_ge_epi_16vol_TPI",
       {{"ManufacturersModelName", "DISCOVERY MR750"}, {"MagneticFieldStrength", 3},
        {"SoftwareVersions", "24\\LX\\MR Software release:DV24.0_R02_1607.b"}, {"SeriesDescription", "epi ascending"},
        {"ProtocolName", "Brain: Routine"}, {"SeriesNumber", 4}, {"AcquisitionTime", "17:24:40.000000"},
        {"EchoTime", 0.0226}, {"RepetitionTime", 1.5}, {"FlipAngle", 70}, {"SliceThickness", 3},
        {"PhaseEncodingAxis", "j"}}},
      {"plain_siemens_b17_multiecho",
       {{"SeriesDescription", "2D 16Echo qT2"}, {"EchoTime", 0.02}, {"RepetitionTime", 3}, {"FlipAngle", 180},
        {"SliceThickness", 7}, {"PhaseEncodingDirection", "i"}}},
      {"enhanced_siemens_xa30_asl",
       {{"ManufacturersModelName", "MAGNETOM Prisma Fit"}, {"SoftwareVersions", "syngo MR XA30"},
        {"SeriesNumber", 25}, {"EchoTime", 0.011}, {"RepetitionTime", 4.8}, {"FlipAngle", 90},
        {"SliceThickness", 6}, {"PhaseEncodingAxis", "j"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::vector<testsupport::FileFacts> facts = testsupport::LoadFacts(c.folder);
    // Must come before Load, which takes the first path without asking whether there is one.
    ASSERT_FALSE(facts.empty());
    auto handler = Load(FixtureFiles(c.folder));
    const Json json = SidecarOf(*handler);
    for (const auto& field : c.fields.items()) {
      SCOPED_TRACE(field.key());
      // Stops before at() below, which would throw on a missing key and hide the dump of the
      // sidecar.
      ASSERT_TRUE(json.contains(field.key())) << json.dump(2);
      // Fractions get a tolerance, as dividing milliseconds by 1000 may differ in the last bits.
      // Whole numbers, texts and lists must match exactly.
      if (field.value().is_number_float())
        EXPECT_NEAR(json.at(field.key()).get<double>(), field.value().get<double>(), 1e-9);
      else
        EXPECT_EQ(json.at(field.key()), field.value());
    }
    // What facts.json records of the first file.
    std::vector<std::string> paths = FixtureFiles(c.folder);
    // The smallest path is the one Load makes the handler from, so the facts compared below belong
    // to the file that the sidecar describes.
    const std::string first = *std::min_element(paths.begin(), paths.end());
    const auto record = std::find_if(facts.begin(), facts.end(), [&](const auto& f) { return f.path == first; });
    ASSERT_NE(record, facts.end());
    EXPECT_EQ(json.at("Manufacturer"), record->Field("manufacturer"));
    std::vector<std::string> imageType;
    for (const auto& part : json.at("ImageType")) imageType.push_back(part);
    std::string joined;
    // Rebuilds DICOM's own form, in which a backslash parts the values: the list ORIGINAL,
    // PRIMARY, M becomes ORIGINAL\PRIMARY\M. The first part gets no separator because `joined` is
    // still empty.
    for (const std::string& part : imageType) joined += (joined.empty() ? "" : "\\") + part;
    EXPECT_EQ(joined, record->Field("image_type"));
  }
}

// Each echo of a multi-echo series is an image of its own, with its own echo time, though
// only the series' first file keeps its element values.
TEST_F(FixtureSidecars, EchoTimeOfEveryEcho) {
  auto handler = Load(FixtureFiles("plain_siemens_b17_multiecho"));
  std::vector<double> echoes;
  for (size_t v = 0; v < handler->GetVolumeIds().size(); ++v) echoes.push_back(SidecarOf(*handler, v).at("EchoTime"));
  // The test makes no claim about the order of the volumes, only about the set of their echo
  // times.
  std::sort(echoes.begin(), echoes.end());
  // An ASSERT, since the lines below index three elements.
  ASSERT_EQ(echoes.size(), 3u);
  EXPECT_DOUBLE_EQ(echoes[0], 0.02);
  EXPECT_DOUBLE_EQ(echoes[1], 0.04);
  EXPECT_DOUBLE_EQ(echoes[2], 0.06);
}

// The identifying elements every sidecar must keep out.
const char* const kIdentifying[] = {
    "PATIENT_NAME", "PATIENT_ID", "PATIENT_BIRTH_DATE", "PATIENT_BIRTH_TIME", "PATIENT_SEX", "PATIENT_AGE",
    "PATIENT_WEIGHT", "PATIENT_SIZE", "PATIENT_ADDRESS", "OTHER_PATIENT_NAMES", "PATIENT_COMMENTS",
    "INSTITUTION_NAME", "INSTITUTION_ADDRESS", "INSTITUTIONAL_DEPARTMENT_NAME", "STATION_NAME",
    "REFERRING_PHYSICIAN_NAME", "PERFORMING_PHYSICIAN_NAME", "PHYSICIANS_OF_RECORD",
    "NAME_OF_PHYSICIANS_READING_STUDY", "OPERATORS_NAME", "REQUESTING_PHYSICIAN", "ACCESSION_NUMBER",
    "DEVICE_SERIAL_NUMBER", "STUDY_INSTANCE_UID", "SERIES_INSTANCE_UID", "SOP_INSTANCE", "STUDY_ID",
    "STUDY_DATE", "SERIES_DATE", "ACQUISITION_DATE", "CONTENT_DATE", "ACQUISITION_DATE_TIME",
};

// DICOM pads values to an even length with a space or a NUL, and the padding would keep a value
// from matching the sidecar's text. Both are taken off the end, but only spaces off the front.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // For a text that is now empty the search gives npos, and substr(npos) would throw; the minimum
  // turns it into 0 and the result is an empty string.
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// The sidecar's single values (not the parts of ImageType, whose "M" is no sex), as text.
std::vector<std::string> ScalarValues(const Json& json) {
  // Strings are taken without their quotes and numbers as JSON writes them, so that both can be
  // compared with the text of a DICOM element.
  std::vector<std::string> values;
  for (const auto& item : json)
    if (!item.is_structured()) values.push_back(item.is_string() ? item.get<std::string>() : item.dump());
  return values;
}

// Makes a sidecar for each volume of each series found in the fixture folders and checks it in two
// ways: its keys against a fixed list, and its text against the identifying values of each file of
// the series.
TEST_F(FixtureSidecars, NoIdentifyingElementInAnyFixture) {
  // A new sidecar field has to be added here as well, or this test fails; that makes whoever adds
  // it consider whether it identifies anyone.
  const std::set<std::string> allowed = {
      "Manufacturer", "ManufacturersModelName", "MagneticFieldStrength", "SoftwareVersions", "SeriesDescription",
      "ProtocolName", "SeriesNumber", "ImageType", "AcquisitionTime", "EchoTime", "RepetitionTime", "InversionTime",
      "FlipAngle", "SliceThickness", "SliceTiming", "PhaseEncodingDirection", "PhaseEncodingAxis",
      "EffectiveEchoSpacing", "TotalReadoutTime", "MultibandAccelerationFactor", "ConversionSoftware",
      "ConversionSoftwareVersion"};
  int sidecars = 0;
  for (const auto& folder : std::filesystem::directory_iterator(testsupport::FixturesDir())) {
    if (!folder.is_directory()) continue;
    // The files of each series of the folder that the reader takes.
    std::map<std::string, std::vector<std::string>> series;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      zel::DicomFile file(entry.path().string().c_str());
      std::string uid;
      // Folders also hold files that are no images, such as facts.json; what cannot be read or has
      // no series UID is passed over.
      if (file.HasError() || !file.Find("SERIES_INSTANCE_UID", uid)) continue;
      // Grouped by UID because a folder may hold several series, while a handler is built for one.
      series[uid].push_back(entry.path().string());
    }
    for (const auto& [uid, paths] : series) {
      SCOPED_TRACE(paths.front());
      auto handler = Load(paths);
      if (handler->GetVolumeIds().empty()) continue;
      for (const zel::VolumeId& id : handler->GetVolumeIds()) {
        const std::string text = zel::MakeBidsSidecar(*handler, id, nullptr, "1.0");
        const Json json = Json::parse(text);
        ++sidecars;
        for (const std::string& key : Keys(json)) EXPECT_EQ(allowed.count(key), 1u) << key;
        const std::vector<std::string> values = ScalarValues(json);
        // Every file is compared, not just the first, as an identifying value may differ from file
        // to file.
        for (const std::string& path : paths) {
          zel::DicomFile file(path.c_str());
          std::string manufacturer;
          file.Find("MANUFACTURER", manufacturer);
          for (const char* name : kIdentifying) {
            std::string value;
            // An empty value has to be skipped: find("") succeeds at position 0 of any text and
            // would report a match each time.
            if (!file.Find(name, value) || Trimmed(value).empty()) continue;
            value = Trimmed(value);
            // A test file's institution may be its maker ("TOSHIBA" of "TOSHIBA_MEC"), whose
            // name is no identity.
            if (manufacturer.find(value) != std::string::npos) continue;
            SCOPED_TRACE(std::string(name) + " " + value);
            // Short values (a sex, an age, a weight) are checked as whole values, longer ones
            // anywhere in the text.
            if (value.size() >= 6) {
              // A date of 8 characters is searched for throughout the text, while an age such as
              // "045Y" is too short: it could turn up by chance within a longer value.
              EXPECT_EQ(text.find(value), std::string::npos);
            }
            EXPECT_EQ(std::count(values.begin(), values.end(), value), 0);
          }
        }
      }
    }
  }
  // Guards against a pass in which nothing was checked, for instance because the reader turned
  // down the files.
  EXPECT_GT(sidecars, 20);
}

}  // namespace
