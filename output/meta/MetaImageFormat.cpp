// MetaImage in the registry: the writer's headers beside the DICOM files and its extra header
// fields on the command line.
#include <set>

#include "dicom/DicomDictionary.h"
#include "output/BuiltInFormats.h"
#include "output/meta/MetaOptions.h"
#include "output/meta/MetaOutputter.h"

namespace zel {
namespace {

WriterOption HeaderOnly() {
  WriterOption option{"header-only", "", "write only headers that point at the DICOM files, beside them"};
  option.besideInputs = true;
  option.apply = ForOptions<MetaOptions>([](MetaOptions& options, const std::vector<std::string>&) {
    options.headerOnly = true;
  });
  return option;
}

// Every name must be one of the generic dictionary that the MetaImage options offer (names
// starting with "MF" are the file meta group's and are not offered).
std::string UnknownFieldName(const std::vector<std::string>& fields) {
  std::vector<std::string> names = GenericDictionary().GetNames();
  std::set<std::string> known(names.begin(), names.end());
  for (const std::string& field : fields) {
    if (!known.count(field) || field.compare(0, 2, "MF") == 0) {
      return "--field " + field + ": not an element name of the data dictionary";
    }
  }
  return std::string();
}

WriterOption Field() {
  WriterOption option{"field", "NAME",
                      "copy the element NAME into every header (repeatable; names as in the data dictionary)"};
  option.checkValues = UnknownFieldName;
  option.apply = ForOptions<MetaOptions>([](MetaOptions& options, const std::vector<std::string>& values) {
    options.extraFields = values;
  });
  return option;
}

}  // namespace

FormatEntry MetaImageFormat() {
  return WithOptions<MetaOutputter, MetaOptions>("meta", "Meta Image", "MetaImage", {HeaderOnly(), Field()});
}

}  // namespace zel
