/*
 * Carries one file through the states Writing, Finished and Done. The constructor follows links
 * and opens either a temporary beside the target or the path itself; Write fills the stream,
 * Finish closes it, and Close renames the temporary. The first failure stays in `failure`, stops
 * later writes and is reported through the series. Written has a series from the start, while
 * Ahead leaves it null until Attach, which has to come before Close because Close reports to the
 * series without testing it.
 */
#include "output/files/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "run/TemporaryName.h"
#include "run/SeriesRun.h"

namespace zel {

namespace {

// Writers hand over one slice at a time; a large buffer turns them into few system calls.
const size_t kBufferSize = 256 * 1024;

// A short write can leave errno at 0, whose message would speak of success, so 0 is told as an
// input/output error.
std::string Reason(int code) { return std::generic_category().message(code != 0 ? code : EIO); }

}  // namespace

FileWriter::FileWriter(const std::string& path, SeriesRun& series) : FileWriter(path, &series) {}

std::unique_ptr<FileWriter> FileWriter::Written(const std::string& path, SeriesRun& series,
                                                const std::function<void(FileWriter&)>& write,
                                                const std::string& cannotCreate) {
  std::unique_ptr<FileWriter> file(new FileWriter(path, series));
  if (!file->IsOpen()) {
    if (!cannotCreate.empty()) series.Fail(cannotCreate);
    return nullptr;
  }
  write(*file);
  return file->Finish() ? std::move(file) : nullptr;
}

std::unique_ptr<FileWriter> FileWriter::Ahead(const std::string& path) {
  std::unique_ptr<FileWriter> writer(new FileWriter(path, nullptr));
  if (!writer->IsOpen()) writer.reset();
  return writer;
}

FileWriter::FileWriter(const std::string& path, SeriesRun* series)
    : path(path), series(series), target(FollowLinks(path)) {
  struct stat existing {};
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  // A rename needs rights on the folder only, so without this test a read-only file would be
  // replaced.
  if (exists && S_ISREG(existing.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    failure = Reason(errno);
  } else if (!exists || S_ISREG(existing.st_mode)) {
    file = OpenTemporary(exists, existing.st_mode & 07777);
  }
  // Writing in place would change the file before anyone said it may be: not ahead.
  if (file == nullptr && failure.empty() && series) {
    temporary.clear();
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) failure = Reason(errno);
  }
  if (file == nullptr) {
    temporary.clear();
    if (series) series->FileFailed(path, failure);
    return;
  }
  state = State::Writing;
  buffer.reset(new char[kBufferSize]);
  // The buffer has to be set before the first operation on the stream, and must live until the
  // stream is closed.
  std::setvbuf(file, buffer.get(), _IOFBF, kBufferSize);
}

std::FILE* FileWriter::OpenTemporary(bool targetExists, unsigned mode) {
  temporary = TemporaryPath(target);
  ::unlink(temporary.c_str());
  // O_EXCL makes the open fail if something took the name again after the unlink, so no other file
  // is written into.
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  // The file that replaces another keeps the permissions it had.
  if (targetExists) ::fchmod(descriptor, mode);
  std::FILE* opened = ::fdopen(descriptor, "wb");
  if (opened == nullptr) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
  }
  return opened;
}

FileWriter::~FileWriter() {
  if (file != nullptr) std::fclose(file);
  if (state != State::Done && !temporary.empty()) ::unlink(temporary.c_str());
}

void FileWriter::Write(const void* data, size_t size) {
  // Once a write failed the rest is dropped, which also keeps the first reason from being
  // overwritten.
  if (state != State::Writing || !failure.empty() || size == 0) return;
  if (std::fwrite(data, 1, size, file) != size) Fail();
}

bool FileWriter::Finish() {
  if (state != State::Writing) return state == State::Finished || failure.empty();
  if (file == nullptr) return false;  // made ahead and failed, not yet attached
  // fclose flushes what is still buffered, so a full disk may show only here. The stream is gone
  // even when it fails, hence the null pointer in both cases.
  if (std::fclose(file) != 0 && failure.empty()) Fail();
  file = nullptr;
  // A file waiting for its name holds no memory: a header waits while its data is written.
  buffer.reset();
  if (!failure.empty()) {
    // Without a series the state stays Writing with a null file; Attach knows a failed writer by
    // this pair.
    if (series) ReportFailure();
    return false;
  }
  state = State::Finished;
  return true;
}

bool FileWriter::Attach(SeriesRun& run) {
  series = &run;
  if (state != State::Writing || file != nullptr) return true;
  ReportFailure();
  return false;
}

bool FileWriter::Close() {
  if (state == State::Writing && !Finish()) return false;
  // A second Close neither renames nor reports again; it repeats the first outcome.
  if (state == State::Done) return failure.empty();
  // The rename swaps old for new in one step. A file written in place has no temporary and skips
  // it.
  if (!temporary.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) {
    Fail();
    ReportFailure();
    return false;
  }
  state = State::Done;
  series->FileWritten(path);
  return true;
}

// Has to follow the failed call directly, before another call changes errno.
void FileWriter::Fail() { failure = Reason(errno); }

void FileWriter::ReportFailure() {
  state = State::Done;
  series->Fail("Cannot write file " + path);
  series->FileFailed(path, failure);
  if (!temporary.empty()) ::unlink(temporary.c_str());
}

}  // namespace zel
