// How a format turns the volumes of a series into files (SeriesWriter::WriteVolumes): each
// volume's files as the format lists them, and what one volume takes from the volumes
// before it.
#pragma once

#include <functional>
#include <string>

#include "output/files/PendingFiles.h"
#include "series/Volume.h"

namespace zel {

// The files of one volume, listed by its format in the order they are asked for and written.
// A header goes into place after the volume's other files, so that a header in place always
// finds the data it describes, also after a killed run.
class VolumeFiles {
 public:
  virtual ~VolumeFiles() = default;

  // A file of the volume's data, written with `write`; `cannotCreate`, when given, is said as an error
  // for a file that cannot be created.
  void Data(const std::string& path, const WriteFile& write, const std::string& cannotCreate = std::string()) {
    Add(path, write, cannotCreate, false);
  }
  // A file that describes the others.
  void Header(const std::string& path, const WriteFile& write, const std::string& cannotCreate = std::string()) {
    Add(path, write, cannotCreate, true);
  }

 protected:
  virtual void Add(const std::string& path, const WriteFile& write, const std::string& cannotCreate, bool header) = 0;
};

template <typename T>
struct VolumeWriting {
  // Lists the files of a volume. For a volume that stands alone this may run on the thread
  // that read it, and must then read nothing that `before` or `after` change.
  std::function<void(const VolumeId& id, const Volume<T>& volume, VolumeFiles& files)> list;
  // Whether a volume's files follow from the volume alone, so that the thread that read it
  // may write them ahead (none when not given).
  std::function<bool(const VolumeId& id, const Volume<T>& volume)> standsAlone;
  // On the series' thread, in volume order, just before and just after a volume's files are
  // listed there (each optional): what the series logs, and what the next volume takes from
  // this one.
  std::function<void(const VolumeId& id, const Volume<T>& volume)> before;
  std::function<void(const VolumeId& id, const Volume<T>& volume)> after;
};

}  // namespace zel
