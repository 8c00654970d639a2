#include "cli/SeriesListing.h"

#include "cli/SeriesChoice.h"
#include "output/OutputFile.h"
#include "convert/Converter.h"
#include "series/SeriesFiles.h"
#include "series/SeriesHandler.h"
#include "series/SeriesKind.h"

namespace zel {
namespace {

std::string KindName(int kind) {
  switch (kind) {
    case kNumarisMosaic: return "Numaris mosaic";
    case kSyngoMosaic: return "syngo mosaic";
    case kUihMosaic: return "UIH mosaic";
    default: return "plain";
  }
}

// The element's text, and after it a second element's in parentheses when present.
std::string Pair(const SeriesFiles& files, const std::string& first, const std::string& second) {
  std::string a, b;
  files.Find(first, a);
  files.Find(second, b);
  if (b.empty()) return a;
  return a.empty() ? "(" + b + ")" : a + " (" + b + ")";
}

// A labelled field; an empty value shows as "-".
std::string Field(const std::string& label, const std::string& value) {
  std::string line = "  " + label + ":";
  line.resize(11, ' ');
  return line + (value.empty() ? "-" : value);
}

// One of the files under the output line.
std::string FileLine(const std::string& name) { return std::string(11, ' ') + name; }

// A directory as the file system takes it: "root//series/" (an empty subject label) is
// "root/series/". Only slashes go: "a/../b" need not be "b" when "a" is a link.
std::string Normalized(const std::string& directory) {
  std::string path;
  for (char c : directory) {
    if (c != '/' || path.empty() || path.back() != '/') path += c;
  }
  return path;
}

}  // namespace

std::vector<std::string> ListSeries(Converter& converter, const std::map<std::string, std::string>& jobs,
                                    bool besideInputs) {
  std::vector<std::string> lines;
  for (const auto& [uid, directory] : jobs) {
    const SeriesFiles& files = converter.GetSeriesFiles(uid);
    SeriesHandler* handler = converter.GetHandler(uid);
    std::string subject;
    files.Find("PATIENT_NAME", subject);
    lines.push_back(PrintedUid(uid));
    lines.push_back(Field("subject", subject));
    lines.push_back(Field("study", Pair(files, "STUDY_ID", "STUDY_DESCRIPTION")));
    lines.push_back(Field("series", Pair(files, "SERIES_NUMBER", "SERIES_DESCRIPTION")));
    lines.push_back(Field("files", std::to_string(files.files.size())));
    lines.push_back(Field("volumes", std::to_string(handler->GetNumberOfVolumes())));
    lines.push_back(Field("slices", std::to_string(handler->GetNumberOfSlices())));
    int kind = GetSeriesKind(files);
    lines.push_back(Field("kind", KindName(kind)));
    lines.push_back(Field("output", besideInputs ? "beside the DICOM files" : Normalized(directory)));
    for (const OutputFile& output : converter.GetOutputFiles(uid)) lines.push_back(FileLine(output.GetFileName()));
  }
  return lines;
}

}  // namespace zel
