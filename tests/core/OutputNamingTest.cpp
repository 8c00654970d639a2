/*
 * Checks the names of output files: which characters are replaced, how the default name is put
 * together, how long a rename lasts and which suffix tells the volumes of a series apart. It also
 * checks which writer a format key leads to. The naming tests share the helper Series, which
 * writes each image to a file, adds it to an spm converter and reads the names back from the
 * converter's list of output files.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/Entries.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"
#include "dicom/DicomDictionary.h"
#include "output/BuiltInFormats.h"
#include "output/bv/BvOutputter.h"
#include "output/FormatRegistry.h"
#include "output/meta/MetaOutputter.h"
#include "output/nifti/NiftiOutputter.h"
#include "output/OutputNaming.h"
#include "output/Outputter.h"
#include "output/spm/SpmOutputter.h"
#include "convert/Converter.h"

namespace {

using testdicom::DataSet;
using testdicom::MakeMrImage;
using testdicom::MrImage;
using testsupport::TempDir;

// Each character is replaced by one underscore, so the length stays: the comma and space in
// "Smith, J" give two. A NUL is kept here, while SanitizePathName replaces it.
TEST(OutputNaming, SanitizeNameReplacesTheTwelveCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"Smith, J/K:1", "Smith__J_K_1"},
      {"\\/:*?\"<>|;, ", "____________"},
      {"DOE^JOHN.x-1", "DOE^JOHN.x-1"},
      {"", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [text, safe] : cases) EXPECT_EQ(zel::SanitizeName(text), safe) << text;
}

// On top of SanitizeName's replacements, NUL, carriage return and line feed become one underscore
// each, and a name that is "." or ".." as a whole becomes "_". Three dots are an ordinary name and
// stay.
TEST(OutputNaming, PathNamesNeverPointUpOrHere) {
  const std::pair<std::string, std::string> cases[] = {
      {".", "_"}, {"..", "_"}, {"...", "..."}, {"../x", ".._x"}, {"", ""}, {"a b", "a_b"},
      {std::string("DOE\0", 4), "DOE_"}, {"DOE\r\nJOHN", "DOE__JOHN"},
  };
  for (const auto& [text, safe] : cases) EXPECT_EQ(zel::SanitizePathName(text), safe) << text;
}

// An unknown or empty key is treated in two ways: Label answers "Unknown type", while FindOrFirst
// falls back to the first entry, whose writer is SPM's.
TEST(OutputNaming, FormatNamesAndWriters) {
  const zel::FormatRegistry& formats = zel::OutputFormats();
  EXPECT_STREQ(formats.Label("spm"), "SPM Analyze");
  EXPECT_STREQ(formats.Label("meta"), "Meta Image");
  EXPECT_STREQ(formats.Label("bv"), "BrainVoyager");
  EXPECT_STREQ(formats.Label("nifti"), "NIfTI");
  EXPECT_STREQ(formats.Label("txt"), "Unknown type");
  EXPECT_STREQ(formats.Label(""), "Unknown type");
  for (const std::string format : {"spm", "meta", "bv", "nifti", "txt", ""}) {
    const zel::FormatEntry& entry = formats.FindOrFirst(format);
    std::unique_ptr<zel::Outputter> outputter = entry.create(entry.defaults);
    zel::Outputter* writer = outputter.get();
    // The cast gives null for a writer of another type, so every key is checked both for the
    // writer it must give and for those it must not.
    EXPECT_EQ(dynamic_cast<zel::MetaOutputter*>(writer) != nullptr, format == "meta") << format;
    EXPECT_EQ(dynamic_cast<zel::BvOutputter*>(writer) != nullptr, format == "bv") << format;
    EXPECT_EQ(dynamic_cast<zel::NiftiOutputter*>(writer) != nullptr, format == "nifti") << format;
    const bool spm = format != "meta" && format != "bv" && format != "nifti";
    EXPECT_EQ(dynamic_cast<zel::SpmOutputter*>(writer) != nullptr, spm) << format;
  }
}

// Uid takes the first series of the converter, so at least one image must be added before any name
// is asked for, or at(0) throws. All images added to one object are expected to share a series
// UID.
class Series {
 public:
  zel::Converter converter{"spm"};

  void Add(const DataSet& dataSet) {
    // The running number gives each image its own file, so an earlier one is not overwritten.
    const std::string path = dir.File("im" + std::to_string(++count));
    testdicom::WriteFile(path, dataSet);
    // A failed assertion leaves only Add, and the calling test goes on without the image.
    ASSERT_TRUE(converter.AddFile(path.c_str(), false));
  }
  void Add(const MrImage& image) { Add(MakeMrImage(image)); }
  std::string Uid() const { return converter.GetSeriesList().at(0); }
  std::string Name() { return converter.GetOutputName(Uid()); }
  std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) names.push_back(file.GetFileName());
    return names;
  }
  // The volume suffixes, one per volume in volume order.
  std::vector<std::string> Suffixes() {
    std::vector<std::string> suffixes;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) {
      // Each volume is listed as a .hdr and an .img. Taking one of the two gives one entry per
      // volume, which works only because the converter is fixed to spm.
      if (file.extension == "hdr") suffixes.push_back(file.suffix);
    }
    return suffixes;
  }

 private:
  TempDir dir;
  int count = 0;
};

// The default name joins patient, study ID and series number with underscores. The study
// description stands in for an empty study ID.
TEST(OutputNaming, DefaultNameFromPatientStudyAndSeries) {
  Series withStudyId;
  withStudyId.Add(MrImage{});
  EXPECT_EQ(withStudyId.Name(), "DOE^JOHN_4711_12");

  Series withDescription;
  MrImage image;
  image.studyId = "";
  withDescription.Add(MakeMrImage(image).Text(0x0008, 0x1030, "LO", "Head first"));
  EXPECT_EQ(withDescription.Name(), "DOE^JOHN_Head_first_12");

  Series withNothing;
  // With all three parts missing the name is empty, without stray separators, so the files are
  // named by their extensions alone.
  withNothing.Add(MakeMrImage({}).Remove(0x0010, 0x0010).Remove(0x0020, 0x0010).Remove(0x0020, 0x0011));
  EXPECT_EQ(withNothing.Name(), "");
  EXPECT_EQ(withNothing.FileNames(), (std::vector<std::string>{".hdr", ".img"}));

  // A NUL pad would cut the path short, so that ".img" replaced ".hdr".
  Series padded;
  // Nine bytes are the eight of the name and the NUL. The NUL becomes an underscore and the
  // separator follows, hence the two underscores before 4711.
  padded.Add(MakeMrImage({}).Raw(0x0010, 0x0010, "PN", std::string("DOE^JOHN\0", 9)));
  EXPECT_EQ(padded.FileNames(), (std::vector<std::string>{"DOE^JOHN__4711_12.hdr", "DOE^JOHN__4711_12.img"}));

  Series upward;
  image = {};
  image.patientName = "..";
  // With the other parts removed, ".." is the whole name and is replaced. Followed by more text it
  // would keep its dots.
  upward.Add(MakeMrImage(image).Remove(0x0020, 0x0010).Remove(0x0020, 0x0011));
  EXPECT_EQ(upward.Name(), "_");
}

TEST(OutputNaming, RenamingLastsUntilTheNextFileOfTheSeries) {
  Series series;
  series.Add(MrImage{});
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img"}));

  // A name given by the caller is cleaned like one from the files: the space and the slash both
  // become underscores.
  series.converter.SetOutputName(series.Uid(), "a b/c");
  EXPECT_EQ(series.Name(), "a_b_c");
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"a_b_c.hdr", "a_b_c.img"}));

  MrImage second;
  second.instance = 2;
  // The second image is another slice of the same volume, so the series still gives one pair of
  // files and only the name changes back.
  second.position[2] = 1;
  series.Add(second);
  EXPECT_EQ(series.Name(), "DOE^JOHN_4711_12");
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img"}));
}

// Makes the suffixes for `first` to `last`, filled with zeros to `width` digits: Expected(1, 10,
// 2) runs from "_01" to "_10". A width of 1 means no padding.
std::vector<std::string> Expected(int first, int last, int width) {
  std::vector<std::string> suffixes;
  for (int i = first; i <= last; ++i) {
    std::string number = std::to_string(i);
    // Numbers longer than `width` must skip the insert. For 12 with width 1 the unsigned
    // difference would wrap around to a huge count.
    if (static_cast<int>(number.size()) < width) number.insert(0, width - number.size(), '0');
    suffixes.push_back("_" + number);
  }
  return suffixes;
}

// The width is the number of digits of the largest acquisition number: 120 gives three digits, and
// 12 gives two, so 3 becomes "_03". A series with a single volume gets no suffix.
TEST(OutputNaming, AcquisitionSuffixesArePaddedToTheLargest) {
  Series many;
  for (int acquisition = 1; acquisition <= 120; ++acquisition) {
    MrImage image;
    image.instance = image.acquisition = acquisition;
    many.Add(image);
  }
  EXPECT_EQ(many.Suffixes(), Expected(1, 120, 3));

  Series three;
  for (int acquisition : {3, 7, 12}) {
    MrImage image;
    image.instance = image.acquisition = acquisition;
    three.Add(image);
  }
  EXPECT_EQ(three.Suffixes(), (std::vector<std::string>{"_03", "_07", "_12"}));

  Series single;
  single.Add(MrImage{});
  EXPECT_EQ(single.Suffixes(), std::vector<std::string>{""});
}

// A Numaris (VA13) mosaic image: its volumes are told apart by instance number.
DataSet NumarisImage(int instance) {
  MrImage image;
  image.manufacturer = "SIEMENS";
  image.softwareVersion = "VA13F";
  image.instance = instance;
  // The acquisition number is the same in every image, so it cannot tell the volumes apart.
  image.acquisition = 1;
  DataSet dataSet = MakeMrImage(image);
  const zel::DicomElement entry = testsupport::NumarisEntry("BASE_RAW_MATRIX_SIZE");
  // The value must be written the way the entry's VR asks: US is a binary 16-bit number, the
  // others here are text.
  if (entry.vr == "US") {
    dataSet.U16(entry.tag.group, entry.tag.element, {64});
  } else {
    dataSet.Text(entry.tag.group, entry.tag.element, entry.vr, "64");
  }
  return dataSet;
}

// The suffix is the instance number minus the first one, plus 1. Instances 5 to 14 become 1 to 10
// with two digits, and 101 to 103 become 1 to 3 with one digit, so the width follows the counted
// number and not the instance.
TEST(OutputNaming, NumarisMosaicsCountFromTheirFirstInstance) {
  Series ten;
  for (int instance = 5; instance <= 14; ++instance) ten.Add(NumarisImage(instance));
  EXPECT_EQ(ten.Suffixes(), Expected(1, 10, 2));

  Series three;
  for (int instance = 101; instance <= 103; ++instance) three.Add(NumarisImage(instance));
  EXPECT_EQ(three.Suffixes(), (std::vector<std::string>{"_1", "_2", "_3"}));
}

// A suffix is built from the values that differ between the volumes of a series, and each block
// varies one property or two. The expected lists also fix the order of the volumes.
TEST(OutputNaming, SuffixesNameOnlyWhatVaries) {
  Series echoes;
  for (int echo : {1, 2}) {
    MrImage image;
    image.instance = image.echo = echo;
    echoes.Add(image);
  }
  EXPECT_EQ(echoes.Suffixes(), (std::vector<std::string>{"_1", "_2"}));

  Series derived;
  // The second and third image share echo 2 and differ only in the image type. The derived one is
  // marked with "D" before its echo number, and the originals carry no mark.
  const std::pair<int, const char*> images[] = {
      {1, "ORIGINAL\\PRIMARY"}, {2, "ORIGINAL\\PRIMARY"}, {2, "DERIVED\\PRIMARY"}};
  int instance = 0;
  for (const auto& [echo, type] : images) {
    MrImage image;
    image.instance = ++instance;
    image.echo = echo;
    image.imageType = type;
    derived.Add(image);
  }
  EXPECT_EQ(derived.Suffixes(), (std::vector<std::string>{"_1", "_2", "_D_2"}));

  Series sequences;
  instance = 0;
  // The "*" becomes an underscore after the separating one, hence "__epfid". The volumes come out
  // in the order of their names, not in the order they were added.
  for (const char* name : {"*epfid2d1_64", "*epfid2d1_32"}) {
    MrImage image;
    image.instance = ++instance;
    sequences.Add(MakeMrImage(image).Text(0x0018, 0x0024, "SH", name));
  }
  EXPECT_EQ(sequences.Suffixes(), (std::vector<std::string>{"__epfid2d1_32", "__epfid2d1_64"}));

  Series triggers;
  instance = 0;
  // Trigger times are ordered as numbers: as text, "250" would come before "62.5". The suffix
  // keeps the decimal point and is not padded.
  for (const char* time : {"250", "62.5"}) {
    MrImage image;
    image.instance = ++instance;
    triggers.Add(MakeMrImage(image).Text(0x0018, 0x1060, "DS", time));
  }
  EXPECT_EQ(triggers.Suffixes(), (std::vector<std::string>{"_62.5", "_250"}));

  Series temporal;
  for (int position = 1; position <= 12; ++position) {
    MrImage image;
    image.instance = position;
    temporal.Add(MakeMrImage(image).Text(0x0020, 0x0100, "IS", std::to_string(position)));
  }
  // Temporal positions are not padded, unlike acquisition numbers, yet "_10" still comes after
  // "_9" because the order is by number.
  EXPECT_EQ(temporal.Suffixes(), Expected(1, 12, 1));
}

}  // namespace
