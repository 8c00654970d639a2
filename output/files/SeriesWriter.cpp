/*
 * Brings the files of a series from their write functions to their final names. A volume's listing
 * can run twice, with AheadFiles on a reader and with TakenFiles on the series' thread, and both
 * work on the same `ahead`. Files taken from there, and those written after an earlier Confirm,
 * gather in `pending`, which PutInPlace empties. What is still waiting at the end is dropped by
 * the destructor.
 */
#include "output/files/SeriesWriter.h"

#include <memory>
#include <utility>
#include <vector>

namespace zel {

// On a reader: each file written ahead, its folder made first.
class SeriesWriter::AheadFiles : public VolumeFiles {
 public:
  AheadFiles(WrittenAhead& ahead, OutputFolder& folder) : ahead(ahead), folder(folder) {}

 protected:
  // The error words and the header flag are left unused here; TakenFiles uses both when the volume
  // is listed in its turn.
  void Add(const std::string& path, const WriteFile& write, const std::string&, bool) override {
    folder.MakeQuietly();
    ahead.Write(path, write);
  }

 private:
  WrittenAhead& ahead;
  OutputFolder& folder;
};

// On the series' thread: each file asked for in its turn and taken as written ahead, or written
// now; the volume's data waits before its headers.
class SeriesWriter::TakenFiles : public VolumeFiles {
 public:
  TakenFiles(WrittenAhead& ahead, OutputFolder& folder) : ahead(ahead), folder(folder) {}

  // Two lists make the order independent of the listing: a header listed before two data files
  // still goes in third.
  void Keep(PendingFiles& pending) {
    for (std::unique_ptr<FileWriter>& file : data) pending.Add(std::move(file), Placing::InTurn);
    for (std::unique_ptr<FileWriter>& file : headers) pending.Add(std::move(file), Placing::InTurn);
  }

 protected:
  void Add(const std::string& path, const WriteFile& write, const std::string& cannotCreate, bool header) override {
    folder.MakeQuietly();
    std::unique_ptr<FileWriter> file = ahead.Take(path, write, cannotCreate);
    if (file) (header ? headers : data).push_back(std::move(file));
  }

 private:
  WrittenAhead& ahead;
  OutputFolder& folder;
  std::vector<std::unique_ptr<FileWriter>> data, headers;
};

SeriesWriter::SeriesWriter(SeriesRun& series, const std::string& dir)
    : series(series), folder(dir), ahead(series), pending(series) {}

SeriesWriter::~SeriesWriter() {
  // The temporaries go first: a folder that held only them is empty then.
  pending.Drop();
  ahead.Drop();
  folder.RemoveEmptyMade();
}

void SeriesWriter::MakeFolder() { folder.Make(series); }

// The refusal is tested first, so a refused series is asked nothing.
bool SeriesWriter::Confirm(const std::string& path) { return !series.IsRefused() && series.ConfirmOverwrite(path); }

bool SeriesWriter::Write(const std::string& path, const WriteFile& write, const std::string& cannotCreate,
                         Placing placing) {
  if (series.IsRefused()) return false;
  folder.MakeQuietly();
  std::unique_ptr<FileWriter> file = ahead.Take(path, write, cannotCreate);
  if (!file) return false;
  pending.Add(std::move(file), placing);
  return true;
}

bool SeriesWriter::WriteConfirmed(const std::string& path, const WriteFile& write, const std::string& cannotCreate,
                                  Placing placing) {
  // This way goes past `ahead`, so a file opened with OpenAhead has to be written with Write to be
  // taken over.
  if (series.IsRefused()) return false;
  folder.MakeQuietly();
  return pending.Write(path, write, cannotCreate, placing);
}

FileWriter* SeriesWriter::OpenAhead(const std::string& path) {
  // Tested before the folder is made, so a series that may not write early makes no folder here.
  if (!series.WritesBeforeAsking()) return nullptr;
  folder.MakeQuietly();
  return ahead.Open(path);
}

void SeriesWriter::EndAhead(FileWriter& file) { ahead.End(file); }

void SeriesWriter::ListAhead(const std::function<void(VolumeFiles&)>& list) {
  AheadFiles files(ahead, folder);
  list(files);
}

void SeriesWriter::ListTaken(const std::function<void(VolumeFiles&)>& list) {
  TakenFiles files(ahead, folder);
  list(files);
  // Runs after the whole listing, when all headers and data are known. `files` is local: writers
  // not handed over would be destroyed with it, and their temporaries removed.
  files.Keep(pending);
}

void SeriesWriter::PutInPlace() {
  // The files of a refused series stay in `pending` until the destructor drops them.
  if (!series.IsRefused()) pending.PutInPlace();
}

}  // namespace zel
