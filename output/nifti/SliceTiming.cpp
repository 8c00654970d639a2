#include "output/nifti/SliceTiming.h"

#include <nifti1.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "dicom/HeaderRecord.h"
#include "output/nifti/NiftiVolumes.h"
#include "series/MosaicHandler.h"

namespace zel {
namespace {

// The tiles' times (s) of a mosaic, put in the order of their positions: those the file of
// `volume` gives where its CSA facts are kept, else the series' first file's.
std::vector<double> MosaicTimes(MosaicHandler& handler, const NiftiVolume& volume) {
  std::vector<double> times;
  const SeriesFiles& files = handler.GetSeriesFiles();
  const HeaderRecord* own = volume.firstPath ? &files.RecordOf(*volume.firstPath) : nullptr;
  const HeaderRecord* record = own && own->Csa() ? own : files.GetFirstRecord();
  const HeaderTexts* csa = record ? record->Csa() : nullptr;
  const std::vector<float> positions = handler.GetSlicePositions();
  const size_t tiles = static_cast<size_t>(volume.slices);
  if (!csa || csa->tileTimes.size() < tiles || positions.size() < tiles) return times;
  std::vector<size_t> order(tiles);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
  for (size_t tile : order) times.push_back(csa->tileTimes[tile] / 1000);
  return times;
}

bool AllEqual(const std::vector<double>& times) {
  return std::all_of(times.begin(), times.end(), [&](double t) { return t == times.front(); });
}

// `times` from their smallest, to the microsecond, as the files give times: seconds of the
// day leave no noise behind.
std::vector<double> FromFirst(std::vector<double> times) {
  if (times.empty()) return times;
  const double first = *std::min_element(times.begin(), times.end());
  for (double& time : times) time = std::round((time - first) * 1e6) / 1e6;
  return times;
}

// Acquisition times tell the slices apart when each slice has its own, or when they are
// given finer than the whole second: GE writes whole seconds, a time that many slices share.
bool Resolve(const std::vector<double>& relative) {
  std::vector<double> sorted = relative;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return true;
  return std::any_of(relative.begin(), relative.end(), [](double t) { return t != std::floor(t); });
}

bool IsGe(SeriesHandler& handler) {
  std::string manufacturer;
  return handler.GetSeriesFiles().Find("MANUFACTURER", manufacturer) && manufacturer.rfind("GE", 0) == 0;
}

// One volume's slice times as its files give them: a mosaic's as the CSA says (from the start
// of the volume), the others from their first slice; empty when the files give none.
std::vector<double> VolumeTimes(SeriesHandler& handler, const NiftiVolume& volume, bool ge) {
  if (handler.IsMosaic()) return MosaicTimes(static_cast<MosaicHandler&>(handler), volume);
  if (ge && !volume.triggerTimes.empty() && !AllEqual(volume.triggerTimes)) {
    std::vector<double> times = FromFirst(volume.triggerTimes);
    for (double& time : times) time /= 1000;
    return times;
  }
  const bool timerSet = std::none_of(volume.timerTimes.begin(), volume.timerTimes.end(), [](double t) { return t == 0; });
  if (ge && !volume.timerTimes.empty() && timerSet) return FromFirst(volume.timerTimes);
  std::vector<double> times = FromFirst(volume.acquisitionTimes);
  return Resolve(times) ? times : std::vector<double>();
}

// The first time of `times` outside [0, repetitionTime); none (NaN) when all lie inside.
double OutOfRun(const std::vector<double>& times, double repetitionTime) {
  for (double time : times) {
    if (!std::isfinite(time) || time < 0 || (repetitionTime > 0 && time >= repetitionTime)) return time;
  }
  return std::nan("");
}

std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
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

SliceTimes FindSliceTimes(SeriesHandler& handler, const std::vector<NiftiVolume>& volumes, size_t first,
                          double repetitionTime) {
  SliceTimes found;
  const bool ge = !handler.IsMosaic() && IsGe(handler);
  std::vector<double> times = VolumeTimes(handler, volumes[first], ge);
  // GE sets the RTIA timer in some slices of the first volume only: the next volume's then.
  if (times.empty() && ge && first + 1 < volumes.size() && volumes[first + 1].slices == volumes[first].slices)
    times = VolumeTimes(handler, volumes[first + 1], ge);
  const double outside = OutOfRun(times, repetitionTime);
  if (!times.empty() && !std::isnan(outside)) {
    std::string why = "the slice times of volume " + std::to_string(first + 1) + " are not used (" + Seconds(outside) +
                      " s is not within the repetition time of " + Seconds(repetitionTime) + " s)";
    times.clear();
    if (first + 1 < volumes.size() && volumes[first + 1].slices == volumes[first].slices) {
      std::vector<double> next = VolumeTimes(handler, volumes[first + 1], ge);
      if (!next.empty() && std::isnan(OutOfRun(next, repetitionTime))) times = next;
    }
    found.notUsed = why + (times.empty() ? "; none are written"
                                         : "; those of volume " + std::to_string(first + 2) + " are used");
  }
  if (times.empty() || AllEqual(times)) return found;
  found.times = FromFirst(times);
  return found;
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
