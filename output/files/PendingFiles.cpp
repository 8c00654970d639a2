#include "output/files/PendingFiles.h"

#include <utility>

namespace zel {

void PendingFiles::Add(std::unique_ptr<FileWriter> file) {
  if (file->Finish()) files.push_back(std::move(file));
}

void PendingFiles::PutInPlace() {
  for (const std::unique_ptr<FileWriter>& file : files) file->Close();
  files.clear();
}

}  // namespace zel
