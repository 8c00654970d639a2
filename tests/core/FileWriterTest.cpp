// Output files whole or not at all: a file's bytes wait under its temporary name until it is
// put in place; a failed or dropped file leaves neither itself nor a temporary, and an
// existing file under its name as it was; headers go into place after the data they describe;
// "No" leaves an existing file untouched; a run clears the temporaries a killed run left for
// the names it writes, and nothing else. The files are made as the writers get them, through
// the series' pending files and the files its readers write ahead.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "output/BuiltInFormats.h"
#include "output/files/PendingFiles.h"
#include "output/files/WrittenAhead.h"
#include "run/TemporaryName.h"
#include "run/SeriesRun.h"
#include "support/DicomWriter.h"
#include "support/FileBytes.h"
#include "support/Messages.h"
#include "support/MosaicImage.h"
#include "support/ScriptedContext.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::ScriptedContext;
using testsupport::TempDir;
using zel::OverwriteAnswer;

// The names in a folder, hidden ones too.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(TemporaryName, LiesHiddenBesideItsFile) {
  EXPECT_EQ(zel::TemporaryPath("/out/S/DOE^JOHN_4711_5.hdr"), "/out/S/.DOE^JOHN_4711_5.hdr.tessary-tmp");
  EXPECT_EQ(zel::TemporaryPath("a.nii.gz"), ".a.nii.gz.tessary-tmp");
  EXPECT_EQ(zel::TemporaryPath("./a"), "./.a.tessary-tmp");
}

// While it waits the file is not there under its name, or is there as it was; put in place it
// holds every byte written, the temporary is gone and the file is written in the result.
TEST(FileWriter, TheFileTakesItsNameOnlyWhenClosed) {
  struct Case {
    const char* title;
    std::function<std::string(const TempDir&)> prepare;  // returns the path to write
    std::string before;  // its contents before Close; "-": none; "*": the bytes (written in place)
    std::string file;    // the file that takes the bytes
  } cases[] = {
      {"a new file", [](const TempDir& d) { return d.File("a.img"); }, "-", "a.img"},
      {"an existing file",
       [](const TempDir& d) {
         WriteText(d.File("a.img"), "old contents");
         return d.File("a.img");
       },
       "old contents", "a.img"},
      {"a link to an existing file: the file it leads to takes the bytes",
       [](const TempDir& d) {
         fs::create_directories(d.File("elsewhere"));
         WriteText(d.File("elsewhere/b.img"), "old");
         fs::create_symlink("elsewhere/b.img", d.File("a.img"));
         return d.File("a.img");
       },
       "old", "elsewhere/b.img"},
      {"a link that leads nowhere yet",
       [](const TempDir& d) {
         fs::create_symlink(d.File("b.img"), d.File("a.img"));
         return d.File("a.img");
       },
       "-", "b.img"},
      {"a name too long for a temporary beside it, written in place",
       [](const TempDir& d) { return d.File(std::string(250, 'n') + ".img"); }, "*", std::string(250, 'n') + ".img"},
  };
  const std::string bytes(300 * 1024, 'x');  // more than one buffer
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    const std::string path = c.prepare(dir);
    const std::string file = dir.File(c.file);
    const std::set<std::string> names = Names(dir.Path());
    zel::SeriesRun series;
    {
      zel::PendingFiles pending(series);
      ASSERT_TRUE(pending.Write(path, [&](zel::FileWriter& out) { out.Write(bytes.data(), bytes.size()); }, "",
                                zel::Placing::InTurn));
      if (c.before == "-") {
        EXPECT_FALSE(fs::exists(file));
      } else if (c.before == "*") {
        EXPECT_EQ(ReadFileBytes(file), bytes);
      } else {
        EXPECT_EQ(ReadFileBytes(file), c.before);
      }
      EXPECT_TRUE(series.GetResult().written.empty());
      pending.PutInPlace();
    }
    EXPECT_EQ(ReadFileBytes(file), bytes);
    std::set<std::string> expected = names;
    expected.insert(fs::path(c.file).begin()->string());
    EXPECT_EQ(Names(dir.Path()), expected);
    EXPECT_TRUE(fs::is_symlink(path) == (path != file));
    EXPECT_EQ(series.GetResult().written, std::vector<std::string>{path});
    EXPECT_TRUE(series.GetResult().failed.empty());
    EXPECT_TRUE(testsupport::ErrorTexts(series.GetResult().messages).empty());
  }
}

TEST(FileWriter, AReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("a.hdr");
  WriteText(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  zel::SeriesRun series;
  zel::PendingFiles pending(series);
  pending.Write(path, [](zel::FileWriter& out) { out.Write("new"); }, "", zel::Placing::InTurn);
  pending.PutInPlace();
  ASSERT_EQ(series.GetResult().written, std::vector<std::string>{path});
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A limit on the size of the files the process writes: writes beyond it fail with EFBIG, as
// on a full disk, and the signal that would end the process is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous;
  void (*previousHandler)(int);
};

// A file that fails on the way is reported once, as every failed write is, and leaves no
// temporary; a file that was there stays as it was. A file dropped while it is written (an
// exception on the way) leaves nothing and is reported nowhere.
TEST(FileWriter, AFailedOrDroppedFileLeavesNeitherItselfNorATemporary) {
  struct Case {
    const char* title;
    std::string existing;                                 // contents of the file there before; "-": none
    size_t bytes;                                         // written
    std::function<void(const std::string&)> beforeClose;  // given the path, before it goes into place
    bool close;                                           // false: the writing throws
    std::string reason;                                   // of the failure; empty: none
  } cases[] = {
      {"the disk fills up, a new file", "-", 300 * 1024, {}, true, "File too large"},
      {"the disk fills up, an existing file", "old contents", 200 * 1024, {}, true, "File too large"},
      {"the disk fills up before the buffer is full", "-", 1000, {}, true, "File too large"},
      {"a folder takes the name meanwhile", "-", 10,
       [](const std::string& path) {
         fs::create_directories(path);
         WriteText(path + "/inside", "x");
       },
       true, "Is a directory"},
      {"dropped while written", "old", 10, {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    const std::string path = dir.File("a.img");
    if (c.existing != "-") WriteText(path, c.existing);
    zel::SeriesRun series;
    struct Dropped {};
    {
      zel::PendingFiles pending(series);
      const std::string bytes(c.bytes, 'x');
      std::optional<FileSizeLimit> limit;
      if (c.reason == "File too large") limit.emplace(512);
      auto write = [&](zel::FileWriter& out) {
        out.Write(bytes);
        if (!c.close) throw Dropped();
      };
      if (c.close) {
        EXPECT_EQ(pending.Write(path, write, "", zel::Placing::InTurn), c.beforeClose != nullptr);
        if (c.beforeClose) c.beforeClose(path);
        pending.PutInPlace();
      } else {
        EXPECT_THROW(pending.Write(path, write, "", zel::Placing::InTurn), Dropped);
      }
    }
    if (c.beforeClose) {
      EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"a.img"});
    } else if (c.existing == "-") {
      EXPECT_TRUE(Names(dir.Path()).empty());
    } else {
      EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"a.img"});
      EXPECT_EQ(ReadFileBytes(path), c.existing);
    }
    EXPECT_TRUE(series.GetResult().written.empty());
    if (c.reason.empty()) {
      EXPECT_TRUE(series.GetResult().failed.empty());
      EXPECT_TRUE(testsupport::ErrorTexts(series.GetResult().messages).empty());
    } else {
      ASSERT_EQ(series.GetResult().failed.size(), 1u);
      EXPECT_EQ(series.GetResult().failed[0].path, path);
      EXPECT_EQ(series.GetResult().failed[0].reason, c.reason);
      EXPECT_EQ(testsupport::ErrorTexts(series.GetResult().messages), std::vector<std::string>{"Cannot write file " + path});
    }
  }
}

// A file written ahead waits only under its temporary name and reports nothing until the
// series' thread takes it: dropped, it leaves nothing; taken, it reports a failure of its
// writing then, or goes into place with the others. Nothing is written ahead over a file that
// is there, nor where only writing in place would do: those are written when they are taken.
TEST(FileWriter, AFileWrittenAheadReportsWhenTaken) {
  struct Case {
    const char* title;
    bool take;
    bool fails;  // the disk fills up while it writes
  } cases[] = {
      {"dropped", false, false},
      {"dropped after a failure", false, true},
      {"taken", true, false},
      {"taken after a failure", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    const std::string path = dir.File("a.img");
    zel::SeriesRun series;
    {
      zel::WrittenAhead ahead(series);
      {
        std::optional<FileSizeLimit> limit;
        if (c.fails) limit.emplace(512);
        ahead.Write(path, [](zel::FileWriter& out) { out.Write(std::string(300 * 1024, 'x')); });
      }
      EXPECT_EQ(Names(dir.Path()), std::set<std::string>{".a.img.tessary-tmp"});
      EXPECT_TRUE(testsupport::ErrorTexts(series.GetResult().messages).empty());
      EXPECT_TRUE(series.GetResult().failed.empty());
      if (c.take) {
        zel::PendingFiles pending(series);
        std::unique_ptr<zel::FileWriter> file =
            ahead.Take(path, [](zel::FileWriter&) { ADD_FAILURE() << "written a second time"; });
        EXPECT_EQ(file != nullptr, !c.fails);
        if (file) pending.Add(std::move(file), zel::Placing::InTurn);
        pending.PutInPlace();
      }
    }
    const bool written = c.take && !c.fails;
    EXPECT_EQ(Names(dir.Path()), written ? std::set<std::string>{"a.img"} : std::set<std::string>());
    if (written) {
      EXPECT_EQ(ReadFileBytes(path).size(), 300u * 1024);
    }
    EXPECT_EQ(series.GetResult().written, written ? std::vector<std::string>{path} : std::vector<std::string>());
    const bool reported = c.take && c.fails;
    EXPECT_EQ(series.GetResult().failed.size(), reported ? 1u : 0u);
    EXPECT_EQ(testsupport::ErrorTexts(series.GetResult().messages), reported ? std::vector<std::string>{"Cannot write file " + path} : std::vector<std::string>());
  }
  // A file, something other than a regular file, or a folder without the temporary's name free.
  TempDir dir;
  fs::create_directories(dir.File("folder"));
  WriteText(dir.File("there.img"), "old");
  EXPECT_TRUE(fs::exists("/dev/null"));
  zel::SeriesRun series;
  zel::WrittenAhead ahead(series);
  for (const std::string& path : {dir.File("there.img"), dir.File("folder"), dir.File("missing/a.img"),
                                  std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    ahead.Write(path, [](zel::FileWriter&) { ADD_FAILURE() << "written ahead"; });
  }
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"folder", "there.img"}));
  EXPECT_TRUE(Names(dir.File("folder")).empty());
  EXPECT_EQ(ReadFileBytes(dir.File("there.img")), "old");
}

// What cannot be written fails when it is opened, as writing into it would, and makes no
// temporary.
TEST(FileWriter, WhatCannotBeWrittenFailsAtOnce) {
  struct Case {
    const char* title;
    std::function<void(const TempDir&)> prepare;
    std::string reason;
  } cases[] = {
      {"no folder", [](const TempDir&) {}, "No such file or directory"},
      {"a folder of the name", [](const TempDir& d) { fs::create_directories(d.File("out/a.img")); },
       "Is a directory"},
      {"a link in a loop",
       [](const TempDir& d) {
         fs::create_directories(d.File("out"));
         fs::create_symlink("a.img", d.File("out/a.img"));
       },
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    c.prepare(dir);
    const std::set<std::string> names = fs::exists(dir.File("out")) ? Names(dir.File("out")) : std::set<std::string>();
    zel::SeriesRun series;
    zel::PendingFiles pending(series);
    EXPECT_FALSE(pending.Write(dir.File("out/a.img"), [](zel::FileWriter&) { ADD_FAILURE() << "written"; }, "",
                               zel::Placing::InTurn));
    pending.PutInPlace();
    ASSERT_EQ(series.GetResult().failed.size(), 1u);
    EXPECT_EQ(series.GetResult().failed[0].reason, c.reason);
    EXPECT_TRUE(series.GetResult().written.empty());
    EXPECT_TRUE(testsupport::ErrorTexts(series.GetResult().messages).empty());  // the writer says so in its own words
    if (fs::exists(dir.File("out"))) {
      EXPECT_EQ(Names(dir.File("out")), names);
    }
  }
}

// A file there that may not be written keeps its bytes, fails with the reason writing into
// it gives, and gets no temporary beside it, though its folder would take one.
TEST(FileWriter, AFileThatMayNotBeWrittenFailsAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  TempDir dir;
  const std::string path = dir.File("a.hdr");
  WriteText(path, "old");
  fs::permissions(path, fs::perms::owner_read);
  zel::SeriesRun series;
  zel::PendingFiles pending(series);
  EXPECT_FALSE(pending.Write(path, [](zel::FileWriter&) { ADD_FAILURE() << "written"; }, "", zel::Placing::InTurn));
  pending.PutInPlace();
  ASSERT_EQ(series.GetResult().failed.size(), 1u);
  EXPECT_EQ(series.GetResult().failed[0].reason, "Permission denied");
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"a.hdr"});
  EXPECT_TRUE(testsupport::ErrorTexts(series.GetResult().messages).empty());
}

// One series of two single-slice volumes, or a mosaic run of two volumes for BrainVoyager,
// converted into a folder of its own.
class OneSeries {
 public:
  explicit OneSeries(const std::string& format) : converter(format) {
    for (int v = 1; v <= 2; ++v) {
      const std::string path = input.File("im" + std::to_string(v));
      if (format == "bv") {
        testdicom::SyngoMosaic mosaic;
        mosaic.image.instance = mosaic.image.acquisition = v;
        mosaic.image.rows = mosaic.image.columns = 4;
        mosaic.image.pixels = std::vector<uint16_t>(16, static_cast<uint16_t>(v));
        mosaic.imagesInMosaic = "4";
        mosaic.matrixText = "2p*2";
        testdicom::WriteFile(path, testdicom::MakeSyngoMosaic(mosaic));
      } else {
        testdicom::MrImage image;
        image.seriesUid = "1.2.3.44";
        image.instance = image.acquisition = v;
        testdicom::WriteFile(path, testdicom::MakeMrImage(image));
      }
      converter.AddFile(path.c_str(), false);
    }
    jobs[converter.GetSeriesList().at(0)] = output.File("s") + "/";
  }

  zel::SeriesResult Convert(zel::RunContext& context) {
    zel::RunResult result = converter.ConvertAll(jobs, context);
    return result.series.at(0);
  }
  // Every file in the folder by name, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : Names(output.File("s"))) files[name] = ReadFileBytes(output.File("s/" + name));
    return files;
  }

  TempDir input, output;
  zel::Converter converter;
  std::map<std::string, std::string> jobs;
};

std::vector<std::string> Extensions(const std::vector<std::string>& paths) {
  std::vector<std::string> extensions;
  for (const std::string& path : paths) extensions.push_back(fs::path(path).extension().string());
  return extensions;
}

// The result lists the files in the order they took their names.
TEST(FileWriter, HeadersTakeTheirNamesAfterTheirData) {
  struct Case {
    std::string format;
    std::vector<std::string> order;
  } cases[] = {
      {"spm", {".img", ".hdr", ".img", ".hdr"}},
      {"meta", {".raw", ".mhd", ".raw", ".mhd"}},
      {"bv", {".stc", ".stc", ".stc", ".stc", ".fmr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OneSeries series(c.format);
    ScriptedContext none;
    EXPECT_EQ(Extensions(series.Convert(none).written), c.order);
  }
}

// Files there from before, and the temporaries a killed run left for them: "No" keeps every
// file as it was, "Yes" replaces it with what a first run wrote, and either way the
// temporaries of those names go. A temporary of another name, and a hidden file of the
// writer's own, are no business of this run.
TEST(FileWriter, NoKeepsAFileAndEveryAnswerClearsItsStaleTemporary) {
  for (const char* format : {"spm", "meta", "bv", "nifti"}) {
    SCOPED_TRACE(format);
    OneSeries series(format);
    ScriptedContext none;
    series.Convert(none);
    const std::map<std::string, std::string> first = series.Files();
    ASSERT_FALSE(first.empty());
    std::map<std::string, std::string> stale;
    for (const auto& entry : first) {
      const std::string path = series.output.File("s/" + entry.first);
      WriteText(path, "old " + entry.first);
      WriteText(zel::TemporaryPath(path), "torn");
      stale[entry.first] = "old " + entry.first;
    }
    WriteText(series.output.File("s/.other.img.tessary-tmp"), "another name's");
    WriteText(series.output.File("s/.hidden"), "kept");
    std::map<std::string, std::string> untouched = stale;
    untouched[".other.img.tessary-tmp"] = "another name's";
    untouched[".hidden"] = "kept";

    ScriptedContext no({}, OverwriteAnswer::No);
    const zel::SeriesResult kept = series.Convert(no);
    EXPECT_EQ(series.Files(), untouched);
    EXPECT_EQ(kept.kept.size(), first.size());
    EXPECT_TRUE(kept.written.empty());

    for (const auto& entry : first) WriteText(zel::TemporaryPath(series.output.File("s/" + entry.first)), "torn");
    ScriptedContext yes({}, OverwriteAnswer::Yes);
    const zel::SeriesResult replaced = series.Convert(yes);
    std::map<std::string, std::string> expected = first;
    expected[".other.img.tessary-tmp"] = "another name's";
    expected[".hidden"] = "kept";
    EXPECT_EQ(series.Files(), expected);
    EXPECT_EQ(replaced.written.size(), first.size());
  }
}

TEST(TemporaryName, OnlyARegularFileOfTheNameIsRemovedAsStale) {
  TempDir dir;
  const std::string path = dir.File("a.hdr");
  fs::create_directories(zel::TemporaryPath(dir.File("b.hdr")));
  WriteText(dir.File("target"), "not ours");
  fs::create_symlink(dir.File("target"), zel::TemporaryPath(dir.File("c.hdr")));
  WriteText(zel::TemporaryPath(path), "torn");
  for (const char* name : {"a.hdr", "b.hdr", "c.hdr"}) zel::RemoveStaleTemporary(dir.File(name));
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{".b.hdr.tessary-tmp", ".c.hdr.tessary-tmp", "target"}));
  EXPECT_EQ(ReadFileBytes(dir.File("target")), "not ours");
}

}  // namespace
