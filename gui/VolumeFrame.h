// "View volume": the first volume of a series as the writers receive it, one slice at a
// time. The slices are those the handler gives for its first volume (after a mosaic is cut
// into its slices), in the order the writers write them, each rows x columns as stored. A
// slider and the Left, Right, Home and End keys choose the slice; the title says which
// slice is shown and its position along the slice normal. The picture zooms, takes a
// contrast and saves as in the image window.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/PictureView.h"

class wxSlider;

namespace zel {

class SeriesHandler;
struct GreyPicture;

class VolumeFrame : public wxFrame {
 public:
  // `name`: how the title names the series.
  VolumeFrame(wxWindow* parent, SeriesHandler& handler, const wxString& name);

  int Count() const { return static_cast<int>(positions.size()); }
  int Shown() const { return shown; }
  // The slice positions, in the order shown.
  const std::vector<float>& GetPositions() const { return positions; }
  PictureView* GetView() const { return view; }
  // Shows slice `slice` (0 the first), kept within the volume's slices.
  void ShowSlice(int slice);

  // Menu ids of the "&File" menu.
  enum { exitId = PictureView::exitId, saveId = PictureView::saveId };

 private:
  template <typename T>
  void ReadFirstVolume(SeriesHandler& handler);
  void OnSlider(wxCommandEvent& event);
  void OnKey(wxKeyEvent& event);

  wxString name;
  std::vector<float> positions;
  // The picture of slice k.
  std::function<GreyPicture(int)> slicePicture;
  PictureView* view = nullptr;
  wxSlider* slider = nullptr;
  int shown = -1;
};

}  // namespace zel
