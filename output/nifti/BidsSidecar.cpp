#include "output/nifti/BidsSidecar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "dicom/DicomDictionary.h"
#include "dicom/NumberText.h"
#include "dicom/ValueText.h"
#include "series/FirstSlice.h"
#include "series/SeriesHandler.h"

namespace zel {
namespace {

using Json = nlohmann::ordered_json;

// A derived value with the digits it can have: 0.0852, not 0.08520000000000001.
double Tidy(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", value);
  return std::strtod(text, nullptr);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts = SplitValues(text);
  for (std::string& part : parts) part = TrimSpaces(part);
  return parts;
}

// Hours, minutes and seconds of a DICOM time (hhmmss.ffffff as a number).
std::string ClockTime(double time) {
  long long micro = std::llround(time * 1e6);
  const long long hours = micro / 10000000000LL;
  micro -= hours * 10000000000LL;
  const long long minutes = micro / 100000000LL;
  micro -= minutes * 100000000LL;
  char text[96];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%06lld", hours, minutes, micro / 1000000, micro % 1000000);
  return text;
}

// The series' first file, which keeps its element values; `said` takes what the look-ups say.
class FirstFile {
 public:
  FirstFile(const HeaderRecord* record, ProblemSink& said) : record(record), said(said) {}

  bool Text(const char* name, std::string& out) const {
    std::string text;
    if (!record || !record->Find(name, text, said)) return false;
    out = TrimSpaces(text);
    return !out.empty();
  }
  bool Number(const char* name, double& out) const {
    const std::vector<std::string>* values = record ? record->Values(GenericDictionary().Entry(name, said)) : nullptr;
    if (!values || values->empty()) return false;
    return ParseDouble(Split(values->front()).front(), out);
  }
  const HeaderTexts* Texts() const { return record ? record->texts.get() : nullptr; }
  ProblemSink& Said() const { return said; }

 private:
  const HeaderRecord* record;
  ProblemSink& said;
};

void PutText(Json& json, const char* key, const FirstFile& file, const char* name) {
  std::string text;
  if (file.Text(name, text)) json[key] = text;
}

// `scale` turns the DICOM unit into BIDS'.
void PutNumber(Json& json, const char* key, const FirstFile& file, const char* name, double scale = 1) {
  double value = 0;
  if (file.Number(name, value)) json[key] = Tidy(value * scale);
}

bool CsaNumber(const CsaItem& item, double& out) {
  return item.found == 1 && ParseDouble(TrimSpaces(item.value.substr(0, item.value.find('\0'))), out);
}

// PhaseEncodingDirection with its sign where the Siemens CSA gives it or the volume has a phase
// polarity (PhaseEncodingAxis where neither does), and the echo spacing and readout time from the bandwidth per pixel in the phase
// direction: EffectiveEchoSpacing = 1 / (bandwidth x phase lines), TotalReadoutTime =
// EffectiveEchoSpacing x (phase lines - 1), the phase lines being the image's extent along
// the phase axis. The axes are those of the image as stored: i along a row, j down the rows.
// A forward volume of a series that reverses its phase encoding is encoded up the stored rows
// (j-); a reversed one, its rows turned back as the forward ones lie, down them (j).
void PutPhaseEncoding(Json& json, const FirstFile& file, SeriesHandler& handler, int polarity) {
  std::string direction;
  if (!file.Text("IN_PLANE_PHASE_ENCODING_DIRECTION", direction)) return;
  // Enhanced files write COLUMN.
  const bool columns = direction == "COL" || direction == "COLUMN";
  if (!columns && direction != "ROW") return;
  const std::string axis = columns ? "j" : "i";
  const HeaderTexts* texts = file.Texts();
  double positive = -1;
  if (polarity != 0)
    json["PhaseEncodingDirection"] = polarity < 0 ? axis : axis + "-";
  else if (texts && CsaNumber(texts->phasePositive, positive) && (positive == 0 || positive == 1))
    json["PhaseEncodingDirection"] = positive == 1 ? axis : axis + "-";
  else
    json["PhaseEncodingAxis"] = axis;
  double bandwidth = 0;
  const int lines = columns ? handler.GetRows() : handler.GetColumns();
  if (!texts || !CsaNumber(texts->phaseBandwidth, bandwidth) || !(bandwidth > 0) || lines < 2) return;
  const double spacing = 1.0 / (bandwidth * lines);
  json["EffectiveEchoSpacing"] = Tidy(spacing);
  json["TotalReadoutTime"] = Tidy(spacing * (lines - 1));
}

}  // namespace

std::string MakeBidsSidecar(SeriesHandler& handler, const VolumeId& firstVolume, const std::vector<double>* sliceTimes,
                            const std::string& version) {
  const FirstFile file(handler.GetSeriesFiles().GetFirstRecord(), handler.GetSeriesFiles().Held());
  const FirstSlice volume = FindFirstSlice(handler, firstVolume);
  const FrameFacts* frame = volume.Frame();
  Json json;
  PutText(json, "Manufacturer", file, "MANUFACTURER");
  PutText(json, "ManufacturersModelName", file, "MODEL_NAME");
  PutNumber(json, "MagneticFieldStrength", file, "MAGNETIC_FIELD_STRENGTH");
  PutText(json, "SoftwareVersions", file, "SOFTWARE_VERSION");
  PutText(json, "SeriesDescription", file, "SERIES_DESCRIPTION");
  PutText(json, "ProtocolName", file, "PROTOCOL_NAME");
  double number = 0;
  if (file.Number("SERIES_NUMBER", number)) json["SeriesNumber"] = static_cast<long long>(number);

  std::string imageType;
  if (frame && !frame->frameType.empty())
    imageType = frame->frameType;
  else if (!(volume.record && volume.record->texts && volume.record->Find("IMAGE_TYPE", imageType, file.Said())))
    file.Text("IMAGE_TYPE", imageType);
  if (!imageType.empty()) json["ImageType"] = Split(imageType);
  if (volume.record && volume.record->acquisitionTime > 0)
    json["AcquisitionTime"] = ClockTime(volume.record->acquisitionTime);

  // Milliseconds in the files, seconds in the sidecar.
  const double echoTime = frame && frame->hasEchoTime ? frame->echoTime : volume.record ? volume.record->echoTime : 0;
  if (echoTime > 0) json["EchoTime"] = Tidy(echoTime / 1000);
  PutNumber(json, "RepetitionTime", file, "REPETITION_TIME", 1e-3);
  PutNumber(json, "InversionTime", file, "INVERSION_TIME", 1e-3);
  PutNumber(json, "FlipAngle", file, "FLIP_ANGLE");
  PutNumber(json, "SliceThickness", file, "SLICE_THICKNESS");
  if (sliceTimes && !sliceTimes->empty()) {
    Json times = Json::array();
    for (double time : *sliceTimes) times.push_back(Tidy(time));
    json["SliceTiming"] = times;
  }
  PutPhaseEncoding(json, file, handler, firstVolume.phasePolarity);
  const HeaderTexts* texts = file.Texts();
  if (texts && texts->protocol.multibandFactor > 0) json["MultibandAccelerationFactor"] = texts->protocol.multibandFactor;
  json["ConversionSoftware"] = "Tessary";
  json["ConversionSoftwareVersion"] = version;
  // Text that is no UTF-8 (Latin-1 descriptions) is replaced, not refused.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zel
