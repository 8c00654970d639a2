/*
 * Decides whether a series' files may be written and gathers what became of them in one
 * SeriesResult. Both confirmations end in Decide, called directly or, on a worker whose context
 * does not answer at once, run through the channel. Refuse, Fail, Warn and Tell go through Say to
 * Record, which keeps the message and passes it to the channel or, without one, to the run's
 * context.
 */
#include "run/SeriesRun.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "run/ConversionRun.h"
#include "run/SeriesChannel.h"
#include "run/TemporaryName.h"

namespace zel {

SeriesRun::SeriesRun(ConversionRun& run, const std::string& uid) : run(&run) { result.uid = uid; }

SeriesRun::SeriesRun(ConversionRun& run, SeriesChannel& channel, const std::string& uid)
    : run(&run), channel(&channel) {
  result.uid = uid;
}

bool SeriesRun::ConfirmOverwrite(const std::string& path) {
  RemoveStaleTemporary(path);
  return ConfirmWrittenAhead(path);
}

bool SeriesRun::ConfirmWrittenAhead(const std::string& path) {
  // A channel is only ever set together with a run, so testing the channel is enough before using
  // the run.
  if (!channel || run->GetContext().AnswersAtOnce()) return Decide(path);
  bool answer = false;
  // Capturing `answer` by reference works because RunInTurn returns only after Decide has run; the
  // worker is blocked meanwhile, so the two threads do not touch `result` at once.
  channel->RunInTurn([&] { answer = Decide(path); });
  return answer;
}

bool SeriesRun::WritesAhead() const { return channel && run->GetContext().AnswersAtOnce(); }

bool SeriesRun::WritesBeforeAsking() const { return !channel || run->GetContext().AnswersAtOnce(); }

bool SeriesRun::WaitForTurn() {
  if (!channel || run->GetContext().AnswersAtOnce()) return true;
  // Empty work serves as a marker: once it has run, everything this series posted earlier has been
  // drained.
  channel->RunInTurn([] {});
  return !run->WasCancelled();
}

bool SeriesRun::Decide(const std::string& path) {
  if (run && (channel ? run->WasCancelled() : run->IsCancelled())) {
    // The path is not added to `kept` here, since nothing has checked yet whether a file exists
    // there.
    result.cancelled = true;
    return false;
  }
  std::error_code error;
  if ((run && run->IsOverwritingAll()) || !std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    return true;
  }
  // Outside a run the answer is No, so the cases below that use `run` are not reached with a null
  // pointer.
  const OverwriteReply reply = run ? run->GetContext().AskOverwrite(path) : OverwriteAnswer::No;
  // On a worker whose questions wait for their turn this runs on the running thread, while
  // the worker waits: the notice still goes through the series' channel, after the question.
  if (!reply.notice.empty()) Record({Problem::Kind::Notice, path, reply.notice});
  switch (reply.answer) {
    case OverwriteAnswer::Yes:
      return true;
    case OverwriteAnswer::YesToAll:
      run->OverwriteAll();
      return true;
    case OverwriteAnswer::Cancel:
      run->Cancel();
      result.cancelled = true;
      break;
    case OverwriteAnswer::No:
      break;
  }
  result.kept.push_back(path);
  return false;
}

unsigned SeriesRun::Readers() const {
  // A share of 4 gives 3 readers; shares of 1 and 0 both give 0, where a plain subtraction from 0
  // would wrap round.
  const unsigned share = run ? run->ReadersOf(result.uid) : 1;
  return share > 1 ? share - 1 : 0;
}

void SeriesRun::Yield() {
  // A worker's series leaves the windows to the running thread, which yields while it waits.
  if (run && !channel) run->GetContext().Yield();
}

void SeriesRun::Refuse(const std::string& reason) {
  Say({Problem::Kind::Refusal, std::string(result.uid.c_str()), reason});
}

void SeriesRun::Fail(const std::string& line) { Say({Problem::Kind::Error, std::string(result.uid.c_str()), line}); }

void SeriesRun::Warn(const std::string& line) { Say({Problem::Kind::Warning, std::string(result.uid.c_str()), line}); }

void SeriesRun::Tell(const std::string& status) {
  Say({Problem::Kind::Status, std::string(result.uid.c_str()), status});
}

void SeriesRun::Say(Problem message) {
  const bool refusal = message.kind == Problem::Kind::Refusal;
  const std::string reason = message.text;
  Record(std::move(message));
  // A later refusal is still recorded as a message, but the first reason stays.
  if (!refusal || result.refused) return;
  result.refused = true;
  result.refusal = reason;
}

void SeriesRun::Record(Problem message) {
  message.text.resize(std::char_traits<char>::length(message.text.c_str()));
  result.messages.push_back(message);
  if (channel) {
    channel->Post(std::move(message));
  } else if (run) {
    run->GetContext().Report(message);
  }
}

void SeriesRun::FileWritten(const std::string& path) { result.written.push_back(path); }

void SeriesRun::FileFailed(const std::string& path, const std::string& reason) {
  result.failed.push_back({path, reason});
}

void SeriesRun::FolderNotMade(const std::string& path, const std::string& reason) {
  auto& folders = result.foldersNotMade;
  // A second report for the same path is dropped, so each folder is listed once with its first
  // reason.
  if (std::none_of(folders.begin(), folders.end(), [&](const FileProblem& folder) { return folder.path == path; })) {
    folders.push_back({path, reason});
  }
}

}  // namespace zel
