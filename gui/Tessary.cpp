/*
 * Starts the program: the formats are registered before the frame is built, because its panel
 * fills the format choice from that registry.
 */
#include "gui/Tessary.h"

#include "gui/DisplayText.h"
#include "gui/TsFrame.h"
#include "output/BuiltInFormats.h"
#include "convert/ProgramLocale.h"

namespace zel {

bool Tessary::OnInit() {
  UseProgramLocale();
  RegisterBuiltInFormats();
  std::vector<std::string> paths;
  // Starts at 1 to skip the program name.
  for (int i = 1; i < argc; ++i) paths.push_back(FromDisplay(argv[i]));
  auto* frame = new TsFrame("Tessary", wxDefaultPosition, wxDefaultSize, paths);
  frame->Show(true);
  SetTopWindow(frame);
  return true;
}

}  // namespace zel
