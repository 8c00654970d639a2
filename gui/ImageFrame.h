// A small fixed-size window that shows the image of one DICOM file in grey, scaled from
// the image's own minimum and maximum, and saves that picture as BMP, JPEG or TIFF.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

#include <string>

namespace zel {

struct HeaderRecord;

class ImageFrame : public wxFrame {
 public:
  ImageFrame(wxWindow* parent, const wxString& path);

  const wxImage& GetImage() const { return image; }

  // Menu ids of the "&File" menu.
  enum { exitId = 0, saveId = 1 };

 private:
  // Sets `image` from the file; returns what was wrong with the file or its image, or
  // empty. What the file lacks is shown black.
  std::string CreateImage(const std::string& path);
  template <typename T>
  std::string MakeGreyImage(const HeaderRecord& record, const std::string& path);
  void OnPaint(wxPaintEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  wxImage image;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace zel
