#include "cli/InputIntake.h"

#include "cli/Console.h"
#include "convert/Converter.h"

#include <string>

namespace zel {

int AddInputFiles(Converter& converter, const InputFiles& inputs, Console& console) {
  int refused = 0;
  size_t seriesCount = 0;
  const size_t total = inputs.files.size();
  for (size_t i = 0; i < total; ++i) {
    const InputFile& file = inputs.files[i];
    bool fileRefused = false;
    converter.AddFile(file.path.c_str(), file.checkExtension, &fileRefused);
    if (fileRefused) ++refused;
    size_t now = converter.GetSeriesList().size();
    if (console.IsTerminal()) {
      console.Progress("adding file " + std::to_string(i + 1) + " of " + std::to_string(total) + ", " +
                       std::to_string(now) + " series");
    } else if (now > seriesCount) {
      console.Progress("series " + std::to_string(now) + " found: " + file.path);
    }
    seriesCount = now;
  }
  console.EndProgress();
  return refused;
}

}  // namespace zel
