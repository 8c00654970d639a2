/*
 * Defines a small output format: an options value, a writer that uses it and the registry entry
 * that joins them. The heading option's apply function fills the options, the writer keeps its own
 * copy, and ConvertSeries passes the heading to PlainTextContents. Tests can call that same
 * function to get the expected text.
 */
#include "PlainTextFormat.h"

#include "output/files/SeriesWriter.h"
#include "output/Outputter.h"
#include "series/SeriesFiles.h"
#include "series/SeriesHandler.h"
#include "run/SeriesRun.h"

namespace testsupport {
namespace {

// The format's options value.
struct PlainTextOptions {
  std::string heading;
};

class PlainTextOutputter : public zel::Outputter {
 public:
  explicit PlainTextOutputter(const PlainTextOptions& options) : options(options) {}

  std::vector<zel::OutputFile> ListFiles(zel::SeriesHandler&, const std::string& name,
                                         const zel::VolumeSuffixes&) const override {
    return {{name, "", "txt"}};
  }

  int ConvertSeries(const std::string& uid, zel::SeriesHandler& handler, const zel::OutputPlan& plan,
                    const std::string& dir, zel::SeriesRun& series) const override {
    // Leaves before any status line, folder or file, so an empty UID counts as nothing written.
    if (uid.empty()) return 0;
    // Worded unlike any real writer's status text, and naming no UID.
    series.Tell("Typing some text");
    zel::SeriesWriter writer(series, dir);
    writer.MakeFolder();
    const std::string path = dir + plan.name + ".txt";
    // Passing c_str() ends the UID at its first NUL, which drops the pad of a UID filled up to an
    // even length.
    writer.Write(path, [&](zel::FileWriter& file) {
      file.Write(PlainTextContents(options.heading, uid.c_str(), handler.GetSeriesFiles().files.size()));
    });
    writer.PutInPlace();
    return 1;
  }

 private:
  const PlainTextOptions options;
};

zel::WriterOption Heading() {
  zel::WriterOption option{"heading", "TEXT", "write TEXT on the first line of every file"};
  // The last value wins: from "A" and "B" the heading becomes "B". The list must hold at least one
  // value, as back() needs an element.
  option.apply = zel::ForOptions<PlainTextOptions>(
      [](PlainTextOptions& options, const std::vector<std::string>& values) { options.heading = values.back(); });
  return option;
}

}  // namespace

zel::FormatEntry PlainTextFormat() {
  return zel::WithOptions<PlainTextOutputter, PlainTextOptions>("txt", "Plain Text", "plain text", {Heading()});
}

std::string PlainTextContents(const std::string& heading, const std::string& uid, size_t files) {
  return (heading.empty() ? "" : heading + "\n") + uid + "\n" + std::to_string(files) + " files\n";
}

}  // namespace testsupport
