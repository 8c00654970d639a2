// A window without a resizable border that shows the image of one DICOM file in grey, first
// scaled from the image's own minimum and maximum, and saves what it shows as BMP, JPEG or
// TIFF. It opens at the image's size when that fits in 90 % of the screen, scaled down to fit
// otherwise, and small images enlarged; the View menu and keys zoom, a drag with the right
// button sets the contrast (PictureView). A multi-frame file is shown one frame at a time,
// chosen with a slider below the picture or the Left, Right, Home and End keys; the title
// says which frame is shown.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

#include <memory>
#include <string>

#include "gui/PictureView.h"

class wxSlider;

namespace zel {

class FrameImages;
struct GreyPicture;
struct HeaderRecord;

class ImageFrame : public wxFrame {
 public:
  ImageFrame(wxWindow* parent, const wxString& path);
  ~ImageFrame() override;

  // What is shown, at the image's own size: the picture the window saves.
  const wxImage& GetImage() const;
  PictureView* GetView() const { return view; }

  // Menu ids of the "&File" menu.
  enum { exitId = PictureView::exitId, saveId = PictureView::saveId };

 private:
  // Sets `picture` from the file, and `frames` for a multi-frame file; returns what was
  // wrong with the file or its image, or empty. What the file lacks is shown black.
  std::string CreateImage(const std::string& path, GreyPicture& picture);
  template <typename T>
  std::string MakeGreyImage(const HeaderRecord& record, const std::string& path, GreyPicture& picture);
  // The picture of a file whose pixel values must be decoded (compressed or deflated): the
  // declared image, black where it does not decode, and why not.
  template <typename T>
  std::string MakeDecodedImage(const HeaderRecord& record, const std::string& path, GreyPicture& picture);
  // The picture of a colour image (three samples a pixel) in its own colours, as the core
  // decodes them: black where it does not decode, and why not.
  std::string MakeColourImage(const HeaderRecord& record, const std::string& path, GreyPicture& picture);
  // The slider (for more than one frame) and the keys of a multi-frame file.
  void AddFrameControls();
  // Shows frame `frame` (0 the first), kept within the file's frames.
  void ShowFrame(int frame);
  void OnSlider(wxCommandEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnViewCommand(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  PictureView* view = nullptr;
  // A multi-frame file only.
  std::unique_ptr<FrameImages> frames;
  wxSlider* slider = nullptr;
  int shown = 0;
  wxString fileTitle;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
