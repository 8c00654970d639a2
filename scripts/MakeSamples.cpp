// Writes the sample series bundled in samples/: a head phantom scanned three ways.
//   tessary-make-samples DIR
// Everything is integer arithmetic, so the files are the same byte for byte on every
// build. Regenerate the bundled copy with scripts/make-samples.
#include "support/DicomWriter.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdicom::CsaHeader;
using testdicom::DataSet;
using testdicom::MrImage;

const std::string kRoot = "2.25.297716473906187302473549856108651734";
// The three series share this study; BaseImage appends the series number to form the series UID,
// for example kStudyUid + ".2". Fixed UIDs keep regenerated files identical.
const std::string kStudyUid = kRoot + ".1";

// Tissue of the phantom, looked up by the position of a voxel centre in tenths of a millimetre.
enum class Tissue { Air, Scalp, Skull, Csf, Grey, White, Ventricle };

// Whether (x, y, z) lies inside the ellipsoid with the given centre and semi-axes, the axes
// scaled by percent/100.
bool Inside(int64_t x, int64_t y, int64_t z, int64_t cx, int64_t cy, int64_t cz, int64_t a, int64_t b,
            int64_t c, int64_t percent) {
  x -= cx;
  y -= cy;
  z -= cz;
  a = a * percent / 100;
  b = b * percent / 100;
  c = c * percent / 100;
  // With a = 0 the test below would shrink to x²b²c² <= 0 and hold for the whole plane x = 0.
  if (a == 0 || b == 0 || c == 0) return false;
  // x²/a² + y²/b² + z²/c² <= 1 without division; with every length below 1300 tenths of a
  // millimetre each term stays below 2^62.
  return x * x * b * b * c * c + y * y * a * a * c * c + z * z * a * a * b * b <= a * a * b * b * c * c;
}

// Peels the head from outside in: the first ellipsoid a point falls outside of names its tissue,
// so the tests must run from large to small. On the x axis the shells end at 700, 672, 637 and
// 616, so x = 690 is scalp, 650 skull, 620 CSF and 550 grey matter.
Tissue TissueAt(int64_t x, int64_t y, int64_t z) {
  const int64_t a = 700, b = 900, c = 800, cz = 0;
  if (!Inside(x, y, z, 0, 0, cz, a, b, c, 100)) return Tissue::Air;
  if (!Inside(x, y, z, 0, 0, cz, a, b, c, 96)) return Tissue::Scalp;
  if (!Inside(x, y, z, 0, 0, cz, a, b, c, 91)) return Tissue::Skull;
  if (!Inside(x, y, z, 0, 0, cz, a, b, c, 88)) return Tissue::Csf;
  // Both ventricles lie wholly inside the 70 % ellipsoid, so this test has to come before the one
  // for white matter.
  if (Inside(x, y, z, -120, 50, 100, 60, 220, 120, 100) || Inside(x, y, z, 120, 50, 100, 60, 220, 120, 100))
    return Tissue::Ventricle;
  if (Inside(x, y, z, 0, 0, cz, a, b, c, 70)) return Tissue::White;
  return Tissue::Grey;
}

// Pixel value per tissue for one kind of image. The constants below fill the fields by position,
// so reordering the fields changes the images. Air has no field because it is 0 throughout, and
// ventricles take the csf value.
struct Contrast {
  int scalp, skull, csf, grey, white;
};

const Contrast kT1 = {1500, 150, 300, 1100, 1600};
const Contrast kPd = {1300, 200, 1500, 1400, 1250};
const Contrast kT2 = {700, 100, 2400, 1300, 900};
const Contrast kBold = {900, 100, 1800, 1300, 1000};

int Intensity(Tissue tissue, const Contrast& contrast) {
  switch (tissue) {
    case Tissue::Air: return 0;
    case Tissue::Scalp: return contrast.scalp;
    case Tissue::Skull: return contrast.skull;
    case Tissue::Csf:
    case Tissue::Ventricle: return contrast.csf;
    case Tissue::Grey: return contrast.grey;
    case Tissue::White: return contrast.white;
  }
  return 0;
}

// Deterministic noise in [-amplitude, amplitude].
int Noise(uint32_t a, uint32_t b, uint32_t c, int amplitude) {
  uint32_t h = a * 73856093u ^ b * 19349663u ^ c * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // For an amplitude of 20, h % 41 gives 0 to 40, shifted to -20 to 20.
  return static_cast<int>(h % uint32_t(2 * amplitude + 1)) - amplitude;
}

uint16_t Clamp(int value) { return static_cast<uint16_t>(value < 0 ? 0 : value > 4095 ? 4095 : value); }

// One slice through the phantom. Positions are in tenths of a millimetre: `origin` is the
// centre of the first pixel, `rowStep` the step along a row, `columnStep` down a column.
std::vector<uint16_t> Slice(int rows, int columns, const int64_t origin[3], const int64_t rowStep[3],
                            const int64_t columnStep[3], const Contrast& contrast, uint32_t seed,
                            int activation = 0) {
  std::vector<uint16_t> pixels(size_t(rows) * columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      int64_t p[3];
      // c counts along the row and r down the column. In the first sagittal slice, r = 2 and c = 3
      // give (-885, -1185 + 90, 1185 - 60) = (-885, -1095, 1125).
      for (int k = 0; k < 3; ++k) p[k] = origin[k] + c * rowStep[k] + r * columnStep[k];
      Tissue tissue = TissueAt(p[0], p[1], p[2]);
      int value = Intensity(tissue, contrast);
      // Only grey matter within 20 mm of (-40, -10, 30) mm brightens: with kBold and an activation
      // of 60, 1300 becomes 1360 before noise.
      if (activation && tissue == Tissue::Grey && Inside(p[0], p[1], p[2], -400, -100, 300, 200, 200, 200, 100))
        value += activation;
      if (tissue != Tissue::Air) value += Noise(seed, uint32_t(r), uint32_t(c), 20);
      pixels[size_t(r) * columns + c] = Clamp(value);
    }
  }
  return pixels;
}

// Fills what the three series have in common; the caller adds geometry and pixels. The series
// number also makes the series UID, so each series needs its own or a reader would merge them.
MrImage BaseImage(int seriesNumber, const std::string& description, int instance) {
  MrImage m;
  m.studyUid = kStudyUid;
  m.seriesUid = kStudyUid + "." + std::to_string(seriesNumber);
  m.instance = instance;
  m.patientName = "PHANTOM^SAMPLE";
  m.studyId = "1";
  m.seriesNumber = seriesNumber;
  m.seriesDescription = description;
  m.manufacturer = "SIEMENS";
  m.softwareVersion = "syngo MR 2004A 4VA25A";
  return m;
}

// Elements a scanner adds that the reader shows in the information text.
void AddScanDetails(DataSet& d, const std::string& tr, const std::string& te, const std::string& flip,
                    const std::string& spacing) {
  // Date and time are constants, since the clock would make the files differ from run to run. The
  // spacing is the distance between slice centres, which may exceed the slice thickness.
  d.Text(0x0008, 0x0021, "DA", "20260101")
      .Text(0x0008, 0x0031, "TM", "120000")
      .Text(0x0008, 0x1030, "LO", "Tessary samples")
      .Text(0x0008, 0x1090, "LO", "Phantom")
      .Text(0x0010, 0x0020, "LO", "SAMPLE01")
      .Text(0x0018, 0x0080, "DS", tr)
      .Text(0x0018, 0x0081, "DS", te)
      .Text(0x0018, 0x0083, "DS", "1")
      .Text(0x0018, 0x0088, "DS", spacing)
      .Text(0x0018, 0x1314, "DS", flip);
}

// Zero padding makes the names sort in instance order (7 gives IM_0007.dcm); an instance used
// twice in a folder would name the same file.
void Write(const std::filesystem::path& dir, int instance, const DataSet& d) {
  char name[32];
  std::snprintf(name, sizeof name, "IM_%04d.dcm", instance);
  testdicom::WriteFile((dir / name).string(), d);
}

// A sagittal T1 volume: 60 slices of 80 × 80, 3 mm voxels.
void WriteAnatomical(const std::filesystem::path& dir) {
  const int rows = 80, columns = 80, slices = 60;
  for (int s = 0; s < slices; ++s) {
    int instance = s + 1;
    // Slice centres run from -885 to -885 + 30 * 59 = 885, symmetric about the phantom's centre,
    // as are the 80 pixels from -1185 to 1185.
    int64_t origin[3] = {-885 + 30 * s, -1185, 1185};
    // These steps in tenths of a millimetre and the header's orientation and spacing below
    // describe the same geometry; change them together.
    const int64_t rowStep[3] = {0, 30, 0}, columnStep[3] = {0, 0, -30};
    MrImage m = BaseImage(2, "T1 3D sagittal", instance);
    m.rows = rows;
    m.columns = columns;
    m.pixelSpacing = "3\\3";
    m.sliceThickness = "3";
    m.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\NORM";
    m.position[0] = double(origin[0]) / 10;
    m.position[1] = double(origin[1]) / 10;
    m.position[2] = double(origin[2]) / 10;
    m.orientation[0] = 0; m.orientation[1] = 1; m.orientation[2] = 0;
    m.orientation[3] = 0; m.orientation[4] = 0; m.orientation[5] = -1;
    m.pixels = Slice(rows, columns, origin, rowStep, columnStep, kT1, uint32_t(instance));
    DataSet d = testdicom::MakeMrImage(m);
    AddScanDetails(d, "1900", "2.52", "9", "3");
    d.Text(0x0018, 0x0023, "CS", "3D").Text(0x0018, 0x0024, "SH", "*tfl3d1_ns");
    Write(dir, instance, d);
  }
}

// An axial dual-echo series: 16 slices of 96 × 96, echoes 1 and 2 as two volumes.
void WriteDualEcho(const std::filesystem::path& dir) {
  const int rows = 96, columns = 96, slices = 16;
  for (int echo = 1; echo <= 2; ++echo) {
    for (int s = 0; s < slices; ++s) {
      // Echo 2 continues the count at 17, so its files do not overwrite those of echo 1.
      int instance = (echo - 1) * slices + s + 1;
      // The centred value is -1187.5, which whole tenths cannot hold; the header states -118.75
      // mm. Slices lie 6 mm apart but are 5 mm thick, leaving a gap of 1 mm.
      int64_t origin[3] = {-1187, -1187, -450 + 60 * s};
      const int64_t rowStep[3] = {25, 0, 0}, columnStep[3] = {0, 25, 0};
      MrImage m = BaseImage(3, "PD-T2 dual echo axial", instance);
      m.rows = rows;
      m.columns = columns;
      m.pixelSpacing = "2.5\\2.5";
      m.sliceThickness = "5";
      m.echo = echo;
      m.position[0] = -118.75;
      m.position[1] = -118.75;
      m.position[2] = double(origin[2]) / 10;
      m.pixels = Slice(rows, columns, origin, rowStep, columnStep, echo == 1 ? kPd : kT2, uint32_t(instance));
      DataSet d = testdicom::MakeMrImage(m);
      AddScanDetails(d, "3000", echo == 1 ? "12" : "96", "150", "6");
      d.Text(0x0018, 0x0023, "CS", "2D").Text(0x0018, 0x0024, "SH", "*tse2d2_5");
      Write(dir, instance, d);
    }
  }
}

// Has to agree with WriteMosaicRun: 16 slices, a field of view of 32 * 7.5 = 240 mm, TR and TE in
// microseconds (2000000 for 2000 ms), and 19 repetitions after the first volume for 20 in all.
std::string Protocol() {
  return "### ASCCONV BEGIN ###\n"
         "sSliceArray.asSlice[0].dThickness\t = 5\n"
         "sSliceArray.asSlice[0].dPhaseFOV\t = 240\n"
         "sSliceArray.asSlice[0].dReadoutFOV\t = 240\n"
         "sSliceArray.lSize\t = 16\n"
         "sSliceArray.ucMode\t = 0x4\n"
         "alTR[0]\t = 2000000\n"
         "alTE[0]\t = 30000\n"
         "lRepetitions\t = 19\n"
         "### ASCCONV END ###";
}

// A functional run as syngo writes it: 20 volumes, each one mosaic of 16 axial slices of
// 32 × 32 in a 4 × 4 grid, with the Siemens CSA headers; a block of activation in the
// left hemisphere during volumes 5–8 and 13–16.
void WriteMosaicRun(const std::filesystem::path& dir) {
  const int tile = 32, grid = 4, slices = 16, volumes = 20;
  std::string seriesHeader = CsaHeader()
                                 .Add("UsedPatientWeight", {"70"})
                                 .Add("MrProtocolVersion", {"21110005"})
                                 .Add("MrProtocol", {Protocol()}, 0, "ST")
                                 .Encode();
  for (int v = 0; v < volumes; ++v) {
    int instance = v + 1;
    // v / 4 numbers blocks of four volumes and the odd blocks are active: v = 4 to 7 gives 1,
    // while v = 8 to 11 gives 2 and is at rest.
    bool on = (v / 4) % 2 == 1;
    std::vector<std::vector<uint16_t>> tiles;
    for (int s = 0; s < slices; ++s) {
      int64_t origin[3] = {-1163, -1163, -450 + 60 * s};
      const int64_t rowStep[3] = {75, 0, 0}, columnStep[3] = {0, 75, 0};
      // With fewer than 64 slices per volume no two slices of the run share a seed: volume 1 uses
      // 64 to 79, volume 2 starts at 128.
      tiles.push_back(Slice(tile, tile, origin, rowStep, columnStep, kBold, uint32_t(instance * 64 + s), on ? 60 : 0));
    }
    MrImage m = BaseImage(4, "BOLD EPI mosaic", instance);
    m.rows = tile * grid;
    m.columns = tile * grid;
    m.acquisition = instance;
    m.pixelSpacing = "7.5\\7.5";
    m.sliceThickness = "5";
    m.imageType = "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC";
    m.position[0] = -116.3;
    m.position[1] = -116.3;
    m.position[2] = -45;
    m.pixels = testdicom::MakeMosaic(tiles, tile, tile, grid);
    DataSet d = testdicom::MakeMrImage(m);
    AddScanDetails(d, "2000", "30", "90", "6");
    d.Text(0x0018, 0x0023, "CS", "2D").Text(0x0018, 0x0024, "SH", "*epfid2d1_32");
    std::string imageHeader = CsaHeader()
                                  .Add("EchoLinePosition", {"16"})
                                  .Add("NumberOfImagesInMosaic", {"16"}, 5, "US")
                                  .Add("SliceMeasurementDuration", {"125.00000000"}, 0, "DS")
                                  .Add("AcquisitionMatrixText", {"32p*32"}, 0, "SH")
                                  .Add("ImaCoilString", {"C:HEA;HEP"}, 0, "LO")
                                  .Add("B_value", {}, 0, "IS")
                                  .Encode();
    testdicom::AddCsaHeaders(d, imageHeader, seriesHeader);
    Write(dir, instance, d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path root = argv[1];
  const std::pair<const char*, void (*)(const std::filesystem::path&)> series[] = {
      {"t1-sagittal", WriteAnatomical}, {"pd-t2-axial", WriteDualEcho}, {"bold-mosaic", WriteMosaicRun}};
  try {
    for (const auto& [name, write] : series) {
      std::filesystem::path dir = root / name;
      // Clears the whole subfolder first, so that files of an earlier run do not mix with the new
      // ones; other entries of DIR are left alone.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      write(dir);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
