// The facts of a syngo mosaic's protocol text (the CSA series header's "MrProtocol", or
// "MrPhoenixProtocol" where later releases leave that empty) that the mosaic handler uses.
#pragma once

#include <string>

namespace zel {

struct SyngoProtocol {
  bool found = false;
  // The slice order after "sSliceArray.ucMode": "ascending", "descending", "interleaved",
  // the token as it stands, or "not found".
  std::string sliceMode = "not found";
  // "sSliceArray.ucImageNumbTra" is present: the tiles are stored in reversed order.
  bool reversedTiles = false;
  // The simultaneous-multislice factor: "sWipMemBlock.alFree[13]" of the CMRR multiband
  // sequences ("tSequenceFileName" holding "cmrr_mbep2d"), else
  // "sSliceAcceleration.lMultiBandFactor"; 0 when the protocol gives none.
  int multibandFactor = 0;
};

// `seriesHeader` is the raw CSA series header (nullptr when the file has none), `version`
// the file's SOFTWARE_VERSION; syngo MR 2004A ("4VA") keeps "MrProtocol" only.
SyngoProtocol ReadSyngoProtocol(const std::string* seriesHeader, const std::string& version);

}  // namespace zel
