// The one way a format's writer puts the files of a series on disk. The format says which
// files there are and what goes into each (a write function over a FileWriter); the series
// writer makes the folder, asks whether each file may be written (SeriesRun::ConfirmOverwrite),
// decides which thread writes it, and keeps every file whole under its temporary name until
// the series was read: then they go into place together (PutInPlace), a volume's data before
// its header and a project file after all the others, so that a killed run never leaves a
// header in place without what it describes. A series refused on the way (a file that turns
// out not to decode) leaves none of its files, and whatever was under their names as it was;
// after Cancel what was confirmed goes into place. A folder made for a series that wrote
// nothing in it goes again.
//
// Volume by volume (WriteVolumes), the files of a volume that follows from itself alone are
// written ahead by the thread that read it, where no question can arise
// (SeriesRun::WritesAhead); the others on the series' thread, in volume order. A file whose
// content arrives volume by volume is opened under its temporary name at its first volume
// (OpenAhead), written into as the volumes come, and ended (EndAhead); it is asked about when
// the format writes it in its turn (Write), as if it were written then.
#pragma once

#include <string>

#include "output/files/OutputFolder.h"
#include "output/files/PendingFiles.h"
#include "output/files/VolumeFiles.h"
#include "output/files/WrittenAhead.h"
#include "run/SeriesRun.h"
#include "series/SeriesHandler.h"

namespace zel {

class SeriesWriter {
 public:
  // The files of `series` in the folder `dir` (ending in "/"; empty: the working directory,
  // or paths of their own).
  SeriesWriter(SeriesRun& series, const std::string& dir);
  // Drops the files not put in place, and removes the folders made here that hold nothing.
  ~SeriesWriter();
  SeriesWriter(const SeriesWriter&) = delete;
  SeriesWriter& operator=(const SeriesWriter&) = delete;

  // Makes the series' folder (OutputFolder::Make), as often as it is called.
  void MakeFolder();
  // Asks now whether `path` may be written later (WriteConfirmed).
  bool Confirm(const std::string& path);
  // Asks whether `path` may be written, and writes it now with `write` (or takes it as it was
  // written ahead, OpenAhead); it waits to go into place. `cannotCreate`, when given, is
  // said as an error for a file that cannot be created. False when it is not written: "No" or "Cancel",
  // a failure, or a refused series (which is not asked about any more files).
  bool Write(const std::string& path, const WriteFile& write, const std::string& cannotCreate = std::string(),
             Placing placing = Placing::InTurn);
  // The same for a file that Confirm let be written.
  bool WriteConfirmed(const std::string& path, const WriteFile& write, const std::string& cannotCreate = std::string(),
                      Placing placing = Placing::InTurn);
  // Opens `path` under its temporary name, before anyone is asked about it, for bytes that
  // arrive later; its folder is made quietly first (MakeFolder says what fails). Null when
  // the series writes nothing before its turn (SeriesRun::WritesBeforeAsking), something is
  // at `path` (whether that may be replaced is asked first) or no temporary can be made
  // beside it: the format then keeps what the file needs and writes it in its turn.
  FileWriter* OpenAhead(const std::string& path);
  // Ends the writing of a file opened ahead: it waits for its turn (Write), which reports a
  // failure. Every file opened ahead is ended before the format writes it.
  void EndAhead(FileWriter& file);
  // Reads the volumes of the series with `handler` and writes their files as `writing` lists
  // them, on the series' thread in volume order, or ahead on the readers for the volumes that
  // stand alone. The folder is made before the first volume's files (or at the end, when no
  // volume came). After Cancel the rest of the series is not read. True when every volume
  // was read.
  template <typename T>
  bool WriteVolumes(SeriesHandler& handler, const VolumeWriting<T>& writing);
  // Puts the files written in place, unless the series is refused.
  void PutInPlace();

 private:
  // What a volume's listing does on a reader (writes ahead) and on the series' thread (takes
  // what was written ahead, or writes it now).
  class AheadFiles;
  class TakenFiles;
  void ListAhead(const std::function<void(VolumeFiles&)>& list);
  void ListTaken(const std::function<void(VolumeFiles&)>& list);

  SeriesRun& series;
  OutputFolder folder;
  WrittenAhead ahead;
  PendingFiles pending;
};

template <typename T>
bool SeriesWriter::WriteVolumes(SeriesHandler& handler, const VolumeWriting<T>& writing) {
  VolumeReady<T> ready;
  if (writing.list && writing.standsAlone && series.WritesAhead()) {
    ready = [&](const VolumeId& id, const Volume<T>& volume) {
      if (writing.standsAlone(id, volume))
        ListAhead([&](VolumeFiles& files) { writing.list(id, volume, files); });
    };
  }
  bool folderMade = false;
  const VolumeTaker<T> take = [&](const VolumeId& id, Volume<T>& volume) {
    if (!folderMade) MakeFolder();
    folderMade = true;
    if (writing.before) writing.before(id, volume);
    if (writing.list) ListTaken([&](VolumeFiles& files) { writing.list(id, volume, files); });
    if (writing.after) writing.after(id, volume);
    series.Yield();
    return !series.GetResult().cancelled;
  };
  const bool read = handler.StreamVolumes(take, series, ready);
  if (!folderMade) MakeFolder();
  return read;
}

}  // namespace zel
