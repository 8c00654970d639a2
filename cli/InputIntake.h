// Hands the collected input files to the converter, showing how far it has got.
#pragma once

#include "cli/InputFiles.h"

namespace zel {

class Console;
class Converter;

// The number of files the converter refused (each reported by the core).
int AddInputFiles(Converter& converter, const InputFiles& inputs, Console& console);

}  // namespace zel
