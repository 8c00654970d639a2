// The dictionary loader on arbitrary text: loading, every lookup the system makes by name,
// lookups by tag of the entries found, and the name list.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "dicom/DicomDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitOnce();
  const auto dir = fuzz::ScratchDir() / "dictionary";
  std::filesystem::create_directories(dir);
  fuzz::WriteBytes(dir / "generic.txt", data, size);

  zel::DicomDictionary dictionary("generic.txt", dir.string());
  fuzz::Discard said;
  size_t total = 0;
  for (const std::string& name : fuzz::GenericNames()) {
    zel::DicomElement entry = dictionary.Lookup(name, said);
    total += entry.vr.size() + dictionary.Lookup(entry.tag, said).description.size();
    total += dictionary.LookupTag(name, said).group;
  }
  for (const std::string& name : dictionary.GetNames()) total += dictionary.Lookup(name, said).description.size();
  volatile size_t sink = total;
  (void)sink;
  return 0;
}
