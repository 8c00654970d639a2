// The dictionary loader's line rules, its lookups and messages, the tables compiled in from
// data/*.txt, and a file beside the program taking a table's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dicom/DicomDictionary.h"
#include "support/Messages.h"
#include "support/TempDir.h"

namespace {

using zel::DicomDictionary;
using zel::DicomTag;

// A dictionary loaded from `text` written as "test.txt" in a fresh directory.
class DictionaryFile {
 public:
  // The stream is a temporary, so the file is closed at the end of the statement, before Load can
  // read it. Binary mode keeps the line feeds as written, which matters because the tests depend
  // on exact line ends.
  explicit DictionaryFile(const std::string& text) {
    std::ofstream(dir.File("test.txt"), std::ios::binary) << text;
  }
  // Each call reads the file anew. Name and folder are passed separately.
  DicomDictionary Load() const { return DicomDictionary("test.txt", dir.Path().string()); }

 private:
  testsupport::TempDir dir;
};

TEST(DicomDictionary, ReadsNameHexadecimalTagAndVr) {
  testsupport::Messages log;
  // The words after the VR in the second line must be ignored, not added to the VR or the name.
  DictionaryFile file("IMAGE_ROWS 0028 0010 US\nSERIES_INSTANCE_UID 0020 000E UI trailing words\n");
  DicomDictionary dictionary = file.Load();
  zel::DicomElement rows = dictionary.Lookup("IMAGE_ROWS", log);
  EXPECT_EQ(rows.tag, DicomTag(0x0028, 0x0010));  // hexadecimal, not decimal 28 and 10
  EXPECT_EQ(rows.vr, "US");
  // The description of an entry is its dictionary name; the value stays empty, since a dictionary
  // describes elements and holds no data.
  EXPECT_EQ(rows.description, "IMAGE_ROWS");
  EXPECT_EQ(rows.value, "");
  EXPECT_EQ(dictionary.Lookup("SERIES_INSTANCE_UID", log).vr, "UI");
  EXPECT_EQ(dictionary.LookupTag("SERIES_INSTANCE_UID", log), DicomTag(0x0020, 0x000E));
  EXPECT_EQ(dictionary.Lookup(DicomTag(0x0020, 0x000E), log).description, "SERIES_INSTANCE_UID");
}

TEST(DicomDictionary, LineRules) {
  // A line needs a name and two hexadecimal numbers of at most 16 bits; the VR may be missing.
  // Blanks before the name are skipped, but a comment is recognised only when its slashes stand at
  // column 0.
  DictionaryFile file(
      "// a comment at column 0\n"
      " //SLASHES 0010 0020 LO\n"     // not a comment: an entry named "//SLASHES"
      "\n"
      "   \t \n"                       // blanks only: no entry
      "NO_VR 0010 0030\n"
      "NOT_HEX 00G0 0010 LO\n"
      "TOO_WIDE 10000 0010 LO\n"
      "NO_ELEMENT 0010\n"
      "   INDENTED 0010 0040 CS\n"
      "LAST_WITHOUT_LINE_FEED 0010 0050 CS");
  DicomDictionary dictionary = file.Load();
  testsupport::Messages log;
  EXPECT_EQ(dictionary.LookupTag("//SLASHES", log), DicomTag(0x0010, 0x0020));
  EXPECT_EQ(dictionary.Lookup("NO_VR", log).vr, "");
  EXPECT_EQ(dictionary.LookupTag("NO_VR", log), DicomTag(0x0010, 0x0030));
  EXPECT_EQ(dictionary.Lookup("INDENTED", log).vr, "CS");
  // Has to come before the loop below, whose lookups of missing names would each add an error.
  EXPECT_TRUE(log.Errors().empty());
  // 00G0 is not hexadecimal and 10000 needs more than 16 bits. The last entry is well formed but
  // dropped because no line feed ends its line, and "//" shows that the comment made no entry.
  for (const char* missing : {"NOT_HEX", "TOO_WIDE", "NO_ELEMENT", "LAST_WITHOUT_LINE_FEED", "//"}) {
    EXPECT_EQ(dictionary.LookupTag(missing, log), DicomTag(0, 0)) << missing;
  }
  EXPECT_EQ(dictionary.GetNames(), (std::vector<std::string>{"//SLASHES", "NO_VR", "INDENTED"}));
}

TEST(DicomDictionary, LaterLineWinsTagAndName) {
  testsupport::Messages log;
  // The loader answers by name and by tag, and a repeated line can replace one of the two answers
  // without the other. The first pair of lines repeats a tag, the second pair a name.
  DictionaryFile file(
      "ROWS 0028 0010 US\n"
      "IMAGE_ROWS 0028 0010 US\n"
      "COLUMNS 0028 0011 SS\n"
      "COLUMNS 0028 0012 US\n");
  DicomDictionary dictionary = file.Load();
  // Both names of one tag resolve to it; by tag only the later name is known.
  EXPECT_EQ(dictionary.LookupTag("ROWS", log), DicomTag(0x0028, 0x0010));
  EXPECT_EQ(dictionary.LookupTag("IMAGE_ROWS", log), DicomTag(0x0028, 0x0010));
  EXPECT_EQ(dictionary.Lookup(DicomTag(0x0028, 0x0010), log).description, "IMAGE_ROWS");
  // One name on two lines: the later line wins the name; the earlier tag keeps its entry.
  EXPECT_EQ(dictionary.Lookup("COLUMNS", log).tag, DicomTag(0x0028, 0x0012));
  EXPECT_EQ(dictionary.Lookup(DicomTag(0x0028, 0x0011), log).vr, "SS");
  // There is one name per tag: 0028,0010 gives only its later name, so ROWS is absent, while
  // 0028,0011 and 0028,0012 each give COLUMNS.
  EXPECT_EQ(dictionary.GetNames(), (std::vector<std::string>{"IMAGE_ROWS", "COLUMNS", "COLUMNS"}));
}

TEST(DicomDictionary, UnknownNameAndTag) {
  DictionaryFile file("IMAGE_ROWS 0028 0010 US\n");
  DicomDictionary dictionary = file.Load();
  testsupport::Messages log;
  // An unknown name yields the tag (0000,0000), VR UN and an empty description, and it is reported
  // as an error.
  zel::DicomElement byName = dictionary.Lookup("NO_SUCH_NAME", log);
  EXPECT_EQ(byName.tag, DicomTag(0, 0));
  EXPECT_EQ(byName.vr, "UN");
  EXPECT_EQ(byName.description, "");
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"NO_SUCH_NAME not in dictionary"}));
  log.Clear();
  // An unknown tag comes back unchanged with the description "unknown" and no error. Group 0019 is
  // odd, hence private, and files may well hold such elements that no dictionary lists.
  zel::DicomElement byTag = dictionary.Lookup(DicomTag(0x0019, 0x1010), log);
  EXPECT_EQ(byTag.tag, DicomTag(0x0019, 0x1010));
  EXPECT_EQ(byTag.vr, "UN");
  EXPECT_EQ(byTag.description, "unknown");
  EXPECT_TRUE(log.Errors().empty());
}

TEST(DicomDictionary, MissingOrEmptyFileReportsEveryLookupOnly) {
  testsupport::TempDir dir;
  // This file exists but yields no entries; it must behave exactly like absent.txt, which is never
  // written.
  std::ofstream(dir.File("numaris.txt")) << "// only a comment\n";
  for (const char* name : {"numaris.txt", "absent.txt"}) {
    testsupport::Messages log;
    DicomDictionary dictionary(name, dir.Path().string());
    EXPECT_TRUE(log.Errors().empty()) << "loading alone reports nothing";
    std::string expected = std::string("Dictionary file ") + name + " empty or missing";
    EXPECT_EQ(dictionary.LookupTag("ORDER_OF_SLICES", log), DicomTag(0, 0));
    zel::DicomElement byTag = dictionary.Lookup(DicomTag(0x0021, 0x134F), log);
    EXPECT_EQ(byTag.description, "unknown");
    EXPECT_EQ(byTag.tag, DicomTag(0x0021, 0x134F));
    // One line for the lookup by name and one for the lookup by tag. With an empty dictionary the
    // tag lookup reports too, although it stays silent when a filled dictionary merely lacks the
    // tag.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{expected, expected}));
    EXPECT_TRUE(dictionary.GetNames().empty());
  }
}

TEST(DicomDictionary, TagOrderAndText) {
  // The group decides before the element: even the highest element of group 0020 comes before the
  // first of group 0028.
  EXPECT_LT(DicomTag(0x0020, 0xFFFF), DicomTag(0x0028, 0x0000));
  EXPECT_LT(DicomTag(0x0028, 0x0010), DicomTag(0x0028, 0x0011));
  // Read as a signed 16-bit number, FFFE would be -2 and sort ahead of 7FE0.
  EXPECT_LT(DicomTag(0x7FE0, 0x0010), DicomTag(0xFFFE, 0xE000));  // unsigned comparison
  EXPECT_EQ(DicomTag(0x0020, 0x000E).ToString(), "(0020, 000e)");
}

// The tables compiled in, which the programs use without a file beside them.
TEST(DicomDictionary, BuiltInGenericHoldsTheProgramsNames) {
  struct Name {
    const char* name;
    uint16_t group, element;
    // Empty for the two delimiters, which carry no VR in a DICOM file.
    const char* vr;
  };
  const Name names[] = {
      {"MF_GROUP_LENGTH", 0x0002, 0x0000, "UL"},      {"MF_TRANSFER_SYNTAX", 0x0002, 0x0010, "UI"},
      {"IMAGE_TYPE", 0x0008, 0x0008, "CS"},           {"SOP_INSTANCE", 0x0008, 0x0018, "UI"},
      {"STUDY_DATE", 0x0008, 0x0020, "DA"},           {"SERIES_DATE", 0x0008, 0x0021, "DA"},
      {"STUDY_TIME", 0x0008, 0x0030, "TM"},           {"SERIES_TIME", 0x0008, 0x0031, "TM"},
      {"MANUFACTURER", 0x0008, 0x0070, "LO"},         {"STUDY_DESCRIPTION", 0x0008, 0x1030, "LO"},
      {"SERIES_DESCRIPTION", 0x0008, 0x103E, "LO"},   {"MODEL_NAME", 0x0008, 0x1090, "LO"},
      {"PATIENT_NAME", 0x0010, 0x0010, "PN"},         {"MR_ACQUISITION_TYPE", 0x0018, 0x0023, "CS"},
      {"SEQUENCE_NAME", 0x0018, 0x0024, "SH"},        {"SLICE_THICKNESS", 0x0018, 0x0050, "DS"},
      {"REPETITION_TIME", 0x0018, 0x0080, "DS"},      {"ECHO_TIME", 0x0018, 0x0081, "DS"},
      {"INVERSION_TIME", 0x0018, 0x0082, "DS"},       {"NUMBER_OF_AVERAGES", 0x0018, 0x0083, "DS"},
      {"ECHO_NUMBER", 0x0018, 0x0086, "IS"},          {"SLICE_SPACING", 0x0018, 0x0088, "DS"},
      {"SOFTWARE_VERSION", 0x0018, 0x1020, "LO"},     {"TRIGGER_TIME", 0x0018, 0x1060, "DS"},
      {"FLIP_ANGLE", 0x0018, 0x1314, "DS"},           {"STUDY_INSTANCE_UID", 0x0020, 0x000D, "UI"},
      {"SERIES_INSTANCE_UID", 0x0020, 0x000E, "UI"},  {"STUDY_ID", 0x0020, 0x0010, "SH"},
      {"SERIES_NUMBER", 0x0020, 0x0011, "IS"},        {"ACQUISITION_NUMBER", 0x0020, 0x0012, "IS"},
      {"INSTANCE_NUMBER", 0x0020, 0x0013, "IS"},      {"IMAGE_POSITION_PATIENT", 0x0020, 0x0032, "DS"},
      {"IMAGE_ORIENTATION_PATIENT", 0x0020, 0x0037, "DS"}, {"TEMPORAL_POSITION_ID", 0x0020, 0x0100, "IS"},
      {"IMAGE_ROWS", 0x0028, 0x0010, "US"},           {"IMAGE_COLUMNS", 0x0028, 0x0011, "US"},
      {"PIXEL_SPACING", 0x0028, 0x0030, "DS"},        {"BITS_ALLOCATED", 0x0028, 0x0100, "US"},
      {"PIXEL_REPRESENTATION", 0x0028, 0x0103, "US"}, {"RESCALE_INTERCEPT", 0x0028, 0x1052, "DS"},
      {"RESCALE_SLOPE", 0x0028, 0x1053, "DS"},        {"PIXEL_DATA", 0x7FE0, 0x0010, "OW"},
      {"ITEM_DELIMITER", 0xFFFE, 0xE00D, ""},         {"SQ_DELIMITER", 0xFFFE, 0xE0DD, ""},
  };
  testsupport::Messages log;
  const DicomDictionary generic("generic.txt", zel::kBuiltinGeneric);
  for (const Name& n : names) {
    zel::DicomElement entry = generic.Lookup(n.name, log);
    EXPECT_EQ(entry.tag, DicomTag(n.group, n.element)) << n.name;
    EXPECT_EQ(entry.vr, n.vr) << n.name;
    // The tag must lead back to the very name listed, so where several names share a tag the table
    // above needs the one that won it. SOP_INSTANCE is such a name: SOP_INSTANCE_UID, checked
    // further down, resolves to the same tag.
    EXPECT_EQ(generic.Lookup(DicomTag(n.group, n.element), log).description, n.name) << "by tag";
  }
  // The rest of the standard dictionary, in the same style.
  EXPECT_EQ(generic.Lookup(DicomTag(0x0008, 0x0060), log).description, "MODALITY");
  EXPECT_EQ(generic.Lookup(DicomTag(0x0028, 0x0004), log).description, "PHOTOMETRIC_INTERPRETATION");
  // Overlays use the repeating groups 6000, 6002 and so on; this checks that a group after the
  // first is found as well.
  EXPECT_EQ(generic.Lookup(DicomTag(0x6002, 0x3000), log).description, "OVERLAY_DATA");
  EXPECT_EQ(generic.LookupTag("SOP_INSTANCE_UID", log), DicomTag(0x0008, 0x0018));
  // A lower bound, so entries can be added to the data without changing the test.
  EXPECT_GT(generic.GetNames().size(), 4000u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST(DicomDictionary, BuiltInNumarisHoldsTheThreeNames) {
  testsupport::Messages log;
  // Built from the compiled table, with no folder given, so no file can influence the answers.
  const DicomDictionary numaris("numaris.txt", zel::kBuiltinNumaris);
  EXPECT_EQ(numaris.LookupTag("BASE_RAW_MATRIX_SIZE", log), DicomTag(0x0019, 0x14D4));
  EXPECT_EQ(numaris.Lookup("BASE_RAW_MATRIX_SIZE", log).vr, "IS");
  EXPECT_EQ(numaris.LookupTag("NUMBER_OF_SLICES_CURRENT", log), DicomTag(0x0021, 0x1341));
  EXPECT_EQ(numaris.Lookup("NUMBER_OF_SLICES_CURRENT", log).vr, "IS");
  EXPECT_EQ(numaris.LookupTag("ORDER_OF_SLICES", log), DicomTag(0x0021, 0x134F));
  EXPECT_EQ(numaris.Lookup("ORDER_OF_SLICES", log).vr, "CS");
  EXPECT_EQ(numaris.Lookup(DicomTag(0x0021, 0x134F), log).description, "ORDER_OF_SLICES");
}

// Every name and every tag of data/*.txt answers from the table as from the file, the names
// of lines whose tag a later line took among them.
TEST(DicomDictionary, BuiltInTablesAnswerAsTheDataFiles) {
  // The build has to define TESSARY_SOURCE_DIR as a string literal; the data files are read from
  // the source tree at run time.
  const std::string data = std::string(TESSARY_SOURCE_DIR) + "/data";
  const std::pair<const char*, const zel::BuiltinDictionary*> tables[] = {{"generic.txt", &zel::kBuiltinGeneric},
                                                                          {"numaris.txt", &zel::kBuiltinNumaris}};
  for (const auto& table : tables) {
    testsupport::Messages log;
    const DicomDictionary builtIn(table.first, *table.second);
    const DicomDictionary file(table.first, data);
    EXPECT_EQ(builtIn.GetNames(), file.GetNames()) << table.first;
    std::ifstream text(data + "/" + table.first);
    std::string line;
    size_t names = 0;
    while (std::getline(text, line)) {
      std::string name;
      // Skips the lines that make no entry: comments at column 0 and lines without a word. Any
      // other line counts as an entry, so a malformed one, or a last one without its line feed, is
      // missing from the loaded file and shows up as an error below.
      if (line.compare(0, 2, "//") == 0 || !(std::istringstream(line) >> name)) continue;
      ++names;
      const zel::DicomElement fromTable = builtIn.Lookup(name, log), fromFile = file.Lookup(name, log);
      EXPECT_EQ(fromTable.tag, fromFile.tag) << name;
      EXPECT_EQ(fromTable.vr, fromFile.vr) << name;
      // Looked up by name, an entry keeps that name even when a later line took its tag.
      EXPECT_EQ(fromTable.description, name);
      // By tag the later name may answer, so the result is compared with what the file gives for
      // the tag and not with the name of this line.
      const zel::DicomElement byTag = builtIn.Lookup(fromFile.tag, log);
      EXPECT_EQ(byTag.description, file.Lookup(fromFile.tag, log).description) << fromFile.tag.ToString();
      EXPECT_EQ(byTag.vr, file.Lookup(fromFile.tag, log).vr) << fromFile.tag.ToString();
    }
    // If the data file could not be opened, the loop would run zero times and check nothing; this
    // count makes that case fail.
    EXPECT_GT(names, 80u) << table.first;
    EXPECT_TRUE(log.Errors().empty()) << table.first;
  }
}

// Open reads a file of the dictionary's name in the folder whenever there is one, whole and
// alone (the table does not fill its gaps), with the file's messages; only without one the
// table answers.
TEST(DicomDictionary, OpenTakesAFileInTheFolderInsteadOfTheTable) {
  enum class Beside { Nothing, File, Folder };
  const std::string missing = "Dictionary file generic.txt empty or missing";
  struct Case {
    const char* what;
    Beside beside;
    const char* text;
    // The tags expected for the two names looked up below; a default DicomTag stands for a name
    // that is not found.
    DicomTag seriesUid, patientName;
    std::vector<std::string> errors;
  };
  // The file of its own gives 000F where the table has 000E, so the answer shows which source was
  // used. It lacks PATIENT_NAME, which the table knows, and the lookup must fail instead of
  // falling back.
  const Case cases[] = {
      {"no file", Beside::Nothing, "", DicomTag(0x0020, 0x000E), DicomTag(0x0010, 0x0010), {}},
      {"a file of its own", Beside::File, "SERIES_INSTANCE_UID 0020 000F UI\n", DicomTag(0x0020, 0x000F), DicomTag(),
       {"PATIENT_NAME not in dictionary"}},
      {"an empty file", Beside::File, "", DicomTag(), DicomTag(), {missing, missing}},
      {"a folder of that name", Beside::Folder, "", DicomTag(), DicomTag(), {missing, missing}},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    // Opening the stream creates the file even when the text is empty, which separates an empty
    // file from no file.
    if (c.beside == Beside::File) std::ofstream(dir.File("generic.txt"), std::ios::binary) << c.text;
    // A folder of that name cannot be read as a dictionary, but it still keeps the table from
    // being used and gives the same messages as an empty file.
    if (c.beside == Beside::Folder) std::filesystem::create_directory(dir.File("generic.txt"));
    testsupport::Messages log;
    const DicomDictionary dictionary = DicomDictionary::Open("generic.txt", dir.Path().string(), zel::kBuiltinGeneric);
    EXPECT_TRUE(log.Errors().empty()) << c.what << ": opening alone reports nothing";
    EXPECT_EQ(dictionary.LookupTag("SERIES_INSTANCE_UID", log), c.seriesUid) << c.what;
    EXPECT_EQ(dictionary.LookupTag("PATIENT_NAME", log), c.patientName) << c.what;
    // The order follows the two lookups above, series UID first; an empty dictionary therefore
    // gives the same message twice.
    EXPECT_EQ(log.Errors(), c.errors) << c.what;
  }
}

}  // namespace
