/*
 * Fits an extent into the cube's side by doubling the step, and allocates only the cubes asked
 * for.
 */
#include "output/bv/VmrCube.h"

namespace zel {

CubeAxis::CubeAxis(int extent) {
  long long cells = VmrCube::kSide;
  while (extent > cells * step) step *= 2;
  // An extent of 300 takes step 2, misses 212 of 512 and leaves 106 cells free.
  long long missing = cells * step - extent;
  free = missing > 0 ? static_cast<int>((missing + step - 1) / step) : 0;
}

VmrCube::VmrCube(bool withVmr, bool withV16)
    : vmr(withVmr ? kCells : 0, 0), v16(withV16 ? kCells : 0, 0) {}

}  // namespace zel
