// Reads a series by its read plan: the one place that decides on which thread each image of
// a series is read, and in what order the volumes are handed on.
// - The series' readers (SeriesRun::Readers: none outside a run) read ahead of the calling
//   thread, and the calling thread takes the volumes one by one in plan order (MakeInOrder).
// - A plan of more volumes than readers, or one whose images are not each a slice of their
//   own (a mosaic's, cut into tiles), is read a volume per reader: each volume whole on one
//   reader, which reads each of its images once, cuts every tile it gives, and sees the
//   volume first (`ready`). Otherwise an image per reader, and the calling thread puts each
//   volume together and sees it. Either way at most a volume per reader is ahead of the taker.
// - After an image read on the calling thread, the caller's windows repaint (SeriesRun::Yield),
//   unless the plan leaves that to the taker.
#pragma once

#include "run/SeriesRun.h"
#include "series/ReadPlan.h"
#include "series/SeriesFiles.h"
#include "series/Volume.h"

namespace zel {

// Before anything is read: what the plan says, then its header checks (the first that falls
// short refuses the series), then one line for the files set aside. While reading, the first
// image in plan order that does not read whole refuses the series and no later volume is
// taken. `take` and `ready` as for SeriesHandler::StreamVolumes. True when every volume was
// taken. T is unsigned char, signed char, unsigned short or short.
template <typename T>
bool RunReadPlan(const ReadPlan& plan, const SeriesFiles& files, SeriesRun& series, const VolumeTaker<T>& take,
                 const VolumeReady<T>& ready);

}  // namespace zel
