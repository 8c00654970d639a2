// One output file written in binary, whole or not at all. Its bytes go to a temporary beside
// it (run/TemporaryName.h), which takes the file's name only when the file is closed with every
// byte in it: a run killed on the way leaves the old file or none, never half of one, and a
// temporary that the next run writing that name removes (RemoveStaleTemporary).
//
// What becomes of the file goes into the series' result: a file that cannot be created is
// failed with the system's reason (the writer says so in its own words, or not at all); a
// failed write (a full disk, a vanished directory) is reported once as the series' error "Cannot
// write file <path>" when the file is finished, and failed too; a file put in place is
// written. A failed file leaves no temporary, and an existing file under its name as it was.
// A file dropped before it is closed (an exception on the way) is removed with its temporary
// and reported nowhere: whoever dropped it says why.
//
// A link at `path` is followed, as writing through it would: the temporary lies beside the
// file it leads to, which takes the bytes. The file is written in place, as it always was,
// where no name can be swapped: what is there is no regular file (a device, a folder), or
// no temporary can be made beside it (a folder closed to new files, a name too long).
//
// A format's writer does not make, finish or place one: it gets one to write into from the
// series' files (output/files/SeriesWriter.h), which decide the rest.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace zel {

class SeriesRun;

class FileWriter {
 public:
  // Removes the temporary of a file that was not closed.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool IsOpen() const { return file != nullptr; }
  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

 private:
  // Files are made, finished and put in place by the series' files (SeriesWriter), through
  // these two.
  friend class PendingFiles;
  friend class WrittenAhead;

  enum class State { Writing, Finished, Done };

  // Opens the temporary of `path` for writing; IsOpen tells whether that worked. An existing
  // file stays as it is until Close; one that could not be written in place (no permission)
  // fails here, as writing into it would.
  FileWriter(const std::string& path, SeriesRun& series);
  // `series` null: made ahead (see Ahead).
  FileWriter(const std::string& path, SeriesRun* series);

  // `path` written with `write` and finished, waiting for Close: null when it cannot be
  // created (then `cannotCreate`, when given, is said as an error of the series: the writer's own words) or when its
  // writing failed (reported). The caller has confirmed it (SeriesRun::ConfirmOverwrite).
  static std::unique_ptr<FileWriter> Written(const std::string& path, SeriesRun& series,
                                             const std::function<void(FileWriter&)>& write,
                                             const std::string& cannotCreate = std::string());
  // A writer made ahead of the question whether `path` may be written, on any thread: it
  // writes only under a temporary name (null where none can be made: the file is then
  // written the usual way once it may be), and reports nothing, not even a failure, until
  // Attach. Dropped unattached, it leaves nothing.
  static std::unique_ptr<FileWriter> Ahead(const std::string& path);
  // Takes a writer made ahead into `series`, on the series' thread, once the file may be
  // written: what its writing came to is reported from now on, a failure at once. True when
  // the file can still go into place.
  bool Attach(SeriesRun& series);

  // Ends the writing: true when every byte reached the temporary, which then waits under its
  // own name for Close, so that a file can go into place after another. A failure is
  // reported here (for a writer made ahead, when it is attached).
  bool Finish();
  // Finishes the file if that was not done, and puts it in place under its name: true when
  // the file is written.
  bool Close();

  // Opens `temporary` for writing, with the mode of an existing target; null when that fails.
  std::FILE* OpenTemporary(bool targetExists, unsigned mode);
  // Keeps the reason of the first failure, from errno.
  void Fail();
  // Says and reports the failure, and removes the temporary.
  void ReportFailure();

  std::string path;
  SeriesRun* series;  // null until a writer made ahead is attached
  std::string target;     // `path` with its links followed: the file that takes the bytes
  std::string temporary;  // empty when the file is written in place
  std::FILE* file = nullptr;
  State state = State::Done;
  std::unique_ptr<char[]> buffer;  // the stream's, while it is open
  std::string failure;             // empty while nothing failed
};

}  // namespace zel
