// The options of the BrainVoyager format, from which its writer is made.
#pragma once

namespace zel {

struct BvOptions {
  // "Skip volumes:": leading volumes of a functional series that are not written.
  int skipVolumes = 0;
  // "Save .v16 file": also write the stored values of an anatomical series.
  bool saveV16 = false;
};

}  // namespace zel
