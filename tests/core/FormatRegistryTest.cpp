// The registry of output formats: indices in the order registered, registration closed by
// the first read, unique keys and option names, the fallbacks for an unknown index, and
// the built-in formats with their writers' options.
#include "output/FormatRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/BuiltInFormats.h"
#include "output/bv/BvOutputter.h"
#include "output/meta/MetaOutputter.h"
#include "output/spm/SpmOutputter.h"
#include "convert/Converter.h"
#include "support/Messages.h"

namespace {

using zel::FormatEntry;
using zel::FormatRegistry;
using zel::WriterOption;

// A format whose writer is SPM Analyze's, with a switch option of `option`'s name.
FormatEntry Format(const std::string& key, const std::string& option = "") {
  FormatEntry format{key, key + " label", key + " name",
                     [](zel::Converter* converter) { return new zel::SpmOutputter(converter); }, {}};
  if (!option.empty()) format.options.push_back(WriterOption{option, "", "help"});
  return format;
}

TEST(FormatRegistry, IndicesFollowRegistrationWhichTheFirstReadCloses) {
  FormatRegistry registry;
  EXPECT_THROW(registry.Create(0, nullptr), std::logic_error);  // nothing registered: no writer
  FormatRegistry formats;
  EXPECT_EQ(formats.Register(Format("a", "x")), 0);
  EXPECT_EQ(formats.Register(Format("b")), 1);
  EXPECT_THROW(formats.Register(Format("a")), std::logic_error);
  EXPECT_THROW(formats.Register(Format("c", "x")), std::logic_error);  // --x is a's
  FormatEntry twice = Format("d", "y");
  twice.options.push_back(WriterOption{"y", "", "again"});
  EXPECT_THROW(formats.Register(twice), std::logic_error);

  EXPECT_EQ(formats.IndexOf("b"), 1);
  EXPECT_EQ(formats.IndexOf("c"), -1);
  EXPECT_EQ(formats.IndexOf(""), -1);
  ASSERT_EQ(formats.Entries().size(), 2u);
  EXPECT_EQ(formats.Entry(2), nullptr);
  EXPECT_EQ(formats.Entry(-1), nullptr);
  EXPECT_STREQ(formats.Label(1), "b label");
  EXPECT_STREQ(formats.Label(2), "Unknown type");
  EXPECT_THROW(formats.Register(Format("e")), std::logic_error);  // read already
  EXPECT_EQ(formats.Entries().size(), 2u);
}

TEST(FormatRegistry, BuiltInFormatsInTheirOrderAndOnlyFirst) {
  FormatRegistry registry;
  zel::RegisterBuiltInFormats(registry);
  std::vector<std::string> keys, labels, names;
  for (const FormatEntry& format : registry.Entries()) {
    keys.push_back(format.key);
    labels.push_back(format.label);
    names.push_back(format.name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"spm", "meta", "bv", "nifti"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"SPM Analyze", "Meta Image", "BrainVoyager", "NIfTI"}));
  EXPECT_EQ(names, (std::vector<std::string>{"SPM Analyze", "MetaImage", "BrainVoyager", "NIfTI"}));
  EXPECT_EQ(registry.IndexOf("spm"), zel::kSpmAnalyzeFormat);
  EXPECT_EQ(registry.IndexOf("meta"), zel::kMetaImageFormat);
  EXPECT_EQ(registry.IndexOf("bv"), zel::kBrainVoyagerFormat);
  EXPECT_EQ(registry.IndexOf("nifti"), zel::kNiftiFormat);

  FormatRegistry later;
  later.Register(Format("txt"));
  EXPECT_THROW(zel::RegisterBuiltInFormats(later), std::logic_error);
}

TEST(FormatRegistry, OptionsReachTheirWritersWithEveryValueInOrder) {
  zel::Converter bv(zel::kBrainVoyagerFormat);
  const FormatEntry& bvFormat = *zel::OutputFormats().Entry(zel::kBrainVoyagerFormat);
  bvFormat.ApplyOptions(*bv.outputter, {{"skip-volumes", "3"}, {"field", "ECHO_TIME"}, {"skip-volumes", "5"}});
  auto& bvWriter = dynamic_cast<zel::BvOutputter&>(*bv.outputter);
  EXPECT_EQ(bvWriter.skipVolumes, 5);
  EXPECT_FALSE(bvWriter.saveV16);
  bvFormat.ApplyOptions(*bv.outputter, {{"v16", ""}});
  EXPECT_TRUE(bvWriter.saveV16);

  zel::Converter meta(zel::kMetaImageFormat);
  const FormatEntry& metaFormat = *zel::OutputFormats().Entry(zel::kMetaImageFormat);
  metaFormat.ApplyOptions(*meta.outputter, {{"field", "REPETITION_TIME"}, {"v16", ""}, {"field", "ECHO_TIME"}});
  auto& metaWriter = dynamic_cast<zel::MetaOutputter&>(*meta.outputter);
  EXPECT_EQ(metaWriter.extraFields, (std::vector<std::string>{"REPETITION_TIME", "ECHO_TIME"}));
  EXPECT_FALSE(metaWriter.headerOnly);
  metaFormat.ApplyOptions(*meta.outputter, {{"header-only", ""}});
  EXPECT_TRUE(metaWriter.headerOnly);
}

TEST(FormatRegistry, BuiltInOptionChecks) {
  const WriterOption& skip = *zel::OutputFormats().Entry(zel::kBrainVoyagerFormat)->FindOption("skip-volumes");
  for (const char* count : {"0", "7", "2147483647"}) EXPECT_EQ(skip.checkValue(count), "") << count;
  for (const char* wrong : {"", "-1", "3x", "1.5", "2147483648"}) {
    EXPECT_EQ(skip.checkValue(wrong), std::string("--skip-volumes needs a whole number of 0 or more, not '") + wrong + "'");
  }

  const FormatEntry& meta = *zel::OutputFormats().Entry(zel::kMetaImageFormat);
  EXPECT_EQ(meta.CheckOptions({{"field", "ECHO_TIME"}, {"header-only", ""}}), "");
  EXPECT_EQ(meta.CheckOptions({{"field", "ECHO_TIME"}, {"field", "MF_GROUP_LENGTH"}, {"field", "NOPE"}}),
            "--field MF_GROUP_LENGTH: not an element name of the data dictionary");
  EXPECT_EQ(meta.CheckOptions({{"field", "echo_time"}}), "--field echo_time: not an element name of the data dictionary");
}

}  // namespace
