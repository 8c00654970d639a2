// The decoders live in a module beside the program, loaded on the first compressed frame: a
// program without it still reads every header and converts every uncompressed series, and
// refuses a compressed one saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/DicomWriter.h"
#include "support/RleFrame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(CodecModule, WithoutItCompressedSeriesAreRefusedWithTheReason) {
  testsupport::TempDir temp;
  const std::string in = temp.File("in");
  clitest::WritePlainSeries(in + "/plain");
  testdicom::MrImage image;
  image.seriesUid = "2.25.1009";
  image.rows = image.columns = 4;
  image.pixels = std::vector<uint16_t>(16, 7);
  testdicom::DataSet rle = testdicom::MakeMrImage(image);
  rle.Encapsulated({{testdicom::RleFrame(image.pixels, 4, 4, 16)}});
  testdicom::FileOptions options;
  options.transferSyntax = "1.2.840.10008.1.2.5";
  const std::string compressed = testdicom::WriteFile(temp.File("in/rle.dcm"), rle, options);

  for (const bool module : {false, true}) {
    SCOPED_TRACE(module ? "with the module" : "without it");
    testsupport::TempDir bin;
    const std::string program = bin.File("tessary-convert");
    fs::copy_file(clitest::ConvertProgram(), program);
    if (module)
      fs::copy_file(fs::path(clitest::ConvertProgram()).parent_path() / "libtessary-codecs.so",
                    bin.File("libtessary-codecs.so"));
    const testsupport::ProgramResult run =
        testsupport::RunProgram({program, "-q", "--flat", "-o", temp.File(module ? "with" : "without"), in});
    const std::string refusal = compressed + ": cannot decode its RLE Lossless pixel data: the decoders cannot be loaded (";
    EXPECT_EQ(run.status, module ? 0 : 1) << run.err;
    EXPECT_EQ(run.err.find(refusal) != std::string::npos, !module) << run.err;
    // The plain series converts either way.
    EXPECT_TRUE(fs::exists(temp.File(std::string(module ? "with" : "without") + "/DOE^JOHN_4711_7_1.hdr")));
  }
}

}  // namespace
