/*
 * Adopts the environment's locale first, since setting LC_ALL later would undo the two overrides.
 */
#include "convert/ProgramLocale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace zel {

void UseProgramLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace zel
