// A whole series: the input is up to three files joined by kFileSeparator. They are written
// to a folder (the third under a name only its content can vouch for), added through
// Converter::AddFile as a walked folder's files, and every writer converts every series
// into an output root with the overwrite answer "Yes to All": SPM Analyze, MetaImage with
// data or header-only, BrainVoyager with or without .v16 (the input's size picks the two
// options, so that one run stays well within the time limit). Afterwards nothing may exist
// outside the output root but the input folder (where header-only headers belong).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "output/BuiltInFormats.h"
#include "output/OutputDirectory.h"
#include "convert/Converter.h"

namespace fs = std::filesystem;

namespace {

void CheckNothingOutside(const fs::path& sandbox, const fs::path& input, const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(sandbox)) {
    const fs::path& path = entry.path();
    auto within = [](const fs::path& inner, const fs::path& outer) {
      auto rel = inner.lexically_relative(outer);
      return !rel.empty() && *rel.begin() != "..";
    };
    if (within(path, input) || within(path, root) || within(input, path) || within(root, path)) continue;
    std::fprintf(stderr, "written outside the output root: %s\n", path.c_str());
    std::abort();
  }
}

void Convert(zel::Converter& converter, const fs::path& root) {
  std::map<std::string, std::string> jobs;
  fuzz::Discard discard;
  for (const std::string& uid : converter.GetSeriesList()) {
    converter.GetOutputFiles(uid);
    jobs[uid] = zel::MakeOutputPath(root.string(), converter.GetOutputFolder(uid), true);
    for (zel::Problem& problem : converter.TakeHeld(uid)) discard.Say(std::move(problem));
  }
  fuzz::YesToAll yesToAll;
  converter.ConvertAll(jobs, yesToAll);
}

// Turns on the switch `option` of the format chosen in the converter.
void SetSwitch(zel::Converter& converter, const std::string& option) {
  std::any options = converter.GetFormatOptions();
  zel::OutputFormats().Find(converter.GetFormatKey())->ApplyOptions(options, {{option, ""}});
  converter.SetFormatOptions(std::move(options));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitOnce();
  const fs::path sandbox = fuzz::ScratchDir() / "series";
  const fs::path input = sandbox / "deep" / "in";
  const fs::path root = sandbox / "deep" / "out";
  fs::remove_all(sandbox);
  fs::create_directories(input);
  fs::create_directories(root);

  zel::Converter converter("spm");
  int index = 0;
  for (const std::string& bytes : fuzz::SplitFiles(data, size, 3)) {
    // The third file's name is taken by its content (a Siemens ".IMA").
    ++index;
    fs::path path = input / ("IM" + std::to_string(index) + (index == 3 ? ".IMA" : ""));
    fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    fuzz::Discard discard;
    converter.AddFile(path.c_str(), true, &discard);
  }
  Convert(converter, root);
  converter.SetOutputFormat("meta");
  if (size % 2 == 1) SetSwitch(converter, "header-only");
  Convert(converter, root);
  converter.SetOutputFormat("bv");
  if (size / 2 % 2 == 1) SetSwitch(converter, "v16");
  Convert(converter, root);
  CheckNothingOutside(sandbox, input, root);
  return 0;
}
