/*
 * Gives the fuzz targets a scratch folder per process, one-time registration of the output
 * formats, raw file writing, the lookup names and the splitting of one input into several files.
 * The folder is made by the first call of ScratchDir and kept in a static, so every later call
 * returns the same path. InitOnce forces that first call and then arranges the removal at exit.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "output/BuiltInFormats.h"

namespace fuzz {
namespace {

std::filesystem::path MakeScratch() {
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string pattern = (base / "tessary-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in the string's own buffer, so `pattern` holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

void RemoveScratch() {
  // With an error code, remove_all reports a file system error there instead of throwing while the
  // process exits.
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

}  // namespace

const std::string kFileSeparator = "\xffTESSARY-NEXT-FILE\xff";

void Discard::Say(zel::Problem problem) {
  // The volatile store keeps the compiler from dropping the two size reads.
  volatile size_t length = problem.where.size() + problem.text.size();
  (void)length;
}

void InitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  zel::RegisterBuiltInFormats();
  // The folder must exist before atexit is called: exit work runs in reverse order, so
  // RemoveScratch then still finds the static path alive.
  ScratchDir();
  std::atexit(RemoveScratch);
}

const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = MakeScratch();
  return dir;
}

void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A failed open ends here too, because writing to an unopened stream sets its error state.
  if (!file) std::abort();
}

const std::vector<std::string>& GenericNames() {
  static const std::vector<std::string> names = {
      "MF_GROUP_LENGTH", "MF_TRANSFER_SYNTAX", "IMAGE_TYPE", "SOP_INSTANCE", "STUDY_DATE",
      "SERIES_DATE", "STUDY_TIME", "SERIES_TIME", "MANUFACTURER", "STUDY_DESCRIPTION",
      "SERIES_DESCRIPTION", "MODEL_NAME", "PATIENT_NAME", "MR_ACQUISITION_TYPE", "SEQUENCE_NAME",
      "SLICE_THICKNESS", "REPETITION_TIME", "ECHO_TIME", "INVERSION_TIME", "NUMBER_OF_AVERAGES",
      "ECHO_NUMBER", "SLICE_SPACING", "SOFTWARE_VERSION", "TRIGGER_TIME", "FLIP_ANGLE",
      "STUDY_INSTANCE_UID", "SERIES_INSTANCE_UID", "STUDY_ID", "SERIES_NUMBER",
      "ACQUISITION_NUMBER", "INSTANCE_NUMBER", "IMAGE_POSITION_PATIENT",
      "IMAGE_ORIENTATION_PATIENT", "TEMPORAL_POSITION_ID", "IMAGE_ROWS", "IMAGE_COLUMNS",
      "PIXEL_SPACING", "BITS_ALLOCATED", "PIXEL_REPRESENTATION", "RESCALE_INTERCEPT",
      "RESCALE_SLOPE", "PIXEL_DATA", "ITEM_DELIMITER", "SQ_DELIMITER"};
  return names;
}

const std::vector<std::string>& NumarisNames() {
  static const std::vector<std::string> names = {"BASE_RAW_MATRIX_SIZE", "NUMBER_OF_SLICES_CURRENT",
                                                 "ORDER_OF_SLICES"};
  return names;
}

std::vector<std::string> SplitFiles(const uint8_t* data, size_t size, size_t maxFiles) {
  std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> files;
  size_t start = 0;
  // Stops one short of `maxFiles`, as the rest is added after the loop. With a limit of 3, four
  // joined parts A, B, C, D give A, B, and C and D still joined by their separator.
  while (files.size() + 1 < maxFiles) {
    size_t next = all.find(kFileSeparator, start);
    if (next == std::string::npos) break;
    files.push_back(all.substr(start, next - start));
    start = next + kFileSeparator.size();
  }
  // Runs even when nothing is left, so empty input gives one empty file.
  files.push_back(all.substr(start));
  return files;
}

}  // namespace fuzz
