#include "PlainTextFormat.h"

#include <wx/log.h>

#include "output/files/SeriesWriter.h"
#include "output/Outputter.h"
#include "convert/Converter.h"
#include "series/SeriesFiles.h"
#include "run/SeriesRun.h"

namespace testsupport {
namespace {

class PlainTextOutputter : public zel::Outputter {
 public:
  using zel::Outputter::Outputter;

  void MakeOutputFiles(const std::string& uid) override {
    outputFiles[uid] = {};
    if (converter->HasSeries(uid)) outputFiles[uid].push_back({GetOutputName(uid), "", "txt"});
  }

  int ConvertSeries(std::pair<std::string, std::string> job, zel::SeriesRun& series) override {
    const std::string& uid = job.first;
    if (uid.empty() || !converter->HasSeries(uid)) return 0;
    // Worded unlike any real writer's status text, and naming no UID.
    wxLogGeneric(wxLOG_Status, "Typing some text");
    zel::SeriesWriter writer(series, job.second);
    writer.MakeFolder();
    const std::string path = job.second + GetOutputName(uid) + ".txt";
    writer.Write(path, [&](zel::FileWriter& file) {
      file.Write(PlainTextContents(heading, uid.c_str(), converter->GetSeriesFiles(uid).files.size()));
    });
    writer.PutInPlace();
    return 1;
  }

  std::string heading;
};

zel::WriterOption Heading() {
  zel::WriterOption option{"heading", "TEXT", "write TEXT on the first line of every file"};
  option.apply = zel::ForWriter<PlainTextOutputter>(
      [](PlainTextOutputter& writer, const std::vector<std::string>& values) { writer.heading = values.back(); });
  return option;
}

}  // namespace

zel::FormatEntry PlainTextFormat() {
  return {"txt", "Plain Text", "plain text",
          [](zel::Converter* converter) { return new PlainTextOutputter(converter); }, {Heading()}};
}

std::string PlainTextContents(const std::string& heading, const std::string& uid, size_t files) {
  return (heading.empty() ? "" : heading + "\n") + uid + "\n" + std::to_string(files) + " files\n";
}

}  // namespace testsupport
