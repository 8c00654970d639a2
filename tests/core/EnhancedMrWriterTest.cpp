// The test-side builder of enhanced multi-frame MR files must write what independent readers
// (pydicom, dcmdump, dcm2niix) read back as built: every frame, its functional groups, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/Command.h"
#include "support/EnhancedMr.h"
#include "support/TempDir.h"

namespace {

using testdicom::EnhancedMrImage;
using testdicom::MrFrame;

std::vector<uint16_t> FramePixels(int frame) {
  // Values run from 1000 to 1105 in frame 0 and from 3000 to 3105 in frame 2. The ranges do not
  // overlap and every pixel differs, so a swapped frame or a shifted pixel shows. All have four
  // digits and ascend, which the dcm2niix test below relies on when it sorts lines as text.
  std::vector<uint16_t> pixels(16);
  for (int i = 0; i < 16; ++i) pixels[i] = static_cast<uint16_t>(1000 * (frame + 1) + 7 * i);
  return pixels;
}

// Three oblique frames that differ in every per-frame fact the builder writes.
EnhancedMrImage ThreeFrames() {
  EnhancedMrImage image;
  image.sharedOrientation = {{1, 0, 0, 0, 0.8, -0.6}};
  image.dimensions = {{0x00209056, 0x00209111}, {0x00209057, 0x00209111}};
  for (int n = 0; n < 3; ++n) {
    MrFrame frame;
    // Gives y and z of 0 and 40, 3.25 and 35.5, 6.5 and 31: numbers with an exact binary value, so
    // their text in the file is short and predictable.
    frame.position = {{-12.5, 3.25 * n, 40 - 4.5 * n}};
    frame.stackId = "1";
    frame.inStackPosition = n + 1;
    frame.temporalIndex = 1;
    frame.dimensionValues = {1, static_cast<uint32_t>(n + 1)};
    frame.echoTime = 10 + n;
    frame.frameType = "ORIGINAL\\PRIMARY\\M\\NONE";
    frame.rescaleSlope = "1.5";
    // Gives "0", "-1" and "-2"; the integer zero has no minus sign.
    frame.rescaleIntercept = std::to_string(-n);
    frame.pixels = FramePixels(n);
    image.frames.push_back(frame);
  }
  // Only the middle frame has an orientation of its own beside the shared one, and only the last
  // has a b-value and direction. Readers must show these facts on that frame and not on its
  // neighbours.
  image.frames[1].hasOrientation = true;
  image.frames[1].orientation = {{0, 1, 0, 0, 0, -1}};
  image.frames[2].bValue = 1000;
  image.frames[2].hasDirection = true;
  image.frames[2].direction = {{0.6, 0, -0.8}};
  return image;
}

std::string PydicomReads(const std::string& path) {
  // Error output is joined to the normal output, so a Python traceback ends up in the compared
  // text and is printed with the failed check.
  return testsupport::RunCommand("/usr/bin/python3 " +
                                 testsupport::Quote(TESSARY_SOURCE_DIR "/tests/support/enhanced_pydicom.py") +
                                 " " + testsupport::Quote(path) + " 2>&1");
}

std::string Joined(const std::vector<uint16_t>& values) {
  std::string out;
  // A space goes between values but not before the first, as the text is compared exactly with
  // what the Python scripts print.
  for (uint16_t v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out;
}

class EnhancedMrWriter : public ::testing::Test {
 protected:
  bool HavePydicom() {
    // "ok" is printed only if Python starts and both imports succeed; any failure leaves the
    // output empty.
    std::string check = "/usr/bin/python3 -c 'import numpy, pydicom' 2>/dev/null && echo ok";
    return !testsupport::RunCommand(check).empty();
  }
  // gtest builds a new fixture for each test, so tests do not see each other's files.
  testsupport::TempDir dir;
};

TEST_F(EnhancedMrWriter, PydicomReadsEveryFrameAsBuiltInEveryEncoding) {
  if (!HavePydicom()) GTEST_SKIP() << "pydicom or numpy missing";
  // One text for all four encodings, since the encoding must not change what is read. The shared
  // orientation stands only in the "shared" line, and "ori=" appears again only for frame 1, which
  // overrides it.
  const std::string expected =
      "class 1.2.840.10008.5.1.4.1.1.4.1 1.2.840.10008.5.1.4.1.1.4.1\n"
      "frames 3 3,4,4\n"
      "top -\n"
      "dimensions 00209056/00209111 00209057/00209111\n"
      "shared ori=1\\0\\0\\0\\0.8\\-0.6 spacing=2\\2 thickness=3 tr=2000\n"
      "items 3\n"
      "frame 0 te=10 type=ORIGINAL\\PRIMARY\\M\\NONE stack=1 instack=1 temporal=1 dims=1\\1 "
      "pos=-12.5\\0\\40 slope=1.5 intercept=0\n"
      "frame 1 te=11 type=ORIGINAL\\PRIMARY\\M\\NONE stack=1 instack=2 temporal=1 dims=1\\2 "
      "pos=-12.5\\3.25\\35.5 ori=0\\1\\0\\0\\0\\-1 slope=1.5 intercept=-1\n"
      "frame 2 te=12 b=1000 dir=0.6\\0\\-0.8 type=ORIGINAL\\PRIMARY\\M\\NONE stack=1 instack=3 temporal=1 "
      "dims=1\\3 pos=-12.5\\6.5\\31 slope=1.5 intercept=-2\n"
      "pixels 0 " + Joined(FramePixels(0)) + "\n"
      "pixels 1 " + Joined(FramePixels(1)) + "\n"
      "pixels 2 " + Joined(FramePixels(2)) + "\n";
  const struct {
    const char* name;
    testdicom::Syntax syntax;
    bool undefinedLengths;
  } cases[] = {
      {"explicit VR, undefined lengths", testdicom::Syntax::ExplicitLittle, true},
      {"explicit VR, explicit lengths", testdicom::Syntax::ExplicitLittle, false},
      {"implicit VR, undefined lengths", testdicom::Syntax::ImplicitLittle, true},
      {"implicit VR, explicit lengths", testdicom::Syntax::ImplicitLittle, false},
  };
  for (const auto& c : cases) {
    // Built anew for each case and written over the same file name, so nothing carries over from
    // the encoding before.
    EnhancedMrImage image = ThreeFrames();
    image.undefinedLengths = c.undefinedLengths;
    testdicom::FileOptions options;
    options.syntax = c.syntax;
    EXPECT_EQ(PydicomReads(testdicom::WriteEnhancedMrFile(dir.File("frames.dcm"), image, options)), expected)
        << c.name;
  }
}

TEST_F(EnhancedMrWriter, ItemCountsAndLeftOutGroupsForBadFiles) {
  if (!HavePydicom()) GTEST_SKIP() << "pydicom or numpy missing";
  EnhancedMrImage fewer = ThreeFrames();
  // One item for three frames: only frame 0 gets its functional groups, while the shared groups
  // and the dimensions are left out entirely.
  fewer.perFrameItems = 1;
  fewer.sharedGroups = false;
  fewer.dimensions.clear();
  std::string reads = PydicomReads(testdicom::WriteEnhancedMrFile(dir.File("fewer.dcm"), fewer));
  // The searched text spans several lines, which also proves that nothing stands between them.
  EXPECT_NE(reads.find("dimensions -\nshared -\nitems 1\nframe 0 te=10 "), std::string::npos) << reads;
  // The plural "frames 3" does not match this search, as an "s" follows "frame" there.
  EXPECT_EQ(reads.find("frame 1"), std::string::npos) << reads;

  EnhancedMrImage more = ThreeFrames();
  // Two items more than there are frames to fill them.
  more.perFrameItems = 5;
  more.numberOfFrames = 5;  // declares more frames than the pixel data holds
  more.hasSharedOrientation = false;
  more.pixelSpacing.clear();
  more.hasSharedPosition = true;
  more.sharedPosition = {{1, 2, 3}};
  more.sharedRescaleSlope = "2";
  reads = PydicomReads(testdicom::WriteEnhancedMrFile(dir.File("more.dcm"), more));
  // Five frames of 4 x 4 would take 160 bytes and the pixel data has 96, so there is a dash in
  // place of the array's shape.
  EXPECT_NE(reads.find("frames 5 -\n"), std::string::npos) << reads;
  EXPECT_NE(reads.find("shared pos=1\\2\\3 thickness=3 tr=2000 slope=2\nitems 5\n"), std::string::npos)
      << reads;
  EXPECT_NE(reads.find("frame 2 te=12 "), std::string::npos) << reads;
  // The extra items are present but empty: nothing follows their numbers.
  EXPECT_NE(reads.find("frame 3 \nframe 4 \n"), std::string::npos) << reads;

  EnhancedMrImage none = ThreeFrames();
  none.perFrameGroups = false;
  reads = PydicomReads(testdicom::WriteEnhancedMrFile(dir.File("none.dcm"), none));
  EXPECT_NE(reads.find("frames 3 3,4,4\n"), std::string::npos) << reads;
  // With no per-frame items, the pixel lines follow directly, and all three frames are still in
  // the pixel data.
  EXPECT_NE(reads.find("items -\npixels 0 "), std::string::npos) << reads;
}

TEST_F(EnhancedMrWriter, DcmdumpAndDcm2niixAcceptIt) {
  std::string path = testdicom::WriteEnhancedMrFile(dir.File("frames.dcm"), ThreeFrames());
  // Without -q, so that dcmdump's warnings and errors show.
  std::string dump = testsupport::RunCommand("dcmdump " + testsupport::Quote(path) + " 2>&1");
  EXPECT_NE(dump.find("(0002,0002) UI =EnhancedMRImageStorage"), std::string::npos) << dump;
  EXPECT_NE(dump.find("(0028,0008) IS [3]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("(5200,9230) SQ (Sequence with undefined length #=3)"), std::string::npos) << dump;
  // The position of frame 1. The eight blanks are dcmdump's indentation for an element in a
  // sequence that itself lies in an item of the per-frame sequence.
  EXPECT_NE(dump.find("        (0020,0032) DS [-12.5\\3.25\\35.5]"), std::string::npos) << dump;
  // 0x03e8 is 1000 and 0x03ef is 1007, the first two values of frame 0.
  EXPECT_NE(dump.find("(7fe0,0010) OW 03e8\\03ef"), std::string::npos) << dump;
  // No top-level geometry or rescale, as in the files scanners write.
  for (const char* absent : {"\n(0020,0032)", "\n(0020,0037)", "\n(0028,0030)", "\n(0028,1052)", "E:", "W:"}) {
    // A tag right after a line break is at the top level, since dcmdump indents nested ones; the
    // same tags inside the functional groups do not match. "E:" and "W:" begin dcmdump's errors
    // and warnings.
    EXPECT_EQ(dump.find(absent), std::string::npos) << absent << "\n" << dump;
  }

  if (testsupport::RunCommand("command -v dcm2niix").empty() ||
      testsupport::RunCommand("/usr/bin/python3 -c 'import nibabel' 2>/dev/null && echo ok").empty()) {
    // The dcmdump checks above have run by now; only the conversion is left out.
    GTEST_SKIP() << "dcm2niix or nibabel missing";
  }
  // Parallel frames of one scaling: all three take the shared orientation and no rescale,
  // so that they make one volume of the stored values.
  EnhancedMrImage image = ThreeFrames();
  image.frames[1].hasOrientation = false;
  for (MrFrame& frame : image.frames) frame.rescaleSlope = frame.rescaleIntercept = "";
  // Folders of their own, because dcm2niix is given a whole folder to convert.
  testsupport::TempDir in, out;
  testdicom::WriteEnhancedMrFile((in.Path() / "frames.dcm").string(), image);
  // The options ask for an uncompressed file without a JSON sidecar, under the fixed name that is
  // loaded below.
  testsupport::RunCommand("dcm2niix -z n -b n -f volume -o " + testsupport::Quote(out.Path().string()) + " " +
                          testsupport::Quote(in.Path().string()) + " >/dev/null 2>&1");
  // Each slice's values sorted, so that the flips of dcm2niix's orientation do not matter.
  std::string shape = testsupport::RunCommand(
      "/usr/bin/python3 -c 'import sys, nibabel, numpy; "
      "d = numpy.asarray(nibabel.load(sys.argv[1]).dataobj); print(*d.shape); "
      "[print(*sorted(int(v) for v in d[:, :, k].flatten())) for k in range(d.shape[2])]' " +
      testsupport::Quote((out.Path() / "volume.nii").string()) + " 2>&1");
  // The first line is the shape, then one line per slice. A Python error would land here too and
  // fail the shape check with its text.
  std::istringstream lines(shape);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "4 4 3") << shape;
  std::vector<std::string> slices, frames;
  while (std::getline(lines, line)) slices.push_back(line);
  // FramePixels ascends already, so these lines equal the sorted values of their slices.
  for (int n = 0; n < 3; ++n) frames.push_back(Joined(FramePixels(n)));
  // The slices may come out in reverse order. Sorting puts the line starting with 1000 first and
  // the one starting with 3000 last, which is the order of `frames`.
  std::sort(slices.begin(), slices.end());
  EXPECT_EQ(slices, frames);
}

}  // namespace
