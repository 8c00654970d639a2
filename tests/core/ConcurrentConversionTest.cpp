// A run whose context asks for several jobs converts its series at once on worker threads,
// here in this process, and gives what one thread gives: the same files byte for byte, the
// same lines in the same order, the same results and the same questions. The series are of
// every kind a writer takes (plain, mosaic, 8-bit, multi-frame, diffusion, compressed by each
// decoder, refused), more of them than workers, in folders that share their parents, so that
// the workers overlap in every part of the core; the thread sanitizer build runs this too.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "output/bv/BvOptions.h"
#include "output/meta/MetaOptions.h"
#include "output/nifti/NiftiOptions.h"
#include "support/Command.h"
#include "support/DicomWriter.h"
#include "support/EnhancedMr.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/RleFrame.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testdicom::DataSet;
using testdicom::MrImage;
using testsupport::TempDir;
using zel::OverwriteAnswer;

const unsigned kWorkers = 4;

MrImage Slice(int n, int instance, int acquisition, int slice, uint16_t size, uint16_t bits = 16) {
  MrImage image;
  image.bitsAllocated = bits;
  image.seriesUid = "2.25.90" + std::to_string(n);
  image.seriesNumber = n;
  image.patientName = n % 2 ? "DOE^JOHN" : "ROE^JANE";
  image.instance = instance;
  image.acquisition = acquisition;
  image.rows = image.columns = size;
  image.position[2] = 4.0 * slice;
  image.pixels.resize(size_t(size) * size);
  for (size_t k = 0; k < image.pixels.size(); ++k) image.pixels[k] = static_cast<uint16_t>(100 * n + 7 * k + instance);
  return image;
}

// `volumes` volumes of `slices` slices of size x size; `change` may alter each file.
void WritePlain(const std::string& dir, int n, int volumes, int slices, uint16_t size,
                const std::function<void(DataSet&, int volume, int slice)>& change = {},
                const testdicom::FileOptions& options = {}, uint16_t bits = 16) {
  for (int v = 1; v <= volumes; ++v) {
    for (int s = 0; s < slices; ++s) {
      const int instance = (v - 1) * slices + s + 1;
      DataSet data = testdicom::MakeMrImage(Slice(n, instance, v, s, size, bits));
      if (change) change(data, v, s);
      testdicom::WriteFile(dir + "/IM" + std::to_string(instance) + ".dcm", data, options);
    }
  }
}

// Four volumes; `change` may alter each file.
void WriteMosaic(const std::string& dir, int n, int bits, const std::function<void(DataSet&, int volume)>& change = {},
                 const testdicom::FileOptions& options = {}) {
  for (int v = 1; v <= 4; ++v) {
    testdicom::SyngoMosaic mosaic;
    mosaic.image = Slice(n, v, v, 0, 8);
    mosaic.image.bitsAllocated = static_cast<uint16_t>(bits);
    std::vector<std::vector<uint16_t>> tiles = testdicom::NumberedTiles(4, 4, 4);
    for (auto& tile : tiles)
      for (auto& value : tile) value = static_cast<uint16_t>((value + 10 * v) % (bits == 8 ? 256 : 65536));
    mosaic.image.pixels = testdicom::MakeMosaic(tiles, 4, 4, 2);
    mosaic.imagesInMosaic = "4";
    mosaic.matrixText = "4p*4";
    mosaic.protocol = "sSliceArray.lSize = 4\nsSliceArray.ucMode = 0x1\n";
    DataSet data = testdicom::MakeSyngoMosaic(mosaic);
    if (change) change(data, v);
    testdicom::WriteFile(dir + "/MR" + std::to_string(v), data, options);
  }
}

void WriteEnhanced(const std::string& dir, int n) {
  testdicom::EnhancedMrImage image;
  image.seriesUid = "2.25.90" + std::to_string(n);
  image.sopInstanceUid = image.seriesUid + ".1";
  image.seriesNumber = n;
  // Enough frames, and large enough, that the readers of one series overlap.
  image.rows = image.columns = 48;
  for (int t = 1; t <= 4; ++t) {
    for (int s = 0; s < 16; ++s) {
      testdicom::MrFrame frame;
      frame.position = {0, 0, 3.0 * s};
      frame.temporalIndex = t;
      frame.pixels.resize(48 * 48);
      for (size_t k = 0; k < frame.pixels.size(); ++k) frame.pixels[k] = static_cast<uint16_t>(t * 1000 + s * 50 + k);
      image.frames.push_back(frame);
    }
  }
  testdicom::WriteEnhancedMrFile(dir + "/frames.dcm", image);
}

// Every image of a written plain series compressed by GDCM's encoder; false when it is not
// installed.
bool Compress(const std::string& dir, const std::string& option) {
  const std::string program = testsupport::FindProgram("gdcmconv");
  if (program.empty()) return false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string path = entry.path().string();
    const testsupport::ProgramResult run = testsupport::RunProgram({program, option, "-i", path, "-o", path});
    EXPECT_EQ(run.status, 0) << path << ": " << run.err;
  }
  return true;
}

// The input: series 2.25.901 to 2.25.915, each in a folder of its own.
class ManySeries {
 public:
  ManySeries() {
    auto dir = [this](int n) {
      const std::string path = input.File(std::to_string(n));
      fs::create_directories(path);
      return path;
    };
    WritePlain(dir(1), 1, 2, 3, 4);
    WriteMosaic(dir(2), 2, 16);
    WritePlain(dir(3), 3, 1, 24, 32);  // the largest, so that later series finish first
    WritePlain(dir(4), 4, 1, 5, 6, {}, {}, 8);
    WriteEnhanced(dir(5), 5);
    WritePlain(dir(6), 6, 3, 2, 4, [](DataSet& data, int volume, int) {
      data.F64(0x0018, 0x9087, {volume == 1 ? 0.0 : 1000.0}).F64(0x0018, 0x9089, {0, volume == 2 ? 1.0 : 0.0, 1});
    });
    testdicom::FileOptions rle;
    rle.transferSyntax = "1.2.840.10008.1.2.5";
    WritePlain(dir(7), 7, 2, 2, 8, [](DataSet& data, int, int) {
      std::vector<uint16_t> samples(64);
      for (size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<uint16_t>(k * 513);
      data.Encapsulated({{testdicom::RleFrame(samples, 8, 8, 16)}});
    }, rle);
    testdicom::FileOptions deflated;
    deflated.deflate = true;
    WritePlain(dir(8), 8, 2, 3, 4, {}, deflated);
    // Refused: no BITS_ALLOCATED.
    WritePlain(dir(9), 9, 1, 2, 4, [](DataSet& data, int, int) { data.Remove(0x0028, 0x0100); });
    WriteMosaic(dir(10), 10, 8);
    WritePlain(dir(11), 11, 2, 4, 6);
    // JPEG lossless, JPEG 2000 and JPEG-LS, left out where GDCM's encoder is not installed.
    int n = 12;
    for (const char* option : {"--jpeg", "--j2k", "--jpegls"}) {
      const std::string folder = dir(n);
      WritePlain(folder, n, 1, 3, 8);
      if (!Compress(folder, option)) fs::remove_all(folder);
      ++n;
    }
    // Refused: two files of the volume hold too few pixels; the first of them in the volume
    // plan names the refusal.
    WritePlain(dir(15), 15, 1, 6, 4, [](DataSet& data, int, int slice) {
      if (slice == 2 || slice == 4) data.Pixels16(std::vector<uint16_t>(8, 1));
    });
    for (const auto& entry : fs::recursive_directory_iterator(input.Path()))
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
  }

  TempDir input;
  std::vector<std::string> paths;
};

// What a run came to, with the output root written as "OUT".
struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<std::string> lines, results, started, asked;
  bool cancelled = false;
};

std::string Relative(std::string text, const std::string& root) {
  for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) text.replace(at, root.size(), "OUT");
  return text;
}

std::string Describe(const zel::SeriesResult& series, const std::string& root) {
  std::string line = series.uid + ":";
  for (const std::string& path : series.written) line += " written " + path;
  for (const std::string& path : series.kept) line += " kept " + path;
  for (const zel::FileProblem& file : series.failed) line += " failed " + file.path + " (" + file.reason + ")";
  if (series.refused) line += " refused: " + series.refusal;
  for (const std::string& error : series.Errors()) line += " error: " + error;
  for (const std::string& warning : series.Warnings()) line += " warning: " + warning;
  if (series.cancelled) line += " cancelled";
  return Relative(line, root);
}

// A context with a number of jobs and scripted answers, asked on the running thread; with
// `atOnce`, on the workers (only where nothing exists, so that no question is asked: the
// series' readers then write their volumes' files themselves).
class JobsContext : public testsupport::ScriptedContext {
 public:
  JobsContext(unsigned jobs, std::vector<OverwriteAnswer> script, zel::ProblemSink* log, bool atOnce = false)
      : ScriptedContext(std::move(script), OverwriteAnswer::Yes, log), jobs(jobs), atOnce(atOnce) {}
  unsigned Jobs() override { return jobs; }
  bool AnswersAtOnce() override { return atOnce; }
  zel::OverwriteReply AskOverwrite(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mutex);
    return ScriptedContext::AskOverwrite(path);
  }

 private:
  unsigned jobs;
  bool atOnce;
  std::mutex mutex;
};

// A context that answers by a rule, from whichever thread asks: "No" for every header, "Yes"
// for everything else.
class RuleContext : public zel::RunContext {
 public:
  RuleContext(unsigned jobs, zel::ProblemSink* log) : jobs(jobs), log(log) {}
  zel::OverwriteReply AskOverwrite(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mutex);
    asked.insert(path);
    const std::string extension = fs::path(path).extension().string();
    return extension == ".hdr" || extension == ".mhd" || extension == ".json" ? OverwriteAnswer::No
                                                                               : OverwriteAnswer::Yes;
  }
  unsigned Jobs() override { return jobs; }
  bool AnswersAtOnce() override { return true; }
  void Report(const zel::Problem& message) override { log->Say(message); }

  std::set<std::string> asked;

 private:
  unsigned jobs;
  zel::ProblemSink* log;
  std::mutex mutex;
};

struct Format {
  const char* name;
  std::string key;
  std::function<void(std::any&)> configure;  // edits the format's options value
  std::set<int> only;  // the series converted; empty: all
};

const Format kFormats[] = {
    {"spm", "spm", {}, {}},
    {"meta --field", "meta",
     [](std::any& o) { std::any_cast<zel::MetaOptions&>(o).extraFields = {"REPETITION_TIME", "SERIES_NUMBER"}; },
     {}},
    // Every anatomical series is a cube of 256 x 256 x 256: the mosaics, and a few others.
    {"bv --v16", "bv", [](std::any& o) { std::any_cast<zel::BvOptions&>(o).saveV16 = true; },
     {2, 4, 9, 10, 12}},
    {"nifti", "nifti", {}, {}},
    {"nifti --gzip --split-volumes", "nifti",
     [](std::any& o) {
       auto& nifti = std::any_cast<zel::NiftiOptions&>(o);
       nifti.gzip = nifti.splitVolumes = true;
     },
     {}},
};

// Converts every series of `input` in `format` into `root`: series n into root/study/<n>/,
// every third one into root/flat/ with others.
Outcome Convert(const std::vector<std::string>& paths, const Format& format, const std::string& root, zel::RunContext& context,
                testsupport::Messages& log) {
  zel::Converter converter(format.key);
  if (format.configure) {
    std::any options = converter.GetFormatOptions();
    format.configure(options);
    converter.SetFormatOptions(std::move(options));
  }
  for (const std::string& path : paths) converter.AddFile(path.c_str(), false, &log);
  std::map<std::string, std::string> jobs;
  for (const std::string& uid : converter.GetSeriesList()) {
    const int n = std::stoi(uid.substr(uid.rfind('.') + 3));
    if (!format.only.empty() && !format.only.count(n)) continue;
    jobs[uid] = root + (n % 3 == 0 ? "/flat/" : "/study/" + std::to_string(n) + "/");
  }
  const zel::RunResult result = converter.ConvertAll(jobs, context);

  Outcome outcome;
  if (fs::is_directory(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file())
        outcome.files[fs::relative(entry.path(), root).string()] = testsupport::ReadFileBytes(entry.path().string());
  }
  // Each message with its kind and what it is about: a worker's series says the same as one
  // converted on the running thread.
  for (const zel::Problem& message : log.List())
    outcome.lines.push_back(Relative(std::to_string(static_cast<int>(message.kind)) + " " + message.where + ": " +
                                         message.text,
                                     root));
  for (const zel::SeriesResult& series : result.series) outcome.results.push_back(Describe(series, root));
  outcome.cancelled = result.cancelled;
  return outcome;
}

Outcome ConvertScripted(const std::vector<std::string>& paths, const Format& format, const std::string& root, unsigned jobs,
                        const std::vector<OverwriteAnswer>& answers = {}, bool atOnce = false) {
  testsupport::Messages log;
  JobsContext context(jobs, answers, &log, atOnce);
  Outcome outcome = Convert(paths, format, root, context, log);
  outcome.started = context.Started();
  for (const std::string& path : context.Asked()) outcome.asked.push_back(Relative(path, root));
  return outcome;
}

void ExpectSame(const Outcome& serial, const Outcome& parallel) {
  std::vector<std::string> serialNames, parallelNames;
  for (const auto& file : serial.files) serialNames.push_back(file.first);
  for (const auto& file : parallel.files) parallelNames.push_back(file.first);
  EXPECT_EQ(parallelNames, serialNames);
  for (const auto& [name, bytes] : serial.files) {
    const auto other = parallel.files.find(name);
    EXPECT_TRUE(other != parallel.files.end() && other->second == bytes) << name << " differs";
  }
  EXPECT_EQ(parallel.lines, serial.lines);
  EXPECT_EQ(parallel.results, serial.results);
  EXPECT_EQ(parallel.started, serial.started);
  EXPECT_EQ(parallel.asked, serial.asked);
  EXPECT_EQ(parallel.cancelled, serial.cancelled);
}

// Every second file of `files` written again under `root` with stale contents.
void WriteStale(const std::map<std::string, std::string>& files, const std::string& root) {
  bool take = false;
  for (const auto& file : files) {
    if (!(take = !take)) continue;
    const fs::path path = fs::path(root) / file.first;
    fs::create_directories(path.parent_path());
    testdicom::WriteFile(path.string(), "stale");
  }
}

TEST(ConcurrentConversion, EveryFormatGivesWhatOneThreadGives) {
  const ManySeries input;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    TempDir out;
    const Outcome serial = ConvertScripted(input.paths, format, out.File("serial"), 1);
    EXPECT_GE(serial.results.size(), format.only.empty() ? 11u : 4u);
    EXPECT_GT(serial.files.size(), format.only.empty() ? 20u : 8u);
    ExpectSame(serial, ConvertScripted(input.paths, format, out.File("parallel"), kWorkers));
    ExpectSame(serial, ConvertScripted(input.paths, format, out.File("at once"), kWorkers, {}, true));
  }
}

// A series alone in a run with four jobs reads its files on all of them, and gives the files
// and lines of one thread; of two files that fall short, the first in the volume plan refuses
// the series, as when they are read one after another.
TEST(ConcurrentConversion, ASeriesAloneReadsItsFilesOnEveryJob) {
  const ManySeries input;
  for (const Format& format : {kFormats[0], kFormats[1], kFormats[3]}) {
    for (int n = 1; n <= 15; ++n) {
      SCOPED_TRACE(std::string(format.name) + ", series " + std::to_string(n));
      Format one = format;
      one.only = {n};
      TempDir out;
      const Outcome serial = ConvertScripted(input.paths, one, out.File("serial"), 1);
      ExpectSame(serial, ConvertScripted(input.paths, one, out.File("parallel"), kWorkers));
      ExpectSame(serial, ConvertScripted(input.paths, one, out.File("at once"), kWorkers, {}, true));
      if (n == 15) {
        ASSERT_EQ(serial.results.size(), 1u);
        const std::string refusal = " refused: " + input.input.File("15/IM3.dcm") + ": the pixel data holds fewer than 4 x 4 pixels";
        EXPECT_NE(serial.results[0].find(refusal), std::string::npos) << serial.results[0];
      }
    }
  }
}

// The questions come on the running thread in series order whatever worker meets them; "Yes
// to All" holds for every worker, and after "Cancel" exactly the files of one thread exist.
TEST(ConcurrentConversion, QuestionsAndCancelGiveWhatOneThreadGives) {
  const ManySeries input;
  const struct {
    const char* what;
    std::vector<OverwriteAnswer> answers;  // then Yes
  } scripts[] = {
      {"no, then yes to all", {OverwriteAnswer::No, OverwriteAnswer::YesToAll}},
      {"no, yes, no, then yes", {OverwriteAnswer::No, OverwriteAnswer::Yes, OverwriteAnswer::No}},
      {"yes, yes, then cancel", {OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::Cancel}},
      {"cancel at once", {OverwriteAnswer::Cancel}},
  };
  for (const Format& format : {kFormats[0], kFormats[4]}) {
    SCOPED_TRACE(format.name);
    TempDir fresh;
    const Outcome written = ConvertScripted(input.paths, format, fresh.File("out"), 1);
    for (const auto& script : scripts) {
      SCOPED_TRACE(script.what);
      TempDir out;
      WriteStale(written.files, out.File("serial"));
      WriteStale(written.files, out.File("parallel"));
      const Outcome serial = ConvertScripted(input.paths, format, out.File("serial"), 1, script.answers);
      EXPECT_FALSE(serial.asked.empty());
      ExpectSame(serial, ConvertScripted(input.paths, format, out.File("parallel"), kWorkers, script.answers));
    }
  }
}

// A context that answers by a rule is asked on the workers themselves, which write as soon as
// they are ready: the same questions (in another order), files and lines.
TEST(ConcurrentConversion, AnswersByARuleAreGivenOnTheWorkers) {
  const ManySeries input;
  const Format& format = kFormats[0];
  TempDir fresh, out;
  const Outcome written = ConvertScripted(input.paths, format, fresh.File("out"), 1);
  Outcome outcomes[2];
  std::set<std::string> asked[2];
  for (int k = 0; k < 2; ++k) {
    const std::string root = out.File(k == 0 ? "serial" : "parallel");
    WriteStale(written.files, root);
    testsupport::Messages log;
    RuleContext context(k == 0 ? 1 : kWorkers, &log);
    outcomes[k] = Convert(input.paths, format, root, context, log);
    for (const std::string& path : context.asked) asked[k].insert(Relative(path, root));
  }
  EXPECT_EQ(asked[1], asked[0]);
  EXPECT_EQ(asked[0].size(), (written.files.size() + 1) / 2);
  ExpectSame(outcomes[0], outcomes[1]);
}

// A series is written volume by volume as it is read. A file that only fails when it is
// decoded, in the third of four volumes (the second of two), refuses the series there: none of its files goes
// into place, those of an earlier run stay as they were, and no temporary is left, with one
// job or four, and with four whose readers write the files that are not there yet; so in
// every format, NIfTI's images written as their volumes come and BrainVoyager's files written
// once the series was read among them.
TEST(ConcurrentConversion, ASeriesThatFailsHalfWayLeavesNothing) {
  testdicom::FileOptions rle;
  rle.transferSyntax = "1.2.840.10008.1.2.5";
  // Every file's pixels as RLE; with `broken`, the first file of the third volume (of the
  // second in the series of two volumes) states that its frame has no segments. The series of
  // two volumes is the largest, so that it reads on more readers than it has volumes, a slice
  // per reader; the others read a volume per reader.
  auto write = [&](const std::string& dir, bool broken) {
    auto encode = [&](DataSet& data, int rows, int columns, int volume, bool first, int brokenVolume) {
      std::vector<uint16_t> samples(size_t(rows) * columns);
      for (size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<uint16_t>(k * 257 + volume);
      std::string frame = testdicom::RleFrame(samples, rows, columns, 16);
      if (broken && volume == brokenVolume && first) frame.replace(0, 4, std::string(4, '\0'));
      data.Encapsulated({{frame}});
    };
    fs::create_directories(dir + "/plain");
    WritePlain(dir + "/plain", 1, 4, 2, 8, [&](DataSet& data, int volume, int slice) {
      encode(data, 8, 8, volume, slice == 0, 3);
    }, rle);
    fs::create_directories(dir + "/mosaic");
    WriteMosaic(dir + "/mosaic", 2, 16, [&](DataSet& data, int volume) { encode(data, 8, 8, volume, true, 3); }, rle);
    fs::create_directories(dir + "/few");
    WritePlain(dir + "/few", 3, 2, 16, 32, [&](DataSet& data, int volume, int slice) {
      encode(data, 32, 32, volume, slice == 0, 2);
    }, rle);
  };
  TempDir sound, broken;
  write(sound.Path(), false);
  write(broken.Path(), true);
  // Each format with the number of files of the sound run; BrainVoyager of every series.
  Format bv = kFormats[2];
  bv.only.clear();
  for (const auto& [format, count] : {std::pair(kFormats[0], 20u), std::pair(kFormats[1], 20u), std::pair(bv, 9u),
                                      std::pair(kFormats[3], 6u), std::pair(kFormats[4], 20u)}) {
    for (const auto& [jobs, atOnce] : {std::pair(1u, false), std::pair(kWorkers, false), std::pair(kWorkers, true)}) {
      SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(jobs) + " jobs" + (atOnce ? ", at once" : ""));
      TempDir out;
      std::vector<std::string> paths;
      for (const auto& entry : fs::recursive_directory_iterator(sound.Path()))
        if (entry.is_regular_file()) paths.push_back(entry.path().string());
      std::sort(paths.begin(), paths.end());
      Outcome before = ConvertScripted(paths, format, out.File("o"), jobs, {}, atOnce);
      ASSERT_EQ(before.results.size(), 3u);
      ASSERT_EQ(before.files.size(), count);
      // Half of them gone: the run below may write those without a question.
      bool gone = false;
      for (auto file = before.files.begin(); file != before.files.end();) {
        if ((gone = !gone)) {
          fs::remove(out.File("o/" + file->first));
          file = before.files.erase(file);
        } else {
          ++file;
        }
      }

      for (std::string& path : paths) path.replace(0, sound.Path().string().size(), broken.Path().string());
      const Outcome after = ConvertScripted(paths, format, out.File("o"), jobs, {}, atOnce);
      EXPECT_TRUE(after.files == before.files) << "the files of the first run changed";
      for (const auto& file : after.files) EXPECT_EQ(file.first.find(".tessary-tmp"), std::string::npos) << file.first;
      const std::string plainRefusal = broken.File("plain/IM5.dcm") +
                                       ": cannot decode its RLE Lossless pixel data: the RLE header has 0 segments, not 2";
      const std::string mosaicRefusal = broken.File("mosaic/MR3") +
                                        ": cannot decode its RLE Lossless pixel data: the RLE header has 0 segments, not 2";
      const std::string fewRefusal = broken.File("few/IM17.dcm") +
                                     ": cannot decode its RLE Lossless pixel data: the RLE header has 0 segments, not 2";
      ASSERT_EQ(after.results.size(), 3u);
      EXPECT_EQ(after.results[0], "2.25.901: refused: " + plainRefusal + " error: " + plainRefusal);
      EXPECT_EQ(after.results[1], "2.25.902: refused: " + mosaicRefusal + " error: " + mosaicRefusal);
      EXPECT_EQ(after.results[2], "2.25.903: refused: " + fewRefusal + " error: " + fewRefusal);
    }
  }
}

}  // namespace
