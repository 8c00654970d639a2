/*
 * Shows the first volume of a series as grey slices, one at a time. The constructor finds the
 * pixel type, reads the volume and then builds the view; ReadFirstVolume leaves the slice
 * positions and a function that makes the picture of slice k, so the rest needs no pixel type.
 * Slider and keys both end in ShowSlice, which keeps picture, slider and title in step.
 */
#include "gui/VolumeFrame.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include <algorithm>
#include <memory>

#include "gui/CoreMessages.h"
#include "gui/GreyImage.h"
#include "gui/PictureView.h"
#include "gui/SavePicture.h"
#include "series/SeriesHandler.h"

namespace zel {

VolumeFrame::VolumeFrame(wxWindow* parent, SeriesHandler& handler, const wxString& name)
    : wxFrame(parent, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      name(name) {
  // Menu events not handled here would otherwise travel on to the parent panel, which binds menu
  // ids of its own.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  CreateStatusBar(1);
  SetMenuBar(PictureView::MakeMenuBar());
  // `view` is created further down; the handlers read it only when a command arrives.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SavePicture(view->GetShown(), this); }, saveId);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(false); }, exitId);
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { view->RunCommand(event.GetId()); }, PictureView::zoomInId,
       PictureView::resetContrastId);

  // The type the writers read the series in: the first file's BITS_ALLOCATED +
  // PIXEL_REPRESENTATION; without BITS_ALLOCATED they convert nothing.
  int allocated = 0, representation = 0;
  const SeriesFiles& files = handler.GetSeriesFiles();
  const bool typed = files.Find("BITS_ALLOCATED", allocated);
  if (typed) files.Find("PIXEL_REPRESENTATION", representation);
  ShowMessages(files.Held().Take());
  if (typed) {
    // The sum selects the type: 16 bits allocated with representation 0 give 16 (unsigned), with 1
    // they give 17 (signed). The lambda uses its argument for the type alone.
    WithPixelType(allocated + representation, [&](auto zero) { ReadFirstVolume<decltype(zero)>(handler); });
  }

  view = new PictureView(this);
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view, 1, wxEXPAND);
  if (Count() > 1) {
    // The slider counts from 1 and the slices from 0; OnSlider and ShowSlice convert.
    slider = new wxSlider(this, wxID_ANY, 1, 1, Count());
    sizer->Add(slider, 0, wxEXPAND);
    Bind(wxEVT_SLIDER, &VolumeFrame::OnSlider, this);
  }
  SetSizer(sizer);
  Bind(wxEVT_CHAR_HOOK, &VolumeFrame::OnKey, this);
  if (Count() == 0) {
    wxLogError("%s: no volume to show", name);
    // A single black pixel gives the view a picture to hold when nothing was read.
    GreyPicture black;
    black.image.Create(1, 1, true);
    view->SetPicture(std::move(black), ScreenSize(this));
    SetTitle(name + " (no slices)");
  } else {
    ShowSlice(0);
  }
  view->SetOnChange([this] { FitFrameToView(this, view); });
  FitFrameToView(this, view);
}

template <typename T>
void VolumeFrame::ReadFirstVolume(SeriesHandler& handler) {
  // Only the first volume is read: the reading stops once it is taken.
  auto volume = std::make_shared<Volume<T>>();
  bool read = false;
  SeriesRun alone;
  const VolumeTaker<T> first = [&](const VolumeId&, Volume<T>& taken) {
    *volume = std::move(taken);
    read = true;
    return false;
  };
  {
    // What the series' questions find wrong while it is read takes its place among its lines.
    const HeldProblems::Listening listening(handler.GetSeriesFiles().Held(), alone);
    handler.StreamVolumes(first, alone, VolumeReady<T>());
  }
  ShowMessages(alone.GetResult().messages);
  // Without a volume, `positions` stays empty and slicePicture unset.
  if (!read) return;
  std::vector<const std::vector<T>*> slices;
  for (const auto& slice : volume->slices) {
    positions.push_back(slice.first);
    slices.push_back(&slice.second);
  }
  // `slices` points into the volume; capturing the shared pointer keeps those pixels alive as long
  // as the function is held.
  slicePicture = [volume, slices](int k) { return MakeGreyPicture(*slices[k], volume->columns, volume->rows); };
}

void VolumeFrame::ShowSlice(int slice) {
  if (Count() == 0) return;
  slice = std::clamp(slice, 0, Count() - 1);
  // The same slice again, as when a key is pressed at the end of the range, does not make the
  // picture anew.
  if (slice != shown) {
    view->SetPicture(slicePicture(slice), ScreenSize(this));
    shown = slice;
  }
  if (slider) slider->SetValue(slice + 1);
  SetTitle(wxString::Format("%s (slice %d of %d, position %g)", name, slice + 1, Count(), positions[slice]));
}

void VolumeFrame::OnSlider(wxCommandEvent& event) { ShowSlice(event.GetInt() - 1); }

void VolumeFrame::OnKey(wxKeyEvent& event) {
  // The view gets each key first, then slice stepping; a key neither uses is passed on by Skip().
  if (view->HandleKey(event.GetKeyCode())) return;
  const int next = SteppedIndex(event.GetKeyCode(), shown, Count());
  if (next < 0) {
    event.Skip();
  } else {
    ShowSlice(next);
  }
}

}  // namespace zel
