// tessary_dictionary_table OUTPUT (NAME FILE)...: writes OUTPUT, a C++ source defining
// kBuiltin<NAME> (dicom/BuiltinDictionaries.h) for each dictionary FILE, read by the same
// rules as a dictionary file beside the program. The build runs it on data/*.txt.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "dicom/DictionaryEntries.h"
#include "dicom/DictionaryText.h"

namespace {

// `text` as a C++ string literal: printable ASCII as it is, every other byte (and the
// quote, backslash and question mark) as a three-digit octal escape.
std::string Literal(const std::string& text) {
  std::string literal = "\"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      literal += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      literal += escape;
    }
  }
  return literal + "\"";
}

std::string Hex16(uint16_t value) {
  char text[7];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// The table of `entries` as the definitions of kBuiltin<name>; false with a message when an
// entry cannot stand in a table of C strings.
bool WriteTable(std::ostream& out, const std::string& name, const std::string& path,
                const zel::DictionaryEntries& entries) {
  out << "\n// " << path.substr(path.rfind('/') + 1) << ": " << entries.TagCount() << " tags, " << entries.All().size() << " entries.\n"
      << "namespace {\nconstexpr BuiltinEntry k" << name << "Entries[] = {\n";
  for (const zel::DicomElement& entry : entries.All()) {
    if (entry.description.find('\0') != std::string::npos || entry.vr.find('\0') != std::string::npos) {
      std::cerr << path << ": the entry " << entry.tag.ToString() << " holds a NUL byte\n";
      return false;
    }
    out << "    {" << Hex16(entry.tag.group) << ", " << Hex16(entry.tag.element) << ", " << Literal(entry.vr) << ", "
        << Literal(entry.description) << "},\n";
  }
  out << "};\nconstexpr uint32_t k" << name << "NameSlots[] = {";
  const std::vector<uint32_t>& slots = entries.NameSlots();
  for (size_t i = 0; i < slots.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << slots[i] << ",";
  out << "\n};\n}  // namespace\n\n"
      << "const BuiltinDictionary kBuiltin" << name << " = {k" << name << "Entries, " << entries.All().size() << ", "
      << entries.TagCount() << ", k" << name << "NameSlots, " << slots.size() << "};\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage: tessary_dictionary_table OUTPUT (NAME FILE)...\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Made by tessary_dictionary_table (scripts/MakeDictionaryTable.cpp) at build time.\n"
      << "#include \"dicom/BuiltinDictionaries.h\"\n\nnamespace zel {\n";
  for (int i = 2; i < argc; i += 2) {
    const std::string name = argv[i], path = argv[i + 1];
    std::ifstream file(path);
    if (!file) {
      std::cerr << path << ": cannot be read\n";
      return 1;
    }
    // A table without entries would make the program report a missing file that is not missing.
    const zel::DictionaryEntries entries(zel::ReadDictionaryLines(file));
    if (entries.Empty()) {
      std::cerr << path << ": no entries\n";
      return 1;
    }
    if (!WriteTable(out, name, path, entries)) return 1;
  }
  out << "\n}  // namespace zel\n";
  std::ofstream output(argv[1], std::ios::binary);
  output << out.str();
  output.close();
  if (!output) {
    std::cerr << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
