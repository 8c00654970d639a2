// UIH mosaics: a VFRAME file holds its slices as tiles of the acquisition matrix, each placed
// by its own item of (0065,1051), with the diffusion weighting in (0065,1009) and (0065,1037).
#include <gtest/gtest.h>
#include <nifti1_io.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testdicom;
using testsupport::TempDir;

namespace {

// Tiles of 2 rows x 3 columns (the frequency lines along the rows), three of them in a
// mosaic of 2 x 2 tiles; tile k lies at z = 40 - 5k, so the tiles run against the normal.
// Every value of tile k is 100 (k + 1) plus its place in the tile.
std::string WriteUihMosaic(const fs::path& dir, int instance, double bValue, const std::vector<double>& direction) {
  const int tileRows = 2, tileColumns = 3, tiles = 3;
  MrImage image;
  image.manufacturer = "UIH";
  image.softwareVersion = "R002";
  image.imageType = "ORIGINAL\\PRIMARY\\M\\VFRAME";
  image.instance = instance;
  image.rows = 2 * tileRows;
  image.columns = 2 * tileColumns;
  image.pixelSpacing = "2\\2";
  image.pixels.assign(size_t(image.rows) * image.columns, 0);
  for (int k = 0; k < tiles; ++k) {
    for (int r = 0; r < tileRows; ++r) {
      for (int c = 0; c < tileColumns; ++c) {
        const size_t at = size_t((k / 2) * tileRows + r) * image.columns + size_t((k % 2) * tileColumns + c);
        image.pixels[at] = uint16_t(100 * (k + 1) + r * tileColumns + c);
      }
    }
  }
  DataSet data = MakeMrImage(image);
  data.Remove(0x0020, 0x0012);  // UIH files number volumes by instance only
  data.Remove(0x0020, 0x0032);  // and place only the tiles
  data.Text(0x0018, 0x0088, "DS", "5");
  data.U16(0x0018, 0x1310, {3, 0, 0, 2});
  data.Text(0x0018, 0x1312, "CS", "COL");
  data.Text(0x0065, 0x0010, "LO", "Image Private Header");
  data.F64(0x0065, 0x1009, {bValue});
  data.F64(0x0065, 0x1037, direction);
  data.Text(0x0065, 0x1050, "DS", "3");
  std::vector<DataSet> items;
  for (int k = 0; k < tiles; ++k) {
    DataSet item;
    item.Text(0x0020, 0x0032, "DS", "10\\20\\" + std::to_string(40 - 5 * k));
    items.push_back(item);
  }
  data.Sequence(0x0065, 0x1051, items);
  const std::string path = (dir / ("uih" + std::to_string(instance) + ".dcm")).string();
  WriteFile(path, data);
  return path;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two diffusion volumes of a writer-made UIH mosaic: their tiles become slices in the order
// of their positions, placed where (0065,1051) puts them, with a bval and bvec.
TEST(UihMosaic, TilesBecomeSlicesPlacedByTheirOwnPositions) {
  TempDir in;
  WriteUihMosaic(in.Path(), 1, 0, {0, 0, 0});
  WriteUihMosaic(in.Path(), 2, 1000, {0, 1, 0});
  zel::Converter converter{"nifti"};
  for (const auto& entry : fs::directory_iterator(in.Path())) ASSERT_TRUE(converter.AddFile(entry.path().c_str(), false));
  TempDir out;
  const std::string dir = (out.Path() / "out").string() + "/";
  const std::string uid = converter.GetSeriesList().at(0);
  ASSERT_EQ(testsupport::ConvertSeries(converter, {uid, dir}), 1);
  std::string nii, bval, bvec;
  for (const zel::OutputFile& file : converter.GetOutputFiles(uid)) {
    const std::string name = dir + file.GetFileName();
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".nii") nii = name;
    if (ext == ".bval") bval = name;
    if (ext == ".bvec") bvec = name;
  }
  ASSERT_FALSE(nii.empty());
  nifti_image* image = nifti_image_read(nii.c_str(), 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->nx, 3);
  EXPECT_EQ(image->ny, 2);
  EXPECT_EQ(image->nz, 3);
  EXPECT_EQ(image->nt, 2);
  // The lowest tile (the last, at z = 30) is written first; RAS x and y are LPS negated.
  EXPECT_NEAR(image->sto_xyz.m[0][3], -10, 1e-4);
  EXPECT_NEAR(image->sto_xyz.m[1][3], -20, 1e-4);
  EXPECT_NEAR(image->sto_xyz.m[2][3], 30, 1e-4);
  EXPECT_NEAR(image->sto_xyz.m[2][2], 5, 1e-4);
  if (image->datatype == DT_UINT16 || image->datatype == DT_INT16) {
    const auto* voxels = static_cast<const uint16_t*>(image->data);
    for (int z = 0; z < 3; ++z) {
      for (int v = 0; v < 6; ++v) EXPECT_EQ(voxels[z * 6 + v] / 100, 3 - z) << "slice " << z;
    }
  } else {
    ADD_FAILURE() << "datatype " << image->datatype;
  }
  nifti_image_free(image);
  ASSERT_FALSE(bval.empty());
  ASSERT_FALSE(bvec.empty());
  std::istringstream values(ReadText(bval));
  double b0 = -1, b1 = -1;
  values >> b0 >> b1;
  EXPECT_EQ(b0, 0);
  EXPECT_EQ(b1, 1000);
}

// The direction of a real UIH file is given in its image's axes: turned by its orientation,
// which leans some 1.7 degrees from the axial plane, into patient coordinates.
TEST(UihMosaic, RealDirectionIsTurnedFromTheImageAxes) {
  const fs::path file = testsupport::PeerSuite("dcm_qa_uih") / "In" /
                        "DTI_134434" / "dti_tra_dir16_PA_SaveBySlc__135612" / "00000002.dcm";
  if (!fs::is_regular_file(file)) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  zel::DicomFile dicom(file.string());
  const zel::HeaderRecord record = zel::ReadHeaderRecord(dicom);
  ASSERT_TRUE(record.diffusion.hasBValue);
  EXPECT_NEAR(record.diffusion.bValue, 929.75, 0.01);
  ASSERT_TRUE(record.diffusion.hasDirection);
  // The direction the reference converter's table gives, in LPS.
  const double expected[3] = {0.584, -0.2246, -0.780};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(record.diffusion.direction[k], expected[k], 2e-3) << k;
  EXPECT_EQ(record.tilePositions.size(), 20u);
}

// The real series: 17 volumes of 20 slices of 64 x 64, with a b-value for every volume.
TEST(UihMosaic, RealSeriesIsUnpacked) {
  const fs::path suite = testsupport::PeerSuite("dcm_qa_uih");
  const fs::path in = suite / "In" / "DTI_134434" / "dti_tra_dir16_PA_SaveBySlc__135612";
  if (!fs::is_directory(in)) GTEST_SKIP() << "no ../shared/peer-suites beside the project";
  zel::Converter converter{"nifti"};
  for (const auto& entry : fs::directory_iterator(in)) ASSERT_TRUE(converter.AddFile(entry.path().c_str(), false));
  TempDir out;
  const std::string dir = (out.Path() / "out").string() + "/";
  const std::string uid = converter.GetSeriesList().at(0);
  ASSERT_EQ(testsupport::ConvertSeries(converter, {uid, dir}), 1);
  std::string nii, bval;
  for (const zel::OutputFile& file : converter.GetOutputFiles(uid)) {
    const std::string ext = fs::path(file.GetFileName()).extension().string();
    if (ext == ".nii") nii = dir + file.GetFileName();
    if (ext == ".bval") bval = dir + file.GetFileName();
  }
  nifti_image* image = nifti_image_read(nii.c_str(), 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->nx, 64);
  EXPECT_EQ(image->ny, 64);
  EXPECT_EQ(image->nz, 20);
  EXPECT_EQ(image->nt, 17);
  EXPECT_NEAR(image->dz, 4.2, 1e-3);
  nifti_image_free(image);
  ASSERT_FALSE(bval.empty());
  std::istringstream written(ReadText(bval));
  std::istringstream reference(ReadText((suite / "Ref" / "dti_tra_dir16_PA_6_134431.bval").string()));
  double a = 0, b = 0;
  int count = 0;
  while (reference >> b) {
    ASSERT_TRUE(written >> a);
    EXPECT_NEAR(a, b, std::max(0.5, b * 0.01)) << count;
    ++count;
  }
  EXPECT_EQ(count, 17);
}

}  // namespace
