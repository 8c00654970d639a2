// A small fixed-size window that shows the image of one DICOM file in grey, scaled from
// the image's own minimum and maximum, and saves that picture as BMP, JPEG or TIFF. A
// multi-frame file is shown one frame at a time, chosen with a slider below the picture or
// the Left, Right, Home and End keys; the title says which frame is shown.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

#include <memory>
#include <string>

class wxSlider;

namespace zel {

class FrameImages;
struct HeaderRecord;

class ImageFrame : public wxFrame {
 public:
  ImageFrame(wxWindow* parent, const wxString& path);
  ~ImageFrame() override;

  const wxImage& GetImage() const { return image; }

  // Menu ids of the "&File" menu.
  enum { exitId = 0, saveId = 1 };

 private:
  // Sets `image` from the file, and `frames` for a multi-frame file; returns what was wrong
  // with the file or its image, or empty. What the file lacks is shown black.
  std::string CreateImage(const std::string& path);
  template <typename T>
  std::string MakeGreyImage(const HeaderRecord& record, const std::string& path);
  // The picture of a file whose pixel values must be decoded (compressed or deflated): the
  // declared image, black where it does not decode, and why not.
  template <typename T>
  std::string MakeDecodedImage(const HeaderRecord& record, const std::string& path);
  // The slider (for more than one frame) and the keys of a multi-frame file.
  void AddFrameControls();
  // Shows frame `frame` (0 the first), kept within the file's frames.
  void ShowFrame(int frame);
  void OnSlider(wxCommandEvent& event);
  void OnFrameKey(wxKeyEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  wxImage image;
  // A multi-frame file only.
  std::unique_ptr<FrameImages> frames;
  wxSlider* slider = nullptr;
  int shown = 0;
  wxString fileTitle;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
