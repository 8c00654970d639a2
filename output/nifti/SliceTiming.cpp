#include "output/nifti/SliceTiming.h"

#include <nifti1.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dicom/HeaderRecord.h"
#include "output/nifti/NiftiVolumes.h"
#include "series/MosaicHandler.h"

namespace zel {
namespace {

// The tiles' times (s) of a mosaic, put in the order of their positions: those the series'
// first file gives, which every file of a run shares.
std::vector<double> MosaicTimes(MosaicHandler& handler, const NiftiVolume& volume) {
  std::vector<double> times;
  const HeaderRecord* first = handler.GetSeriesFiles().GetFirstRecord();
  const HeaderTexts* csa = first ? first->Csa() : nullptr;
  const std::vector<float> positions = handler.GetSlicePositions();
  const size_t tiles = static_cast<size_t>(volume.slices);
  if (!csa || csa->tileTimes.size() < tiles || positions.size() < tiles) return times;
  std::vector<size_t> order(tiles);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
  for (size_t tile : order) times.push_back(csa->tileTimes[tile] / 1000);
  return times;
}

// NIfTI's orders: the slice acquired at each turn.
std::vector<size_t> Order(int code, size_t n) {
  std::vector<size_t> order;
  const auto up = [&](size_t from) {
    for (size_t k = from; k < n; k += 2) order.push_back(k);
  };
  const auto down = [&](size_t from) {
    for (size_t k = from; k < n; k += 2) order.push_back(n - 1 - k);
  };
  switch (code) {
    case NIFTI_SLICE_SEQ_INC: for (size_t k = 0; k < n; ++k) order.push_back(k); break;
    case NIFTI_SLICE_SEQ_DEC: for (size_t k = 0; k < n; ++k) order.push_back(n - 1 - k); break;
    case NIFTI_SLICE_ALT_INC: up(0), up(1); break;
    case NIFTI_SLICE_ALT_DEC: down(0), down(1); break;
    case NIFTI_SLICE_ALT_INC2: up(1), up(0); break;
    case NIFTI_SLICE_ALT_DEC2: down(1), down(0); break;
  }
  return order;
}

}  // namespace

std::vector<double> SliceTimes(SeriesHandler& handler, const NiftiVolume& volume) {
  std::vector<double> times;
  if (handler.IsMosaic()) {
    times = MosaicTimes(static_cast<MosaicHandler&>(handler), volume);
  } else {
    times = volume.acquisitionTimes;
  }
  if (times.empty() || std::all_of(times.begin(), times.end(), [&](double t) { return t == times.front(); }))
    return {};
  // To the microsecond, as the files give times: seconds of the day leave no noise behind.
  const double first = *std::min_element(times.begin(), times.end());
  for (double& time : times) time = std::round((time - first) * 1e6) / 1e6;
  return times;
}

NiftiSliceTiming NameSliceOrder(const std::vector<double>& times) {
  NiftiSliceTiming timing;
  const size_t n = times.size();
  if (n < 2) return timing;
  std::vector<size_t> acquired(n);
  std::iota(acquired.begin(), acquired.end(), 0);
  std::stable_sort(acquired.begin(), acquired.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });
  for (size_t turn = 1; turn < n; ++turn) {
    if (times[acquired[turn]] == times[acquired[turn - 1]]) return timing;  // slices at one time
  }
  // NIfTI's orders take one slice duration between turns: steps that are not even have no name.
  const double step = (times[acquired.back()] - times[acquired.front()]) / static_cast<double>(n - 1);
  for (size_t turn = 1; turn < n; ++turn) {
    const double gap = times[acquired[turn]] - times[acquired[turn - 1]];
    if (std::fabs(gap - step) > std::max(0.001, 0.1 * step)) return timing;
  }
  for (int code : {NIFTI_SLICE_SEQ_INC, NIFTI_SLICE_SEQ_DEC, NIFTI_SLICE_ALT_INC, NIFTI_SLICE_ALT_DEC,
                   NIFTI_SLICE_ALT_INC2, NIFTI_SLICE_ALT_DEC2}) {
    if (Order(code, n) != acquired) continue;
    timing.code = code;
    timing.start = 0;
    timing.end = static_cast<int>(n - 1);
    timing.duration = step;
    return timing;
  }
  return timing;
}

}  // namespace zel
