/*
 * Builds synthetic MR images in memory and writes them as numbered DICOM files. The pixels come
 * from Phantom, MakeMrImage or MakeEnhancedMrImage turns an image description into a DataSet,
 * AddScannerElements adds further tags, and WriteFile stores the result under FilePath. The
 * anatomical and mosaic series also get CSA headers, encoded once per series and attached to each
 * of its files. SmallSlice feeds both the single-frame and the multi-frame set, so these hold
 * equal voxels only when written with the same SetSizes. UIDs, dates and noise seeds are constants
 * or computed from series, volume and slice numbers.
 */
#include "BenchSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "DicomWriter.h"
#include "EnhancedMr.h"

namespace bench {
namespace {

using testdicom::CsaHeader;
using testdicom::DataSet;

const char* const kSoftware = "syngo MR 2004A 4VA25A";
// Shared by all the sets, so their series belong to one study and are told apart by SeriesUid
// alone.
const char* const kStudyUid = "1.3.12.2.1107.5.2.32.35424.30000026010112000000000";

// A deterministic noise source, so that two generator runs write the same bytes.
class Noise {
 public:
  // Unsigned arithmetic wraps modulo 2^32, which the language defines, so any seed is usable; seed
  // 0 starts from state 1.
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
  int Next(int range) {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator with a power-of-two modulus repeat after short periods, so the
    // lowest 8 are dropped. The remaining 24 bits are reduced to 0 .. range - 1. range must be at
    // least 1, since 0 would divide by zero.
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
  }

 private:
  uint32_t state;
};

// A head-like phantom: an ellipse of tissue with a darker core, plus noise.
std::vector<uint16_t> Phantom(int rows, int columns, double depth, uint32_t seed, int level) {
  std::vector<uint16_t> samples(size_t(rows) * columns);
  Noise noise(seed);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      double y = (r - rows / 2.0) / (rows * 0.42);
      double x = (c - columns / 2.0) / (columns * 0.36);
      // depth is the slice's offset from the middle of the head as a fraction of its half-length,
      // so the ellipse shrinks towards both ends. Once its size reaches 1, no pixel passes the
      // test below and the slice is pure noise: slice 0 of 176 anatomical slices has depth -88 /
      // 79.2 = -1.11.
      double radius = x * x + y * y + depth * depth;
      // Drawn for every pixel, inside the ellipse or not, so the noise does not depend on the
      // shape. With level 1000 it is 0 .. 50, tissue adds 1000 and the core 500, which makes 1050
      // the largest sample. level must stay low enough for that sum to fit 16 bits.
      int value = noise.Next(level / 20 + 1);
      if (radius < 1.0) value += radius < 0.35 ? level / 2 : level;
      samples[size_t(r) * columns + c] = static_cast<uint16_t>(value);
    }
  }
  return samples;
}

std::string Number(double value) {
  char buffer[32];
  // Eight significant digits are just enough for the times of the small slices: 120000.0 + 0.01
  // gives "120000.01". Trailing zeros are dropped, so 3.0 becomes "3". The longest result, with
  // sign and exponent, fits the buffer easily.
  std::snprintf(buffer, sizeof buffer, "%.8g", value);
  return buffer;
}

// A protocol text of the size and shape scanners write (some 60 KB of "key = value" lines
// between the ASCCONV markers), with the slice order the mosaic handler looks for.
std::string Protocol(int slices, int baseResolution, const std::string& ucMode) {
  std::string text = "<XProtocol>\n{\n  <Name> \"PhoenixMetaProtocol\"\n}\n### ASCCONV BEGIN ###\n";
  text += "ulVersion                                = 0x14b44b6\n";
  text += "tSequenceFileName                        = \"%SiemensSeq%\\ep2d_bold\"\n";
  text += "sKSpace.lBaseResolution                  = " + std::to_string(baseResolution) + "\n";
  text += "sKSpace.lPhaseEncodingLines              = " + std::to_string(baseResolution) + "\n";
  text += "sSliceArray.lSize                        = " + std::to_string(slices) + "\n";
  for (int s = 0; s < slices; ++s) {
    std::string prefix = "sSliceArray.asSlice[" + std::to_string(s) + "].";
    // The 3 mm step equals the thickness below. For 36 slices the positions run from -52.5 to
    // 52.5, and the first is also the z position that WriteMosaicRun gives its images.
    text += prefix + "sPosition.dTra             = " + Number(-52.5 + 3 * s) + "\n";
    text += prefix + "dThickness                 = 3\n";
    text += prefix + "dPhaseFOV                  = 192\n";
    text += prefix + "dReadoutFOV                = 192\n";
  }
  text += "sSliceArray.ucMode                       = " + ucMode + "\n";
  // Pads the text with coil entries until it holds at least 60000 characters. The size is tested
  // before each group of four lines, so the text can overshoot by less than one group, and a text
  // already that long gets no entries.
  for (int coil = 0; text.size() < 60000; ++coil) {
    std::string prefix = "sCoilSelectMeas.aRxCoilSelectData[0].asList[" + std::to_string(coil) + "].";
    text += prefix + "sCoilElementID.tCoilID = \"HeadMatrix\"\n";
    text += prefix + "sCoilElementID.lCoilCopy = 1\n";
    text += prefix + "lElementSelected = 1\n";
    text += prefix + "lRxChannelConnected = " + std::to_string(coil + 1) + "\n";
  }
  return text + "### ASCCONV END ###\n";
}

// The CSA image header elements scanners write for every image; most hold no value.
CsaHeader ImageHeader(int mosaicImages, const std::string& matrixText, const std::vector<double>& normal) {
  CsaHeader header;
  const char* const emptyNames[] = {
      "EchoLinePosition", "EchoColumnPosition", "EchoPartitionPosition", "UsedChannelMask",
      "Actual3DImaPartNumber", "ICE_Dims", "B_value", "Filter1", "Filter2", "ProtocolSliceNumber",
      "RealDwellTime", "PixelFile", "PixelFileName", "SliceMeasurementDuration", "SequenceMask",
      "AcquisitionMatrixText", "MeasuredFourierLines", "FlowEncodingDirection", "FlowVenc",
      "PhaseEncodingDirectionPositive", "NumberOfImagesInMosaic", "DiffusionGradientDirection",
      "ImageGroup", "SliceNormalVector", "DiffusionDirectionality", "TimeAfterStart", "FlipAngle",
      "SequenceName", "RepetitionTime", "EchoTime", "NumberOfAverages", "VoxelThickness",
      "VoxelPhaseFOV", "VoxelReadoutFOV", "VoxelPositionSag", "VoxelPositionCor", "VoxelPositionTra",
      "VoxelNormalSag", "VoxelNormalCor", "VoxelNormalTra", "VoxelInPlaneRot", "ImagePositionPatient",
      "ImageOrientationPatient", "PixelSpacing", "SliceLocation", "SliceThickness", "SpectrumTextRegionLabel",
      "Comp_Algorithm", "Comp_Blended", "Comp_ManualAdjusted", "Comp_AutoParam", "Comp_AdjustedParam",
      "Comp_JobID", "FMRIStimulInfo", "FlowEncodingDirectionString", "RepetitionTimeEffective",
      "CsiImagePositionPatient", "CsiImageOrientationPatient", "CsiPixelSpacing", "CsiSliceLocation",
      "CsiSliceThickness", "OriginalSeriesNumber", "OriginalImageNumber", "ImaAbsTablePosition",
      "NonPlanarImage", "MoCoQMeasure", "LQAlgorithm", "SlicePosition_PCS", "RBMoCoTrans", "RBMoCoRot",
      "MultistepIndex", "ImaRelTablePosition", "ImaCoilString", "RFSWDDataType", "GSWDDataType",
      "NormalizeManipulated", "ImaPATModeText", "B_matrix", "BandwidthPerPixelPhaseEncode",
      "FMRIStimulLevel", "MosaicRefAcqTimes", "AutoInlineImageFilterEnabled", "QCData",
      "ExamLandmarks", "ExamDataRole", "MRDiffusion", "RealWorldValueMapping", "DataRole"};
  // Elements are added in list order. The branches supply the few that hold values; with
  // mosaicImages 0 the two mosaic elements fall through to the last branch and are present but
  // empty. normal must have at least three components.
  for (const char* name : emptyNames) {
    std::string n = name;
    if (n == "NumberOfImagesInMosaic" && mosaicImages > 0) {
      header.Add(n, {std::to_string(mosaicImages)}, 5, "US");
    } else if (n == "AcquisitionMatrixText") {
      header.Add(n, {matrixText}, 5, "SH");
    } else if (n == "SliceNormalVector") {
      header.Add(n, {Number(normal[0]), Number(normal[1]), Number(normal[2])}, 3, "FD");
    } else if (n == "MosaicRefAcqTimes" && mosaicImages > 0) {
      std::vector<std::string> times;
      // Times of an interleaved acquisition, even slice indices first and 55 ms apart. With 36
      // slices, slice 0 is at 0, slice 2 at 55, slice 1 at (0 + 18) * 55 = 990, and slice 35 last
      // at (17 + 18) * 55 = 1925, which stays within the 2000 ms repetition time.
      for (int s = 0; s < mosaicImages; ++s) times.push_back(Number((s % 2 ? s / 2 + (mosaicImages + 1) / 2 : s / 2) * 55.0));
      header.Add(n, times, 0, "FD");
    } else if (n == "ImaCoilString") {
      header.Add(n, {"C:HEA;HEP"}, 5, "LO");
    } else {
      header.Add(n, {}, 0, "IS");
    }
  }
  return header;
}

std::string SeriesHeader(int slices, int baseResolution, const std::string& ucMode) {
  CsaHeader header;
  header.Add("UsedPatientWeight", {"75"}, 5, "IS");
  header.Add("NumberOfPrescans", {"0"}, 5, "IS");
  header.Add("TransmitterCalibration", {"243.5"}, 5, "DS");
  header.Add("PhaseGradientAmplitude", {"0"}, 5, "DS");
  header.Add("MrProtocolVersion", {"21410005"}, 5, "IS");
  header.Add("DataFileName", {}, 0, "LO");
  // The whole protocol text goes in as a single value, which makes this element by far the largest
  // part of the header.
  header.Add("MrProtocol", {Protocol(slices, baseResolution, ucMode)}, 0, "UN");
  header.Add("Isocentered", {"0"}, 5, "IS");
  header.Add("CoilForGradient", {"void"}, 5, "SH");
  header.Add("PatReinPattern", {"1;HFS;75.00;17.00;2;0;2;-1143799810"}, 5, "ST");
  return header.Encode();
}

// The elements an MR scanner writes beside those every reader needs.
void AddScannerElements(DataSet& data, const std::string& sequence, double tr, double te,
                        double acquisitionTime, const std::string& protocolName) {
  // tr and te are in milliseconds, as DICOM defines these tags. Callers run this after building
  // the data set and before their own changes, because some fixed values here do not suit every
  // set: WriteAnatomical sets two of them again and WriteMultiFrame removes four.
  data.Text(0x0008, 0x0021, "DA", "20260101")
      .Text(0x0008, 0x0031, "TM", "120000.000000")
      .Text(0x0008, 0x0032, "TM", Number(120000.0 + acquisitionTime))
      .Text(0x0008, 0x0080, "LO", "Research Imaging Centre")
      .Text(0x0008, 0x1030, "LO", "Study^Head")
      .Text(0x0008, 0x1090, "LO", "Prisma")
      .Text(0x0010, 0x0020, "LO", "BENCH0001")
      .Text(0x0010, 0x0030, "DA", "19800101")
      .Text(0x0010, 0x0040, "CS", "O")
      .Text(0x0018, 0x0020, "CS", "EP")
      .Text(0x0018, 0x0023, "CS", "2D")
      .Text(0x0018, 0x0024, "SH", sequence)
      .Text(0x0018, 0x0080, "DS", Number(tr))
      .Text(0x0018, 0x0081, "DS", Number(te))
      .Text(0x0018, 0x0083, "DS", "1")
      .Text(0x0018, 0x0087, "DS", "3")
      .Text(0x0018, 0x1030, "LO", protocolName)
      .Text(0x0018, 0x1314, "DS", "90")
      .Text(0x0018, 0x5100, "CS", "HFS")
      .Text(0x0020, 0x0052, "UI", "1.3.12.2.1107.5.2.32.35424.1.20260101120000000.0.0.0");
}

std::string SeriesUid(int number) {
  return "1.3.12.2.1107.5.2.32.35424.2026010112000000" + std::to_string(100 + number) + ".0.0.0";
}

std::string FilePath(const std::string& dir, int number) {
  return (std::filesystem::path(dir) / ("IM" + std::to_string(number))).string();
}

// Slice s of small series `series`: the facts both the single-frame and the multi-frame
// set hold, so that both convert to the same voxels.
testdicom::MrImage SmallSlice(int series, int s, const SetSizes& sizes) {
  const int size = 128;
  testdicom::MrImage image;
  image.seriesUid = SeriesUid(10 + series);
  image.studyUid = kStudyUid;
  image.instance = s + 1;
  image.seriesNumber = 10 + series;
  image.seriesDescription = "t2_tse_tra_" + std::to_string(series + 1);
  image.manufacturer = "GE MEDICAL SYSTEMS";
  image.softwareVersion = "27\\LX\\MR Software release:RX27.0_R02_1831.a";
  image.imageType = "ORIGINAL\\PRIMARY\\OTHER";
  image.rows = size;
  image.columns = size;
  image.position[0] = -120;
  image.position[1] = -120;
  // Slices advance 1 mm along z, matching the slice thickness, so they stack without gaps.
  image.position[2] = -100.0 + s;
  image.pixelSpacing = "1.875\\1.875";
  image.sliceThickness = "1";
  double depth = (s - sizes.smallSlicesPerSeries / 2.0) / (sizes.smallSlicesPerSeries * 0.45);
  // The seed depends only on series and slice, so a repeated call returns the same pixels.
  // WriteMultiFrame relies on this when it builds its frames separately from WriteSmallSlices.
  image.pixels = Phantom(size, size, depth, 31u * series + s, 1000);
  return image;
}

}  // namespace

SetSizes QuickSizes() {
  SetSizes sizes;
  // All four sizes are replaced. Since depth is scaled by the slice count, even 8 slices span the
  // whole head instead of a thin section of it.
  sizes.anatomicalSlices = 8;
  sizes.mosaicVolumes = 4;
  sizes.smallSeries = 2;
  sizes.smallSlicesPerSeries = 10;
  return sizes;
}

void WriteAnatomical(const std::string& dir, const SetSizes& sizes) {
  std::filesystem::create_directories(dir);
  const int size = 256;
  // Both headers are the same for every slice, so they are encoded once outside the loop; the
  // protocol text alone is about 60 KB. The 0 marks a series without mosaics.
  std::string imageHeader = ImageHeader(0, "256*256s", {1, 0, 0}).Encode();
  std::string seriesHeader = SeriesHeader(1, size, "0x1");
  for (int s = 0; s < sizes.anatomicalSlices; ++s) {
    testdicom::MrImage image;
    image.seriesUid = SeriesUid(2);
    image.studyUid = kStudyUid;
    image.instance = s + 1;
    image.seriesNumber = 2;
    image.seriesDescription = "t1_mpr_sag";
    image.manufacturer = "SIEMENS";
    image.softwareVersion = kSoftware;
    image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\NORM";
    image.rows = size;
    image.columns = size;
    // The slices are sagittal and step 1 mm along x, from -88 to 87 for 176 of them. The y and z
    // corners of -128 and 128 centre the 256 mm field of view on the origin.
    double x = -88.0 + s;
    image.position[0] = x;
    image.position[1] = -128;
    image.position[2] = 128;
    // Along a row y increases, and from row to row z decreases, so the first row is the top of the
    // head.
    double orientation[6] = {0, 1, 0, 0, 0, -1};
    std::copy(orientation, orientation + 6, image.orientation);
    image.pixelSpacing = "1\\1";
    image.sliceThickness = "1";
    double depth = (s - sizes.anatomicalSlices / 2.0) / (sizes.anatomicalSlices * 0.45);
    image.pixels = Phantom(size, size, depth, 1000 + s, 800);
    DataSet data = testdicom::MakeMrImage(image);
    AddScannerElements(data, "*tfl3d1_ns", 2300, 2.98, 0, "t1_mpr_sag");
    // These two tags were just set to "2D" and "EP" by AddScannerElements, so the values for this
    // series have to be written after that call.
    data.Text(0x0018, 0x0023, "CS", "3D").Text(0x0018, 0x0020, "CS", "GR\\IR");
    testdicom::AddCsaHeaders(data, imageHeader, seriesHeader);
    testdicom::WriteFile(FilePath(dir, s + 1), data);
  }
}

void WriteMosaicRun(const std::string& dir, const SetSizes& sizes) {
  std::filesystem::create_directories(dir);
  // grid * grid must be at least the number of slices; here 6 * 6 = 36 fills the mosaic exactly,
  // giving images of 384 x 384 pixels.
  const int tile = 64, grid = 6, slices = 36;
  std::string imageHeader = ImageHeader(slices, "64p*64", {0, 0, 1}).Encode();
  std::string seriesHeader = SeriesHeader(slices, tile, "0x4");
  for (int v = 0; v < sizes.mosaicVolumes; ++v) {
    std::vector<std::vector<uint16_t>> tiles;
    for (int s = 0; s < slices; ++s) {
      // Dividing by 0.55 of the slice count keeps depth within -0.91 .. 0.86, so every tile shows
      // some tissue. The factor 7919 is larger than the slice count, so tiles of different volumes
      // get different seeds.
      tiles.push_back(Phantom(tile, tile, (s - slices / 2.0) / (slices * 0.55), 7919u * v + s, 1200));
    }
    testdicom::MrImage image;
    image.seriesUid = SeriesUid(5);
    image.studyUid = kStudyUid;
    image.instance = v + 1;
    image.acquisition = v + 1;
    image.seriesNumber = 5;
    image.seriesDescription = "ep2d_bold_rest";
    image.manufacturer = "SIEMENS";
    image.softwareVersion = kSoftware;
    image.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
    image.rows = tile * grid;
    image.columns = tile * grid;
    // The position is the corner of the whole mosaic, centred where a single slice would be. A
    // slice's own corner is at -96, half of 64 * 3 mm; the mosaic is 320 pixels wider, which moves
    // it by another 160 * 3 = 480 mm to -576. A reader has to undo this shift to place the slices.
    image.position[0] = -96 - 3 * 64 * 2.5;
    image.position[1] = -96 - 3 * 64 * 2.5 + 0.5;
    image.position[2] = -52.5;
    image.pixelSpacing = "3\\3";
    image.sliceThickness = "3";
    image.pixels = testdicom::MakeMosaic(tiles, tile, tile, grid);
    DataSet data = testdicom::MakeMrImage(image);
    AddScannerElements(data, "*epfid2d1_64", 2000, 30, 2.0 * v, "ep2d_bold_rest");
    // The acquisition matrix describes one tile, 64 x 64, while rows and columns of the image
    // describe the mosaic of 384 x 384.
    data.U16(0x0018, 0x1310, {tile, 0, 0, tile});
    // The private creator in element 0010 reserves the block 1000 to 10FF of group 0019. Without
    // it, readers could not tell whose element 100A is.
    data.Text(0x0019, 0x0010, "LO", "SIEMENS MR HEADER");
    data.U16(0x0019, 0x100A, {slices});
    testdicom::AddCsaHeaders(data, imageHeader, seriesHeader);
    testdicom::WriteFile(FilePath(dir, v + 1), data);
  }
}

void WriteSmallSlices(const std::string& dir, const SetSizes& sizes) {
  std::filesystem::create_directories(dir);
  int number = 0;
  for (int series = 0; series < sizes.smallSeries; ++series) {
    for (int s = 0; s < sizes.smallSlicesPerSeries; ++s) {
      DataSet data = testdicom::MakeMrImage(SmallSlice(series, s, sizes));
      AddScannerElements(data, "fse-xl", 4000, 90, 0.01 * s, "t2_tse_tra");
      // number runs on across the series, so names never repeat: with 200 slices per series, the
      // second series starts at IM201.
      testdicom::WriteFile(FilePath(dir, ++number), data);
    }
  }
}

void WriteMultiFrame(const std::string& dir, const SetSizes& sizes) {
  std::filesystem::create_directories(dir);
  for (int series = 0; series < sizes.smallSeries; ++series) {
    // Slice 0 supplies what the whole series shares; only its pixels and position are left unused
    // here, as the loop below generates every slice, including this one.
    const testdicom::MrImage first = SmallSlice(series, 0, sizes);
    testdicom::EnhancedMrImage image;
    image.seriesUid = first.seriesUid;
    image.studyUid = first.studyUid;
    image.sopInstanceUid = first.seriesUid + ".1";
    image.seriesNumber = first.seriesNumber;
    image.seriesDescription = first.seriesDescription;
    image.manufacturer = first.manufacturer;
    image.softwareVersion = first.softwareVersion;
    image.imageType = first.imageType;
    image.patientName = first.patientName;
    image.rows = first.rows;
    image.columns = first.columns;
    image.bitsStored = first.bitsAllocated;
    image.highBit = first.bitsAllocated - 1;
    image.pixelSpacing = first.pixelSpacing;
    image.sliceThickness = first.sliceThickness;
    image.repetitionTime = "4000";
    std::copy(first.orientation, first.orientation + 6, image.sharedOrientation.begin());
    // Each pair names an indexing attribute and the sequence that holds it: stack ID, then
    // in-stack position, both in the frame content sequence. dimensionValues of each frame must
    // follow this order.
    image.dimensions = {{0x00209056, 0x00209111}, {0x00209057, 0x00209111}};
    for (int s = 0; s < sizes.smallSlicesPerSeries; ++s) {
      testdicom::MrImage slice = SmallSlice(series, s, sizes);
      testdicom::MrFrame frame;
      std::copy(slice.position, slice.position + 3, frame.position.begin());
      frame.stackId = "1";
      frame.inStackPosition = s + 1;
      frame.temporalIndex = 1;
      // Indices count from 1, so frame s = 4 gets {1, 5}: the only stack, fifth position.
      frame.dimensionValues = {1, static_cast<uint32_t>(s + 1)};
      frame.echoTime = 90;
      frame.frameType = "ORIGINAL\\PRIMARY\\OTHER\\NONE";
      frame.rescaleSlope = "1";
      frame.rescaleIntercept = "0";
      // slice is not used again, so its pixel buffer is moved instead of copied; position was
      // copied out before.
      frame.pixels = std::move(slice.pixels);
      image.frames.push_back(std::move(frame));
    }
    DataSet data = testdicom::MakeEnhancedMrImage(image);
    // The scanner's elements of the slices set, less those an enhanced file keeps per frame
    // or in its functional groups.
    AddScannerElements(data, "fse-xl", 4000, 90, 0, "t2_tse_tra");
    data.Remove(0x0008, 0x0032).Remove(0x0018, 0x0080).Remove(0x0018, 0x0081).Remove(0x0018, 0x0083);
    testdicom::FileOptions options;
    // The file meta information has to name the same storage class as the data set, which is
    // enhanced MR here and not the class of the single-frame files.
    options.mediaStorageSopClass = testdicom::kEnhancedMrStorageUid;
    testdicom::WriteFile(FilePath(dir, series + 1), data, options);
  }
}

}  // namespace bench
