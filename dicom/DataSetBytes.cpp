/*
 * Turns a deflated or big-endian file into bytes in memory and hands them to the stream in place
 * of the file; other files, and a stream that is not open, are left alone.
 */
#include "dicom/DataSetBytes.h"

#include <algorithm>
#include <string>

#include "dicom/BigEndianDataSet.h"
#include "dicom/DicomStream.h"
#include "dicom/TransferSyntax.h"
#include "dicom/codecs/Inflate.h"

namespace zel {
namespace {

// No MR file inflates to more; a larger stream is read as far as this.
const size_t kLargestInflated = size_t(2) << 30;

std::string ReadAll(DicomStream& stream) {
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.Clear();
  stream.Seek(0);
  bytes.resize(stream.Read(&bytes[0], bytes.size()));
  stream.Clear();
  return bytes;
}

}  // namespace

void PrepareDataSet(DicomStream& stream, const TransferSyntax& syntax, uint64_t dataSetStart) {
  if (!stream.IsOpen() || (!syntax.deflated && !syntax.bigEndian)) return;
  const uint64_t position = stream.Tell();
  std::string bytes = ReadAll(stream);
  const size_t start = static_cast<size_t>(std::min<uint64_t>(dataSetStart, bytes.size()));
  if (syntax.deflated) {
    // The bytes before the data set stay in front of the inflated ones, so that dataSetStart and
    // the saved position still hold.
    std::string inflated = bytes.substr(0, start);
    InflateRaw(bytes.data() + start, bytes.size() - start, inflated, kLargestInflated);
    bytes.swap(inflated);
  } else {
    SwapToLittleEndian(&bytes[start], bytes.size() - start);
  }
  stream.UseMemory(std::move(bytes));
  stream.Seek(position);
}

}  // namespace zel
