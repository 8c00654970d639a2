// The registry of output formats: formats by key in the order registered, registration closed
// by the first read, unique keys and option names, the fallbacks for an unknown key, and the
// built-in formats with their options values.
#include "output/FormatRegistry.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/BuiltInFormats.h"
#include "output/bv/BvOptions.h"
#include "output/meta/MetaOptions.h"
#include "output/spm/SpmOutputter.h"
#include "convert/Converter.h"
#include "support/Messages.h"

namespace {

using zel::FormatEntry;
using zel::FormatRegistry;
using zel::WriterOption;

// A format whose writer is SPM Analyze's, with a switch option of `option`'s name.
FormatEntry Format(const std::string& key, const std::string& option = "") {
  // The empty std::any means that this format has no options values, so the writer factory ignores
  // its argument.
  FormatEntry format{key, key + " label", key + " name", std::any(),
                     [](const std::any&) -> std::unique_ptr<zel::Outputter> {
                       return std::make_unique<zel::SpmOutputter>();
                     },
                     {}};
  // An empty option name leaves the format without options, so such formats cannot clash over
  // option names.
  if (!option.empty()) format.options.push_back(WriterOption{option, "", "help"});
  return format;
}

TEST(FormatRegistry, KeysInTheOrderRegisteredWhichTheFirstReadCloses) {
  // This registry stays empty and is separate from the one below, since reading closes a registry.
  // With no first format to fall back on, FindOrFirst has to throw, whereas FirstKey can answer
  // with an empty string.
  FormatRegistry registry;
  EXPECT_THROW(registry.FindOrFirst("a"), std::logic_error);  // nothing registered: no format
  EXPECT_EQ(registry.FirstKey(), "");
  FormatRegistry formats;
  formats.Register(Format("a", "x"));
  formats.Register(Format("b"));
  EXPECT_TRUE(formats.HasFormats());
  EXPECT_THROW(formats.Register(Format("a")), std::logic_error);
  // The key c is new, but option names must be unique across all formats, not just within one.
  EXPECT_THROW(formats.Register(Format("c", "x")), std::logic_error);  // --x is a's
  // A format that repeats an option name within itself is refused as well, although neither d nor
  // y is known to the registry yet.
  FormatEntry twice = Format("d", "y");
  twice.options.push_back(WriterOption{"y", "", "again"});
  EXPECT_THROW(formats.Register(twice), std::logic_error);

  // Two entries remain after three refused registrations, so a refusal leaves nothing half
  // registered behind.
  ASSERT_EQ(formats.Entries().size(), 2u);
  // Find hands out the address of the stored entry, not of a copy; an unknown or empty key gives
  // null.
  EXPECT_EQ(formats.Find("b"), &formats.Entries()[1]);
  EXPECT_EQ(formats.Find("c"), nullptr);
  EXPECT_EQ(formats.Find(""), nullptr);
  EXPECT_EQ(formats.FindOrFirst("b").key, "b");
  // The same unknown key gives null from Find but the first registered format here, so callers of
  // FindOrFirst need no null check.
  EXPECT_EQ(formats.FindOrFirst("c").key, "a");
  EXPECT_EQ(formats.FirstKey(), "a");
  EXPECT_STREQ(formats.Label("b"), "b label");
  EXPECT_STREQ(formats.Label("c"), "Unknown type");
  // The key e is new and brings no options, so the earlier reads are the one reason left for this
  // refusal.
  EXPECT_THROW(formats.Register(Format("e")), std::logic_error);  // read already
  EXPECT_EQ(formats.Entries().size(), 2u);
}

TEST(FormatRegistry, BuiltInFormatsInTheirOrderAndOnlyFirst) {
  FormatRegistry registry;
  // The order of registration matters beyond display: the first format, spm, is the fallback for
  // unknown keys.
  zel::RegisterBuiltInFormats(registry);
  std::vector<std::string> keys, labels, names;
  for (const FormatEntry& format : registry.Entries()) {
    keys.push_back(format.key);
    labels.push_back(format.label);
    names.push_back(format.name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"spm", "meta", "bv", "nifti"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"SPM Analyze", "Meta Image", "BrainVoyager", "NIfTI"}));
  // Label and name are separate texts: the meta format has "Meta Image" as its label but
  // "MetaImage" as its name.
  EXPECT_EQ(names, (std::vector<std::string>{"SPM Analyze", "MetaImage", "BrainVoyager", "NIfTI"}));
  EXPECT_EQ(registry.FirstKey(), "spm");

  // The built-in formats insist on a registry without any format, so that spm is sure to be the
  // first one.
  FormatRegistry later;
  later.Register(Format("txt"));
  EXPECT_THROW(zel::RegisterBuiltInFormats(later), std::logic_error);
}

TEST(FormatRegistry, OptionsReachTheirValuesWithEveryValueInOrder) {
  const FormatEntry& bvFormat = *zel::OutputFormats().Find("bv");
  // A copy of the defaults is changed, because the registered entry is shared by every user of
  // OutputFormats.
  std::any bv = bvFormat.defaults;
  // The field option belongs to another format and is passed over without an error. The pairs are
  // applied in order, so for a single value the last one wins: 3, then 5.
  bvFormat.ApplyOptions(bv, {{"skip-volumes", "3"}, {"field", "ECHO_TIME"}, {"skip-volumes", "5"}});
  EXPECT_EQ(std::any_cast<const zel::BvOptions&>(bv).skipVolumes, 5);
  EXPECT_FALSE(std::any_cast<const zel::BvOptions&>(bv).saveV16);
  // A switch comes with an empty value; its presence alone turns it on.
  bvFormat.ApplyOptions(bv, {{"v16", ""}});
  EXPECT_TRUE(std::any_cast<const zel::BvOptions&>(bv).saveV16);
  EXPECT_EQ(std::any_cast<const zel::BvOptions&>(bvFormat.defaults).skipVolumes, 0);  // the defaults stay

  const FormatEntry& metaFormat = *zel::OutputFormats().Find("meta");
  std::any meta = metaFormat.defaults;
  // Unlike the skip count, field collects its values: both names are kept in the order given, and
  // the v16 between them is ignored.
  metaFormat.ApplyOptions(meta, {{"field", "REPETITION_TIME"}, {"v16", ""}, {"field", "ECHO_TIME"}});
  EXPECT_EQ(std::any_cast<const zel::MetaOptions&>(meta).extraFields,
            (std::vector<std::string>{"REPETITION_TIME", "ECHO_TIME"}));
  EXPECT_FALSE(std::any_cast<const zel::MetaOptions&>(meta).headerOnly);
  metaFormat.ApplyOptions(meta, {{"header-only", ""}});
  EXPECT_TRUE(std::any_cast<const zel::MetaOptions&>(meta).headerOnly);

  const FormatEntry& spmFormat = *zel::OutputFormats().Find("spm");
  EXPECT_FALSE(spmFormat.defaults.has_value());  // no options
}

TEST(FormatRegistry, BuiltInOptionChecks) {
  const WriterOption& skip = *zel::OutputFormats().Find("bv")->FindOption("skip-volumes");
  // An empty answer means that the value is accepted. 2147483647 is the largest 32-bit int, and
  // the list below refuses the number after it.
  for (const char* count : {"0", "7", "2147483647"}) EXPECT_EQ(skip.checkValue(count), "") << count;
  // The whole text must be a number: "3x" is refused and not read as 3.
  for (const char* wrong : {"", "-1", "3x", "1.5", "2147483648"}) {
    EXPECT_EQ(skip.checkValue(wrong), std::string("--skip-volumes needs a whole number of 0 or more, not '") + wrong + "'");
  }

  const FormatEntry& meta = *zel::OutputFormats().Find("meta");
  EXPECT_EQ(meta.CheckOptions({{"field", "ECHO_TIME"}, {"header-only", ""}}), "");
  // Checking stops at the first bad value. NOPE is wrong too, but the message names
  // MF_GROUP_LENGTH alone.
  EXPECT_EQ(meta.CheckOptions({{"field", "ECHO_TIME"}, {"field", "MF_GROUP_LENGTH"}, {"field", "NOPE"}}),
            "--field MF_GROUP_LENGTH: not an element name of the data dictionary");
  // Element names are case-sensitive; ECHO_TIME passes above.
  EXPECT_EQ(meta.CheckOptions({{"field", "echo_time"}}), "--field echo_time: not an element name of the data dictionary");
}

}  // namespace
