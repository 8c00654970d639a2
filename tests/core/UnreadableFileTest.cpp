// A file the reader cannot open is refused with the system's reason, "cannot read <path>:
// <reason>", on every road into the registry: a file named, a walked folder's file of any
// name, a file read ahead for the registry on another thread.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/Converter.h"
#include "dicom/DicomFile.h"
#include "output/BuiltInFormats.h"
#include "support/DicomWriter.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

using testsupport::TempDir;

// "<how>: <error lines> [refused]" for one file taken through each road.
std::string Intake(const std::string& path, bool checkExtension) {
  std::string text;
  auto record = [&](const char* how, const testsupport::Messages& log, bool taken) {
    text += how;
    text += ":";
    for (const std::string& line : log.Errors()) text += " " + line;
    text += taken ? " [taken]" : log.HasRefusal() ? " [refused]" : " [skipped]";
    text += "\n";
  };
  {
    testsupport::Messages log;
    zel::Converter converter("spm");
    const bool taken = converter.AddFile(path.c_str(), checkExtension, &log);
    record("added", log, taken);
  }
  {
    testsupport::Messages log;
    zel::Converter converter("spm");
    const bool taken = converter.AddRead(zel::Converter::ReadAhead(path, checkExtension), &log);
    record("read ahead", log, taken);
  }
  return text;
}

std::string Refused(const std::string& line) {
  return "added: " + line + " [refused]\nread ahead: " + line + " [refused]\n";
}

TEST(UnreadableFile, IsRefusedWithTheSystemsReasonOnEveryRoad) {
  TempDir dir;
  testsupport::OpenToEveryone(dir.Path().string());
  const std::string image = testdicom::WriteFile(dir.File("image.dcm"), testdicom::MakeMrImage({}));
  for (const char* name : {"locked.dcm", "locked.IMA"}) {
    std::filesystem::copy_file(image, dir.File(name));
    chmod(dir.File(name).c_str(), 0);
  }
  testdicom::WriteFile(dir.File("notes"), std::string("a file, not a folder"));
  std::filesystem::create_directories(dir.File("folder.dcm"));
  const struct {
    std::string path;
    bool checkExtension;
    std::string expected;
  } cases[] = {
      {dir.File("locked.dcm"), false, Refused("cannot read " + dir.File("locked.dcm") + ": Permission denied")},
      {dir.File("locked.dcm"), true, Refused("cannot read " + dir.File("locked.dcm") + ": Permission denied")},
      // Of another name in a walked folder: it may be a DICOM file, so it is not passed over.
      {dir.File("locked.IMA"), true, Refused("cannot read " + dir.File("locked.IMA") + ": Permission denied")},
      {dir.File("notes/IM1.dcm"), false, Refused("cannot read " + dir.File("notes/IM1.dcm") + ": Not a directory")},
      {dir.File("gone.dcm"), false, Refused("cannot read " + dir.File("gone.dcm") + ": No such file or directory")},
      {dir.File("folder.dcm"), false, Refused("cannot read " + dir.File("folder.dcm") + ": Is a directory")},
      // What can be opened is read as before.
      {image, false, "added: [taken]\nread ahead: [taken]\n"},
  };
  // Root opens a file whatever its mode: the roads are taken as the user nobody.
  const std::string seen = testsupport::RunUnprivileged([&] {
    std::string text;
    for (const auto& c : cases) text += Intake(c.path, c.checkExtension);
    return text;
  });
  std::string expected;
  for (const auto& c : cases) expected += c.expected;
  EXPECT_EQ(seen, expected);
}

// The reader's own texts stay what they are: only a file it could open has them.
TEST(UnreadableFile, RefusalTextNamesTheReasonOrTheReadersError) {
  TempDir dir;
  const std::string shortFile = testdicom::WriteFile(dir.File("short.dcm"), std::string("DICM"));
  zel::DicomFile opened(shortFile);
  EXPECT_EQ(opened.GetOpenFailure(), "");
  EXPECT_EQ(zel::RefusalText(shortFile, opened), shortFile + ": File is <128 bytes. Check network transfer.");
  zel::DicomFile missing(dir.File("gone.dcm"));
  EXPECT_TRUE(missing.HasError());
  EXPECT_EQ(missing.GetErrorText(), "Unable to find series UID.");
  EXPECT_EQ(zel::RefusalText(dir.File("gone.dcm"), missing),
            "cannot read " + dir.File("gone.dcm") + ": No such file or directory");
}

}  // namespace
