// The registry's plan of a series (name, folder, files), edited through the registry and made
// again when a file joins the series or the format changes, and the format's options value,
// from which the writer is made and the lists are listed again.
#include "output/OutputPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/bv/BvOptions.h"
#include "output/nifti/NiftiOptions.h"
#include "output/OutputDirectory.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testdicom::MrImage;
using testsupport::TempDir;

// Holds a converter for a chosen format and the one series it reads. Images go to `input` and runs
// to `output`, so a listing of the written files does not pick up the images.
class OneSeries {
 public:
  explicit OneSeries(const std::string& format) : converter(format) {}

  void Add(int instance) {
    MrImage image;
    image.instance = instance;
    // The position follows the instance number, so each added image is a further slice of the same
    // volume.
    image.position[2] = instance;
    const std::string path = input.File("im" + std::to_string(instance));
    testdicom::WriteFile(path, testdicom::MakeMrImage(image));
    ASSERT_TRUE(converter.AddFile(path.c_str(), false));
  }
  std::string Uid() const { return converter.GetSeriesList().at(0); }
  std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (const zel::OutputFile& file : converter.GetOutputFiles(Uid())) names.push_back(file.GetFileName());
    return names;
  }
  // The files a run writes into the series' folder under `root`.
  std::vector<std::string> Written(const std::string& root) {
    // The folder is asked from the converter at the time of the run, so edited folder labels show
    // up in the result. Everything below `root` is listed, including files of an earlier run, so a
    // test should call this once per root.
    const std::string dir = zel::MakeOutputPath(root, converter.GetOutputFolder(Uid()), true);
    converter.ConvertAll({{Uid(), dir}});
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  zel::Converter converter;
  TempDir input, output;
};

// Both edits, name and folder, are made on the plan of the series. Whatever makes the plan again
// drops them and brings back the defaults from the files.
TEST(OutputPlan, RenamesAndFoldersLastUntilAFileJoinsOrTheFormatChanges) {
  OneSeries series("spm");
  series.Add(1);
  const std::string uid = series.Uid();
  const zel::OutputDirectory folder = series.converter.GetOutputFolder(uid);
  EXPECT_EQ(folder.subjectKey, "DOE^JOHN");
  EXPECT_EQ(folder.subject, "DOE^JOHN");
  EXPECT_EQ(folder.series, "4711_12");

  series.converter.SetOutputName(uid, "run 1");
  // Only the two folder labels are replaced. The subject key keeps the patient name from the
  // files, as checked below.
  series.converter.SetOutputFolder(uid, "subject", "functional");
  const zel::OutputPlan* plan = series.converter.GetOutputPlan(uid);
  // The assertion ends the test before a null plan is read. The pointer is not used after the next
  // file joins, because the plan is made again then.
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->name, "run_1");
  EXPECT_EQ(plan->folder.subjectKey, "DOE^JOHN");
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"run_1.hdr", "run_1.img"}));
  // The writer writes what the plan names.
  EXPECT_EQ(series.Written(series.output.Path().string()),
            (std::vector<std::string>{"subject/functional/run_1.hdr", "subject/functional/run_1.img"}));

  // One more file is enough to undo both the rename and the folder.
  series.Add(2);
  EXPECT_EQ(series.converter.GetOutputName(uid), "DOE^JOHN_4711_12");
  EXPECT_EQ(series.converter.GetOutputFolder(uid).series, "4711_12");

  series.converter.SetOutputName(uid, "run 2");
  // The rename just before gives the format change something to drop: the list shows the default
  // name again, now with the extensions of the new format.
  series.converter.SetOutputFormat("meta");
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"DOE^JOHN_4711_12.mhd", "DOE^JOHN_4711_12.raw"}));

  // A UID of no series has no plan, and naming it changes nothing.
  series.converter.SetOutputName("1.2.3.unknown", "x");
  series.converter.SetOutputFolder("1.2.3.unknown", "x", "y");
  // Queries for an unknown UID answer with a null plan or empty values and do not throw.
  EXPECT_EQ(series.converter.GetOutputPlan("1.2.3.unknown"), nullptr);
  EXPECT_TRUE(series.converter.GetOutputFiles("1.2.3.unknown").empty());
  EXPECT_EQ(series.converter.GetOutputName("1.2.3.unknown"), "");
  EXPECT_EQ(series.converter.GetOutputFolder("1.2.3.unknown").series, "");
  // The setters above must not have created a series for the unknown UID.
  EXPECT_EQ(series.converter.GetSeriesList(), std::vector<std::string>{uid});
}

TEST(OutputPlan, TheOptionsValueMakesTheWriterAndTheListsFollowWhenListedAgain) {
  OneSeries series("nifti");
  series.Add(1);
  // The short name also shows that new options, unlike a new format, leave a rename in place.
  series.converter.SetOutputName(series.Uid(), "r");
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"r.nii", "r.json"}));

  // This is a copy. The casts to a reference change it in place, and the converter sees nothing of
  // it until SetFormatOptions.
  std::any options = series.converter.GetFormatOptions();
  std::any_cast<zel::NiftiOptions&>(options).gzip = true;
  std::any_cast<zel::NiftiOptions&>(options).sidecar = false;
  series.converter.SetFormatOptions(options);
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"r.nii", "r.json"}));  // as listed before
  // Listing again applies the new options to the names: gzip turns "r.nii" into "r.nii.gz", and
  // without the sidecar the .json entry goes away.
  series.converter.ListFilesAgain();
  EXPECT_EQ(series.FileNames(), std::vector<std::string>{"r.nii.gz"});
  EXPECT_EQ(series.Written(series.output.Path().string()), std::vector<std::string>{"DOE^JOHN/4711_12/r.nii.gz"});

  // A value of another format is refused, and the options stay.
  EXPECT_THROW(series.converter.SetFormatOptions(zel::BvOptions{}), std::bad_any_cast);
  // gzip is still true from the value set above, so the refused call replaced nothing.
  EXPECT_TRUE(std::any_cast<const zel::NiftiOptions&>(series.converter.GetFormatOptions()).gzip);
  // The format chosen again starts from its defaults.
  series.converter.SetOutputFormat("nifti");
  EXPECT_FALSE(std::any_cast<const zel::NiftiOptions&>(series.converter.GetFormatOptions()).gzip);
  // Choosing the format makes the plan again even when the key is the same, so the name "r" is
  // lost and the sidecar is back.
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"DOE^JOHN_4711_12.nii", "DOE^JOHN_4711_12.json"}));
}

TEST(OutputPlan, AKeyOfNoFormatWritesAsTheFirstFormat) {
  OneSeries series("nope");
  series.Add(1);
  EXPECT_EQ(series.converter.GetFormatKey(), "nope");
  EXPECT_FALSE(series.converter.GetFormatOptions().has_value());
  EXPECT_EQ(series.FileNames(), (std::vector<std::string>{"DOE^JOHN_4711_12.hdr", "DOE^JOHN_4711_12.img"}));
}

}  // namespace
