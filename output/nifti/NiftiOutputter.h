// The NIfTI-1 writer: the volumes of a series as single-file ".nii" images (".nii.gz" with
// gzip). Volumes of one shape, echo, type and placement go into one 4-D image; with
// splitVolumes every volume is a 3-D image of its own, named as the SPM Analyze writer names
// its volumes. The voxels stand as the DICOM stores them, placed by the sform and qform.
#pragma once

#include <string>
#include <vector>

#include "output/nifti/NiftiOptions.h"
#include "output/Outputter.h"

namespace zel {
struct NiftiVolume;
class SeriesHandler;
class SeriesWriter;
}  // namespace zel

namespace zel {

class NiftiOutputter : public Outputter {
 public:
  explicit NiftiOutputter(const NiftiOptions& options);
  ~NiftiOutputter() override;

  std::vector<OutputFile> ListFiles(SeriesHandler& handler, const std::string& name,
                                    const VolumeSuffixes& suffixes) const override;
  int ConvertSeries(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, const std::string& dir,
                    SeriesRun& series) const override;

  // One image file of a series: the suffix its files take after the output name, and its
  // volumes in the order they are written. Whatever is written beside an image (sidecars)
  // takes the same name.
  struct Image {
    std::string suffix;
    std::vector<VolumeId> volumes;
  };
  std::vector<Image> PlanImages(SeriesHandler& handler, const VolumeSuffixes& suffixes) const;
  // "nii", or "nii.gz" with gzip.
  std::string ImageExtension() const;

 private:
  template <typename T>
  void WriteImages(const std::string& uid, SeriesHandler& handler, const OutputPlan& plan, const std::string& dir,
                   SeriesRun& series) const;
  // Whether the series holds diffusion-weighted volumes and the tables are wanted.
  bool WritesDiffusionTables(SeriesHandler& handler) const;
  // The sidecar and, for a diffusion series (WritesDiffusionTables), the .bval and .bvec
  // beside the image at `base` (its path without extension).
  void WriteCompanions(SeriesHandler& handler, const Image& image, const NiftiVolume& front,
                       const std::vector<double>& sliceTimes, bool diffusion, const std::string& base,
                       SeriesWriter& writer) const;

  const NiftiOptions options;
};

}  // namespace zel
