/*
 * Turns the values of a functional project into its text. Format passes the fields and three
 * derived values to a line builder that pads every key to the same column and collects the text in
 * a stream. Whole numbers and texts come first, the floating-point sizes after a switch of the
 * stream's notation, so moving a line across that switch can change how its number looks. The
 * getters compute from the fields at each call and store nothing.
 */
#include "output/bv/FmrHeader.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zel {
namespace {

const int kValueColumn = 26;

// Writes "key:" padded so that the value starts in column 27.
class FmrLines {
 public:
  // The classic locale keeps the decimal point a dot and large numbers free of grouping, whatever
  // global locale is set.
  FmrLines() { out.imbue(std::locale::classic()); }

  template <typename T>
  FmrLines& Line(const std::string& key, const T& value) {
    std::string label = key + ":";
    // "TR:" has 3 characters and gets 23 spaces; a label of 26 or more still gets one, so key and
    // value never touch.
    out << label << std::string(label.size() < kValueColumn ? kValueColumn - label.size() : 1, ' ')
        << value << "\r\n";
    return *this;
  }
  // From here on floating-point values are written with six decimals.
  void FixedFloats() { out << std::fixed << std::setprecision(6); }
  std::string Text() const { return out.str(); }

 private:
  std::ostringstream out;
};

}  // namespace

// Whole-number division drops the rest: a TR of 2000 over 36 slices gives 55.
int FmrHeader::GetInterSliceTime() const { return nrOfSlices > 0 ? tr / nrOfSlices : 0; }

int FmrHeader::GetLayoutSize() const {
  if (nrOfSlices <= 0) return 0;
  // The root is only a first guess; the two corrections make it exact: 36 slices give 6, 37 give
  // 7.
  long long side = static_cast<long long>(std::sqrt(static_cast<double>(nrOfSlices)));
  while (side * side > nrOfSlices) --side;
  if (side * side < nrOfSlices) ++side;
  return static_cast<int>(side);
}

float FmrHeader::GetSliceGap() const {
  // A depth of 3.75 with a thickness of 3 leaves 0.75; overlapping slices would come out negative
  // and give 0.
  float gap = voxelDepth - sliceThickness;
  return gap < 0 ? 0.0f : gap;
}

std::string FmrHeader::Format() const {
  FmrLines lines;
  lines.Line("FileVersion", 2)
      .Line("NrOfVolumes", nrOfVolumes)
      .Line("NrOfSlices", nrOfSlices)
      .Line("NrOfSkippedVolumes", nrOfSkippedVolumes)
      .Line("Prefix", prefix)
      .Line("TR", tr)
      .Line("InterSliceTime", GetInterSliceTime())
      .Line("TimeResolutionVerified", 1)
      .Line("ResolutionX", resolutionX)
      .Line("ResolutionY", resolutionY)
      .Line("LoadAMRFile", "<none>")
      .Line("ShowAMRFile", 1)
      .Line("ImageIndex", 0)
      .Line("LayoutNColumns", GetLayoutSize())
      .Line("LayoutNRows", GetLayoutSize())
      .Line("LayoutZoomLevel", 1)
      .Line("SegmentSize", 10)
      .Line("SegmentOffset", 0)
      .Line("ProtocolVersion", 2)
      .Line("ProtocolFile", "<none>");
  // From here 3.5 is written as 3.500000, while the whole number in the last line stays 1.
  lines.FixedFloats();
  lines.Line("InplaneResolutionX", inplaneResolutionX)
      .Line("InplaneResolutionY", inplaneResolutionY)
      .Line("SliceThickness", sliceThickness)
      .Line("SliceGap", GetSliceGap())
      .Line("VoxelResolutionVerified", 1);
  return lines.Text();
}

}  // namespace zel
