// A grey picture shown zoomed in a scrolled area, the View menu and keys that zoom it, and
// the contrast the user sets by dragging with the right button: left and right change the
// window, up and down the level. Pixels are repeated when zoomed in and averaged when zoomed
// out. Zoom and contrast belong to the view and are not kept anywhere else.
#pragma once

#include <wx/image.h>
#include <wx/scrolwin.h>

#include <functional>

#include "gui/GreyImage.h"

class wxFrame;
class wxMenuBar;

namespace zel {

// Room for a picture on a screen of `screen` pixels: 90 % of it.
wxSize PictureRoom(const wxSize& screen);
// The zoom a picture opens at: 1 when it fits in `room`, enlarged by whole steps to at least
// 256 pixels on its longer side while it still fits, else scaled down to fit.
double OpeningZoom(const wxSize& picture, const wxSize& room);
// The size of `picture` zoomed by `zoom`, at least one pixel each way.
wxSize ZoomedSize(const wxSize& picture, double zoom);
// The picture that Left, Right, Home or End moves to from picture `shown` of `count` (Left
// and Right as far as the first and last); -1 for any other key.
int SteppedIndex(int key, int shown, int count);
// `picture` zoomed out by `zoom` (below 1), each pixel the average of those it covers.
wxImage Reduced(const wxImage& picture, double zoom);
// What the part `area` (in pixels of the zoomed picture) of `picture` zoomed by `zoom`
// shows; the nearest picture pixel for each pixel when zoomed in, Reduced when zoomed out.
wxImage ZoomedPart(const wxImage& picture, double zoom, const wxRect& area);

// The size of the screen `window` is on (the first screen before it is shown).
wxSize ScreenSize(const wxWindow* window);

class PictureView;
// Sizes `frame`, whose sizer holds `view`, to the view's area, and says the zoom and the
// contrast in its status bar.
void FitFrameToView(wxFrame* frame, PictureView* view);

class PictureView : public wxScrolledCanvas {
 public:
  // Menu ids of the picture windows: the File menu's, then the View menu's.
  enum { exitId = 0, saveId = 1, zoomInId = 2, zoomOutId = 3, actualSizeId = 4, fitId = 5, resetContrastId = 6 };

  explicit PictureView(wxWindow* parent);

  // The menu bar of a picture window: "&File" (Save, Exit) and "&View" (Zoom in, Zoom out,
  // 1:1, Fit and Reset contrast).
  static wxMenuBar* MakeMenuBar();

  // Shows `picture`; a contrast the user set stays. The first picture sets the zoom it
  // opens at for a screen of `screen` pixels.
  void SetPicture(GreyPicture picture, const wxSize& screen);
  // What is shown, at the picture's own size.
  const wxImage& GetShown() const { return shown; }
  const GreyPicture& GetPicture() const { return picture; }

  double GetZoom() const { return zoom; }
  void SetZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  // The zoom the picture opened at.
  void Fit();

  // Whether the user set a contrast of the view's own, and which.
  bool HasOwnContrast() const { return ownContrast; }
  Contrast GetContrast() const { return ownContrast ? contrast : picture.Span(); }
  void SetContrast(const Contrast& contrast);
  // Back to the first view's grey levels.
  void ResetContrast();

  // Runs the View menu command `id`; false for any other id.
  bool RunCommand(int id);
  // Zooms for +, = and -; false for any other key.
  bool HandleKey(int keyCode);
  // The area the view needs for the zoomed picture, at most the room on the screen.
  wxSize AreaSize() const;
  // Called after the zoom or the contrast changed.
  void SetOnChange(std::function<void()> onChange) { this->onChange = std::move(onChange); }
  // The change a right-button drag by `dx`, `dy` pixels makes to `start`.
  Contrast Dragged(const Contrast& start, int dx, int dy) const;

 private:
  void Changed();
  void Repaint();
  void OnPaint(wxPaintEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  GreyPicture picture;
  wxImage shown;
  bool ownContrast = false;
  Contrast contrast;
  double zoom = 1;
  double openingZoom = 1;
  wxSize room;
  // Shown scaled down, for the zoom it was made for.
  wxImage reduced;
  double reducedZoom = 0;
  wxPoint dragStart;
  Contrast dragContrast;
  std::function<void()> onChange;
};

}  // namespace zel
