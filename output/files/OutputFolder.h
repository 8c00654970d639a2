// The output folder of one series: the one place where the writers make folders, and where
// the folders made for a series that wrote nothing in them go again.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace zel {

class SeriesRun;

class OutputFolder {
 public:
  // The folder `dir` (ending in "/"); empty: the working directory, which needs nothing.
  explicit OutputFolder(std::string dir);
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Makes the folder with every missing parent. A folder that cannot be made is an error of
  // the series, "Cannot create folder <dir>: <reason>", and goes into the series' result; one that
  // is there but takes no files, "Cannot write in folder <dir>: <reason>" (the system's
  // reasons). The files that then cannot be created report themselves as well.
  void Make(SeriesRun& series);
  // The same quietly, before every file: on a reader, where a failure fails its files, which
  // the series' thread then writes itself and reports; and on the series' thread, where
  // another series of the run that made the same folder and wrote nothing may have removed
  // it meanwhile.
  void MakeQuietly();
  // Removes the folders made here that are empty, the deepest first: those that hold
  // nothing of the series, nor of anyone else. Folders that were there stay.
  void RemoveEmptyMade();

 private:
  // Makes the folder, keeping in `made` every folder made here; false with `reason` when it
  // cannot be made.
  bool MakeFolders(std::string& reason);

  const std::string dir;
  std::mutex mutex;                // readers make the folder too
  std::vector<std::string> made;  // the outermost first
};

}  // namespace zel
