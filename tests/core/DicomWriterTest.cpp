// The test-side writer must produce files that an independent reader accepts as written.
#include <gtest/gtest.h>

#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

TEST(DicomWriter, DcmdumpReadsBothSyntaxes) {
  testsupport::TempDir dir;
  for (auto syntax : {testdicom::Syntax::ImplicitLittle, testdicom::Syntax::ExplicitLittle}) {
    testdicom::DataSet item;
    item.Text(0x0008, 0x0100, "SH", "T-A0100");
    testdicom::DataSet data = testdicom::MakeMrImage({});
    data.Sequence(0x0008, 0x1140, {item, item});
    testdicom::FileOptions options;
    options.syntax = syntax;
    std::string path = dir.File("image.dcm");
    testdicom::WriteFile(path, data, options);
    std::string dump = testsupport::RunCommand("dcmdump -q " + testsupport::Quote(path) + " 2>&1");
    EXPECT_NE(dump.find("(0020,000e) UI [1.2.3.4.5]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0028,0010) US 4"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0008,0100) SH [T-A0100]"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("E:"), std::string::npos) << dump;
  }
}

}  // namespace
