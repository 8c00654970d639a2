// Element values as text, integer and float: the binary renderings, the trailing-space
// rule and the number conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <random>
#include <sstream>

#include "dicom/DicomFile.h"
#include "dicom/NumberText.h"
#include "support/DicomWriter.h"
#include "support/TempDir.h"

namespace {

using testdicom::DataSet;
using testdicom::Syntax;
using zel::DicomElement;
using zel::DicomFile;
using zel::DicomTag;

// Private elements (0011,10xx) with the VR each case needs, in one explicit-VR file.
class ValuesFile {
 public:
  // Appends `extra` to a default MR image, writes it in the given syntax and opens the result, so
  // each value passes through the writer's encoding and the reader's parsing before a test sees
  // it.
  explicit ValuesFile(const DataSet& extra, Syntax syntax = Syntax::ExplicitLittle) {
    DataSet data = testdicom::MakeMrImage({});
    for (const testdicom::Element& e : extra.Elements()) data.Raw(e.group, e.element, e.vr, e.value);
    testdicom::FileOptions options;
    options.syntax = syntax;
    testdicom::WriteFile(dir.File("values.dcm"), data, options);
    file.reset(new DicomFile(dir.File("values.dcm")));
  }
  DicomFile& File() { return *file; }
  // `vr` is the VR of the entry asked for, which may differ from the stored one. In an explicit-VR
  // file the stored VR decides how the bytes are rendered; in an implicit-VR file `vr` does.
  template <typename T>
  bool Find(uint16_t element, const std::string& vr, T& out) {
    return file->Find(DicomElement(DicomTag(0x0011, element), vr), out);
  }

 private:
  // Declared before `file`, so the reader is destroyed before the directory that holds its file.
  testsupport::TempDir dir;
  std::unique_ptr<DicomFile> file;
};

TEST(DicomValues, BinaryValuesAsText) {
  struct Case {
    const char* what;
    std::string vr, bytes, text;
  };
  // These helpers encode numbers through a one-element DataSet and take only the bytes of its
  // value; the tag (0,0) never reaches a file.
  auto f32 = [](std::vector<float> v) { return DataSet().F32(0, 0, v).Elements()[0].value; };
  auto f64 = [](std::vector<double> v) { return DataSet().F64(0, 0, v).Elements()[0].value; };
  auto u16 = [](std::vector<uint16_t> v) { return DataSet().U16(0, 0, v).Elements()[0].value; };
  auto i16 = [](std::vector<int16_t> v) { return DataSet().I16(0, 0, v).Elements()[0].value; };
  auto u32 = [](std::vector<uint32_t> v) { return DataSet().U32(0, 0, v).Elements()[0].value; };
  auto i32 = [](std::vector<int32_t> v) { return DataSet().I32(0, 0, v).Elements()[0].value; };
  // Several binary values are joined with '/', while text keeps its own backslashes. FL shows up
  // to 7 significant digits and FD up to 16, so 12345678 becomes 1.234568e+07. In the odd-length
  // case bytes 01 02 give 0x0201 = 513 and the remaining 03 gives 3. Trailing spaces are dropped
  // but a NUL is kept, so "AB\0 " loses only its space.
  const Case cases[] = {
      {"US", "US", u16({512}), "512"},
      {"US pair", "US", u16({256, 256}), "256/256"},
      {"AT", "AT", u16({0x0020, 0x000E}), "32/14"},
      {"OW", "OW", u16({1, 65535}), "1/65535"},
      {"SS", "SS", i16({-5, 7}), "-5/7"},
      {"SL", "SL", i32({-2147483647 - 1}), "-2147483648"},
      {"UL", "UL", u32({4000000000u}), "4000000000"},
      {"FL 0.1", "FL", f32({0.1f}), "0.1"},
      {"FL rounded", "FL", f32({3.14159265f}), "3.141593"},
      {"FL whole", "FL", f32({1234567.0f}), "1234567"},
      {"FL large", "FL", f32({12345678.0f}), "1.234568e+07"},
      {"FL small", "FL", f32({0.00001f}), "1e-05"},
      {"FL 0.0001", "FL", f32({0.0001f}), "0.0001"},
      {"FL pair", "FL", f32({1.5f, -2.0f}), "1.5/-2"},
      {"FD third", "FD", f64({1.0 / 3}), "0.3333333333333333"},
      {"FD 0.1", "FD", f64({0.1}), "0.1"},
      {"FD 1e16", "FD", f64({1e16}), "1e+16"},
      {"US empty", "US", "", ""},
      {"US odd length", "US", std::string("\x01\x02\x03", 3), "513/3"},
      {"OB raw", "OB", std::string("A\0B ", 4), std::string("A\0B", 3)},
      {"LO spaces only", "LO", "    ", ""},
      {"DS backslash kept", "DS", "1.5\\2.5 ", "1.5\\2.5"},
      {"CS multi-valued", "CS", "ORIGINAL\\PRIMARY\\M\\MOSAIC", "ORIGINAL\\PRIMARY\\M\\MOSAIC"},
      {"UI NUL pad", "UI", std::string("1.2.840.10008.1.2\0", 18), std::string("1.2.840.10008.1.2\0", 18)},
      {"LO NUL then space", "LO", std::string("AB\0 ", 4), std::string("AB\0", 3)},
      {"unknown VR", "ZZ", std::string("\x01\x02", 2), std::string("\x01\x02", 2)},
  };
  DataSet extra;
  // The index makes the element number: case 3 is stored as (0011,1003), and the second loop finds
  // it by the same sum.
  for (size_t i = 0; i < std::size(cases); ++i) {
    extra.Raw(0x0011, static_cast<uint16_t>(0x1000 + i), cases[i].vr, cases[i].bytes);
  }
  ValuesFile file(extra);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The preset shows that an empty value still counts as found and overwrites the output with
    // "".
    std::string text = "unchanged";
    EXPECT_TRUE(file.Find(static_cast<uint16_t>(0x1000 + i), "UN", text)) << cases[i].what;
    EXPECT_EQ(text, cases[i].text) << cases[i].what;
  }
}

// The whole text must be one decimal number; spaces may surround it, a tab may not. Fractions are
// cut toward zero, so -2.7 gives -2. A number outside int32_t fails as an integer but can succeed
// as a float, as 3000000000 does; 1e50 is too large for both.
TEST(DicomValues, NumberConversions) {
  struct Case {
    std::string text;
    bool isInteger;
    int32_t integer;
    bool isFloat;
    float real;
  };
  const Case cases[] = {
      {"12", true, 12, true, 12.0f},
      {"2.7", true, 2, true, 2.7f},
      {"-2.7", true, -2, true, -2.7f},
      {"1e3", true, 1000, true, 1000.0f},
      {" 7", true, 7, true, 7.0f},
      {"3 ", true, 3, true, 3.0f},
      {" 1.5", true, 1, true, 1.5f},
      {"+4", true, 4, true, 4.0f},
      {"2147483647", true, 2147483647, true, 2147483647.0f},
      {"3000000000", false, 0, true, 3e9f},
      {"-2147483649.5", false, 0, true, -2147483649.5f},
      {"1\\2", false, 0, false, 0},
      {"1.5\\2.5 ", false, 0, false, 0},
      {"", false, 0, false, 0},
      {"  ", false, 0, false, 0},
      {"abc", false, 0, false, 0},
      {"12abc", false, 0, false, 0},
      {"\t5", false, 0, false, 0},
      {"1e50", false, 0, false, 0},
      // Not decimal numbers: they would put NaN into volume keys and slice positions.
      {"nan", false, 0, false, 0},
      {"inf", false, 0, false, 0},
      {"-Infinity", false, 0, false, 0},
  };
  DataSet extra;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string value = cases[i].text;
    // DICOM values have even length, so "2.7" is stored as "2.7 " and also tests that padding is
    // ignored, while "12" is stored as it is.
    if (value.size() % 2) value += ' ';
    extra.Raw(0x0011, static_cast<uint16_t>(0x1000 + i), "DS", value);
  }
  ValuesFile file(extra);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // No case expects -99, so finding it afterwards proves that a failed conversion left the
    // output alone.
    int32_t integer = -99;
    float real = -99.0f;
    uint16_t element = static_cast<uint16_t>(0x1000 + i);
    EXPECT_EQ(file.Find(element, "DS", integer), c.isInteger) << "'" << c.text << "'";
    EXPECT_EQ(integer, c.isInteger ? c.integer : -99) << "'" << c.text << "'";
    EXPECT_EQ(file.Find(element, "DS", real), c.isFloat) << "'" << c.text << "'";
    EXPECT_FLOAT_EQ(real, c.isFloat ? c.real : -99.0f) << "'" << c.text << "'";
  }
}

// A text of several numbers such as "1\\2" does not convert, but a binary value of several gives
// its first. Fractions are again cut toward zero: 2.75 gives 2 and -7.9 gives -7.
TEST(DicomValues, NumbersFromBinaryValues) {
  DataSet extra;
  extra.U16(0x0011, 0x1001, {512, 3})
      .Raw(0x0011, 0x1002, "US", "")
      .F32(0x0011, 0x1003, {2.75f})
      .I16(0x0011, 0x1004, {-3})
      .F64(0x0011, 0x1005, {-7.9});
  ValuesFile file(extra);
  int32_t integer = -99;
  float real = 0;
  EXPECT_TRUE(file.Find(0x1001, "US", integer));
  EXPECT_EQ(integer, 512);  // the first value
  integer = -99;
  // The element exists but holds no number, so both numeric lookups fail while the text lookup
  // below succeeds with "".
  EXPECT_FALSE(file.Find(0x1002, "US", integer)) << "no value to convert";
  EXPECT_EQ(integer, -99);
  EXPECT_FALSE(file.Find(0x1002, "US", real));
  std::string text = "x";
  EXPECT_TRUE(file.Find(0x1002, "US", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(file.Find(0x1003, "FL", integer));
  EXPECT_EQ(integer, 2);
  EXPECT_TRUE(file.Find(0x1003, "FL", real));
  EXPECT_FLOAT_EQ(real, 2.75f);
  EXPECT_TRUE(file.Find(0x1004, "SS", integer));
  EXPECT_EQ(integer, -3);
  EXPECT_TRUE(file.Find(0x1005, "FD", integer));
  EXPECT_EQ(integer, -7);
}

// An implicit-VR file stores no VR, so the same two bytes 31 32 are the little-endian number
// 0x3231 = 12849 when asked for as US, and plain characters when asked for as UN.
TEST(DicomValues, ImplicitVrTakesTheVrOfTheEntry) {
  DataSet extra;
  extra.U16(0x0011, 0x1001, {0x3231});  // the bytes "12"
  ValuesFile file(extra, Syntax::ImplicitLittle);
  std::string text;
  EXPECT_TRUE(file.Find(0x1001, "US", text));
  EXPECT_EQ(text, "12849");
  EXPECT_TRUE(file.Find(0x1001, "UN", text));
  EXPECT_EQ(text, "12");
  EXPECT_TRUE(file.File().Find("IMAGE_COLUMNS", text));
  EXPECT_EQ(text, "4");
}

// A list of numbers is read as a C++ stream in the classic locale reads it, one separator
// skipped after each number: the reference below is that stream.
TEST(DicomValues, ListNumbersAreReadAsAStreamReadsThem) {
  auto reference = [](const std::string& text, float* numbers) {
    std::istringstream in(text);
    // Otherwise the stream would follow the global locale, whose decimal separator may be a comma.
    in.imbue(std::locale::classic());
    int read = 0;
    for (; read < 3; ++read) {
      if (!(in >> numbers[read])) break;
      // Drops one character, whatever it is. In "1.5 \\2\\3" that is the space, so the next read
      // meets the backslash and fails, leaving 1.5, 0, 0.
      in.ignore(1);
    }
    // A failed read may have stored something, such as the largest float for "1e50", so its slot
    // is zeroed along with those never reached.
    for (int i = read; i < 3; ++i) numbers[i] = 0;
    return read == 3;
  };
  std::vector<std::string> texts = {"-120\\-120\\-100", " 1.5\\ 2\\3", "1.5 \\2\\3", "+1\\+-2\\3", ".5\\5.\\.",
                                    "1e5\\1e\\1", "1e+\\2\\3", "0x1A\\2\\3", "inf\\1\\2", "1e50\\1\\2",
                                    "1\\2", "", "7\\8\\9\\10", "-0\\-0.0\\0e0"};
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(11);
  const std::string alphabet = "0123456789.+-eE \\x";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 13, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // `got` starts uninitialised: ReadNumbers has to fill all three slots even when it returns
    // false, because the loop below compares them all.
    float expected[3], got[3];
    const bool complete = reference(text, expected);
    EXPECT_EQ(zel::ReadNumbers(text, 3, got), complete) << text;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], expected[k]) << text << " #" << k;
  }
}

}  // namespace
