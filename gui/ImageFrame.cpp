#include "gui/ImageFrame.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dicom/ColourSamples.h"
#include "dicom/DicomFile.h"
#include "dicom/HeaderRecord.h"
#include "dicom/PixelData.h"
#include "gui/CoreMessages.h"
#include "gui/FileTitle.h"
#include "gui/FrameImages.h"
#include "gui/GreyImage.h"
#include "gui/PictureView.h"
#include "gui/SavePicture.h"

namespace zel {
namespace {

// A declared image of at most this many pixels is shown at its size even when the file
// holds less data; anything larger must be backed by the file's bytes.
const uint64_t kPlainPixelLimit = 4096 * 4096;

// Where the pixel data value lies and how much of it the file really holds.
struct PixelBytes {
  uint64_t offset = 0;
  uint64_t present = 0;    // bytes of the value inside the file
  bool truncated = false;  // the value runs past the end of the file
};

PixelBytes LocatePixelData(const HeaderRecord& record) {
  PixelBytes bytes;
  const int32_t offset = record.pixelData.Offset();
  const uint64_t size = record.fileSize;
  if (offset < 0 || static_cast<uint64_t>(offset) > size) return bytes;
  bytes.offset = static_cast<uint64_t>(offset);
  const uint64_t inFile = size - bytes.offset;
  bytes.present = std::min<uint64_t>(record.pixelData.length, inFile);
  bytes.truncated = record.pixelData.length > inFile;
  return bytes;
}

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// The picture's size: the declared one when it is sane, else what `values` can fill.
// `problem` names what was missing or short.
void FitSize(bool haveRows, bool haveColumns, uint64_t values, uint64_t fileValues,
             uint64_t& rows, uint64_t& columns, std::string& problem) {
  if (!haveRows || !haveColumns) {
    problem = "image rows or columns missing; the size is taken from the pixel data";
    if (haveColumns) {
      rows = CeilDiv(values, columns);
    } else if (haveRows) {
      columns = CeilDiv(values, rows);
    } else {
      columns = static_cast<uint64_t>(std::ceil(std::sqrt(static_cast<double>(values))));
      rows = columns ? CeilDiv(values, columns) : 0;
    }
    rows = std::max<uint64_t>(rows, 1);
    columns = std::max<uint64_t>(columns, 1);
    return;
  }
  const uint64_t declared = rows * columns;
  if (values >= declared) return;
  problem = values ? "pixel data shorter than the image; the rest is shown black"
                   : "no pixel data; the image is shown black";
  if (declared <= kPlainPixelLimit || declared <= fileValues) return;
  columns = std::max<uint64_t>(1, std::min(columns, values));
  rows = std::max<uint64_t>(1, CeilDiv(values, columns));
}

}  // namespace

wxBEGIN_EVENT_TABLE(ImageFrame, wxFrame)
  EVT_MENU(ImageFrame::saveId, ImageFrame::OnSave)
  EVT_MENU(ImageFrame::exitId, ImageFrame::OnExit)
wxEND_EVENT_TABLE()

ImageFrame::ImageFrame(wxWindow* parent, const wxString& path)
    : wxFrame(parent, wxID_ANY, path, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  // A window of its own: its command events (right-clicks, menu items) stop here rather
  // than reaching the main panel, whose handlers would act on the trees.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  CreateStatusBar(1);
  SetMenuBar(PictureView::MakeMenuBar());
  Bind(wxEVT_MENU, &ImageFrame::OnViewCommand, this, PictureView::zoomInId, PictureView::resetContrastId);

  fileTitle = FileTitle(path);
  SetTitle(fileTitle);

  view = new PictureView(this);
  GreyPicture picture;
  const std::string problem = CreateImage(path.utf8_string(), picture);
  if (!problem.empty()) wxLogError("%s: %s", path, problem);
  view->SetPicture(std::move(picture), ScreenSize(this));
  view->SetOnChange([this] { FitFrameToView(this, view); });
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view, 1, wxEXPAND);
  SetSizer(sizer);
  if (frames) AddFrameControls();
  Bind(wxEVT_CHAR_HOOK, &ImageFrame::OnKey, this);
  FitFrameToView(this, view);
}

ImageFrame::~ImageFrame() = default;

const wxImage& ImageFrame::GetImage() const { return view->GetShown(); }

std::string ImageFrame::CreateImage(const std::string& path, GreyPicture& picture) {
  HeaderRecord record;
  {
    DicomFile file(path);
    if (!file.HasError()) record = ReadHeaderRecord(file);
    ShowMessages(file.Problems().Take());
    if (file.HasError()) {
      picture.image.Create(1, 1, true);
      return file.GetErrorText();
    }
  }
  if (FrameImages::Shows(record)) {
    frames = std::make_unique<FrameImages>(path, record);
    picture = frames->Read(0);
    return frames->Complete() ? "" : "pixel data cut off by the end of the file; what is missing is shown black";
  }
  if (IsColour(record)) return MakeColourImage(record, path, picture);
  return WithPixelType(PixelType(record),
                       [&](auto zero) { return MakeGreyImage<decltype(zero)>(record, path, picture); });
}

template <typename T>
std::string ImageFrame::MakeGreyImage(const HeaderRecord& record, const std::string& path, GreyPicture& picture) {
  if (!record.syntax->KeepsPixelsInPlace()) return MakeDecodedImage<T>(record, path, picture);
  int declaredRows = 0, declaredColumns = 0;
  ShownProblems shown;
  const bool haveRows = record.Find("IMAGE_ROWS", declaredRows, shown) && declaredRows > 0;
  const bool haveColumns = record.Find("IMAGE_COLUMNS", declaredColumns, shown) && declaredColumns > 0;
  const PixelBytes bytes = LocatePixelData(record);
  const uint64_t fileValues = record.fileSize / sizeof(T);
  const uint64_t presentValues = bytes.present / sizeof(T);

  uint64_t rows = haveRows ? declaredRows : 0;
  uint64_t columns = haveColumns ? declaredColumns : 0;
  std::string problem;
  FitSize(haveRows, haveColumns, presentValues, fileValues, rows, columns, problem);
  const uint64_t n = rows * columns;

  // The last n values of the pixel data, or as many as the file holds.
  std::vector<T> values;
  const uint64_t count = std::min(n, presentValues);
  if (bytes.truncated)
    values = ReadLeadingPixels<T>(path, record, count);
  else if (count > 0)
    ReadPixelData(path, record, values, static_cast<unsigned>(count * sizeof(T)));

  picture = MakeGreyPicture(values, static_cast<int>(columns), static_cast<int>(rows));
  return problem;
}

template <typename T>
std::string ImageFrame::MakeDecodedImage(const HeaderRecord& record, const std::string& path, GreyPicture& picture) {
  int rows = std::max(record.rows, 1), columns = std::max(record.columns, 1);
  std::vector<T> values;
  const PixelRead read =
      ReadPixelData(path, record, values, static_cast<unsigned>(uint64_t(rows) * uint64_t(columns) * sizeof(T)));
  std::string problem;
  if (read.Fault())
    problem = read.Fault()->text;
  else if (!read.Complete())
    problem = "pixel data shorter than the image; the rest is shown black";
  // Nothing decoded says nothing of the picture's size: a black one only as large as is sane.
  if (values.empty() && uint64_t(rows) * uint64_t(columns) > kPlainPixelLimit) rows = columns = 1;
  picture = MakeGreyPicture(values, columns, rows);
  return problem;
}

std::string ImageFrame::MakeColourImage(const HeaderRecord& record, const std::string& path, GreyPicture& picture) {
  const int rows = std::max(record.rows, 1), columns = std::max(record.columns, 1);
  std::vector<unsigned char> rgb;
  const PixelRead read = ReadPixelData(path, record, rgb, static_cast<unsigned>(3 * uint64_t(rows) * uint64_t(columns)));
  std::string problem;
  if (read.Fault())
    problem = read.Fault()->text;
  else if (!read.Complete())
    problem = "pixel data shorter than the image; the rest is shown black";
  picture = MakeColourPicture(rgb, columns, rows);
  return problem;
}

void ImageFrame::AddFrameControls() {
  if (frames->Count() > 1) {
    slider = new wxSlider(this, wxID_ANY, 1, 1, frames->Count());
    GetSizer()->Add(slider, 0, wxEXPAND);
    Bind(wxEVT_SLIDER, &ImageFrame::OnSlider, this);
  }
  ShowFrame(0);
}

void ImageFrame::ShowFrame(int frame) {
  frame = std::clamp(frame, 0, frames->Count() - 1);
  if (frame != shown) {
    view->SetPicture(frames->Read(frame), ScreenSize(this));
    shown = frame;
  }
  if (slider) slider->SetValue(frame + 1);
  SetTitle(wxString::Format("%s (frame %d of %d)", fileTitle, frame + 1, frames->Count()));
}

void ImageFrame::OnSlider(wxCommandEvent& event) { ShowFrame(event.GetInt() - 1); }

// The slider moves with the keys the toolkit gives it while it has the focus; these keys work
// wherever the focus is.
void ImageFrame::OnKey(wxKeyEvent& event) {
  if (view->HandleKey(event.GetKeyCode())) return;
  if (!frames) {
    event.Skip();
    return;
  }
  const int next = SteppedIndex(event.GetKeyCode(), shown, frames->Count());
  if (next < 0) {
    event.Skip();
  } else {
    ShowFrame(next);
  }
}

void ImageFrame::OnViewCommand(wxCommandEvent& event) { view->RunCommand(event.GetId()); }

void ImageFrame::OnSave(wxCommandEvent&) { SavePicture(GetImage(), this); }

void ImageFrame::OnExit(wxCommandEvent&) { Close(false); }

}  // namespace zel
