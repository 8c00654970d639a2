/*
 * Shows a picture through three stages: `picture` holds the source, `shown` is that picture with
 * the contrast applied at its own size, and OnPaint zooms only what has to be redrawn. Contrast
 * changes go through Repaint, which remakes `shown`, while zoom changes only resize the virtual
 * area and redraw. Both then call onChange, where a frame can refit itself with FitFrameToView.
 * SetPicture has to come first, because it sets the room and the opening zoom that sizing relies
 * on.
 */
#include "gui/PictureView.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

// Two steps double or halve the size.
const double kZoomStep = std::sqrt(2.0);
const double kMinZoom = 1.0 / 64;
const double kMaxZoom = 256;
const int kEnlargedSide = 256;

}  // namespace

wxSize PictureRoom(const wxSize& screen) { return wxSize(screen.x * 9 / 10, screen.y * 9 / 10); }

// With a room of 1728 x 972, a 100 x 50 picture opens at 3, the first whole factor that brings its
// longer side to 256 or more, and a 3456 x 972 picture opens at 0.5. Sides are raised to 1 so that
// an empty picture cannot divide by zero.
double OpeningZoom(const wxSize& picture, const wxSize& room) {
  const int width = std::max(picture.x, 1), height = std::max(picture.y, 1);
  if (width > room.x || height > room.y)
    return std::min(static_cast<double>(room.x) / width, static_cast<double>(room.y) / height);
  const int side = std::max(width, height);
  int factor = 1;
  while (side * factor < kEnlargedSide && width * (factor + 1) <= room.x && height * (factor + 1) <= room.y) ++factor;
  return factor;
}

wxSize ZoomedSize(const wxSize& picture, double zoom) {
  return wxSize(std::max(1, static_cast<int>(std::lround(picture.x * zoom))),
                std::max(1, static_cast<int>(std::lround(picture.y * zoom))));
}

// At either end the result is the index already shown: Right from 4 of 5 gives min(5, 4) = 4.
int SteppedIndex(int key, int shown, int count) {
  switch (key) {
    case WXK_LEFT: return std::max(shown - 1, 0);
    case WXK_RIGHT: return std::min(shown + 1, count - 1);
    case WXK_HOME: return 0;
    case WXK_END: return count - 1;
    default: return -1;
  }
}

wxImage Reduced(const wxImage& picture, double zoom) {
  const wxSize size = ZoomedSize(picture.GetSize(), zoom);
  return picture.Scale(size.x, size.y, wxIMAGE_QUALITY_BOX_AVERAGE);
}

// An area outside the picture gives an invalid image, which callers must test with IsOk. Below 1
// the whole picture is reduced for each call, which is why OnPaint keeps its own reduced copy
// instead.
wxImage ZoomedPart(const wxImage& picture, double zoom, const wxRect& area) {
  const wxRect whole(ZoomedSize(picture.GetSize(), zoom));
  const wxRect part = area.Intersect(whole);
  if (part.IsEmpty()) return wxImage();
  if (zoom < 1) return Reduced(picture, zoom).GetSubImage(part);
  wxImage zoomed(part.width, part.height, false);
  const unsigned char* from = picture.GetData();
  unsigned char* to = zoomed.GetData();
  const int width = picture.GetWidth(), height = picture.GetHeight();
  for (int y = 0; y < part.height; ++y) {
    const int sourceY = std::min(height - 1, static_cast<int>((part.y + y) / zoom));
    for (int x = 0; x < part.width; ++x) {
      const int sourceX = std::min(width - 1, static_cast<int>((part.x + x) / zoom));
      // Pixels are three bytes, RGB, in rows without padding. At zoom 2, columns 4 and 5 both read
      // source column 2. The cast keeps the offset from overflowing int on large pictures.
      std::copy_n(from + 3 * (size_t(sourceY) * width + sourceX), 3, to);
      to += 3;
    }
  }
  return zoomed;
}

wxSize ScreenSize(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  return wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetGeometry().GetSize();
}

void FitFrameToView(wxFrame* frame, PictureView* view) {
  // Fit takes the frame's size from its sizer, so the view's minimum size must be set before it.
  view->SetMinSize(view->AreaSize());
  frame->Fit();
  frame->Layout();
  wxString status = wxString::Format("Zoom %d %%", static_cast<int>(std::lround(view->GetZoom() * 100)));
  if (view->HasOwnContrast()) {
    const Contrast contrast = view->GetContrast();
    status += wxString::Format(", window %g, level %g", contrast.window, contrast.level);
  }
  frame->SetStatusText(status);
}

PictureView::PictureView(wxWindow* parent) : wxScrolledCanvas(parent, wxID_ANY) {
  SetBackgroundColour(*wxBLACK);
  SetScrollRate(16, 16);
  Bind(wxEVT_PAINT, &PictureView::OnPaint, this);
  Bind(wxEVT_RIGHT_DOWN, &PictureView::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &PictureView::OnRightUp, this);
  Bind(wxEVT_MOTION, &PictureView::OnMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &PictureView::OnWheel, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &PictureView::OnCaptureLost, this);
}

wxMenuBar* PictureView::MakeMenuBar() {
  wxMenu* file = new wxMenu;
  file->Append(saveId, "&Save", "Save image");
  file->Append(exitId, "E&xit", "Close this window");
  wxMenu* menu = new wxMenu;
  menu->Append(zoomInId, "Zoom &in", "Show the picture larger (+ or Ctrl + wheel)");
  menu->Append(zoomOutId, "Zoom &out", "Show the picture smaller (- or Ctrl + wheel)");
  menu->Append(actualSizeId, "&1:1", "One screen pixel for each image pixel");
  menu->Append(fitId, "&Fit", "The size the window opened at");
  menu->AppendSeparator();
  menu->Append(resetContrastId, "&Reset contrast", "The grey levels the window opened with");
  wxMenuBar* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(menu, "&View");
  return bar;
}

void PictureView::SetPicture(GreyPicture next, const wxSize& screen) {
  // Tested before the assignment replaces the old picture. Later pictures keep the current zoom,
  // and onChange is not called here.
  const bool first = !picture.image.IsOk();
  picture = std::move(next);
  if (first) {
    room = PictureRoom(screen);
    openingZoom = zoom = OpeningZoom(picture.image.GetSize(), room);
    SetVirtualSize(ZoomedSize(picture.image.GetSize(), zoom));
  }
  Repaint();
}

void PictureView::SetZoom(double next) {
  next = std::clamp(next, kMinZoom, kMaxZoom);
  // At a limit the clamped value equals the current zoom, so further steps cause neither a redraw
  // nor a call to onChange.
  if (next == zoom) return;
  zoom = next;
  SetVirtualSize(ZoomedSize(picture.image.GetSize(), zoom));
  Refresh(false);
  Changed();
}

void PictureView::ZoomIn() { SetZoom(zoom * kZoomStep); }
void PictureView::ZoomOut() { SetZoom(zoom / kZoomStep); }
void PictureView::Fit() { SetZoom(openingZoom); }

void PictureView::SetContrast(const Contrast& next) {
  contrast = next;
  ownContrast = true;
  Repaint();
  Changed();
}

void PictureView::ResetContrast() {
  ownContrast = false;
  Repaint();
  Changed();
}

bool PictureView::RunCommand(int id) {
  switch (id) {
    case zoomInId: ZoomIn(); return true;
    case zoomOutId: ZoomOut(); return true;
    case actualSizeId: SetZoom(1); return true;
    case fitId: Fit(); return true;
    case resetContrastId: ResetContrast(); return true;
    default: return false;
  }
}

bool PictureView::HandleKey(int keyCode) {
  switch (keyCode) {
    // On many keyboards = is the + key without Shift.
    case '+': case '=': case WXK_NUMPAD_ADD: ZoomIn(); return true;
    case '-': case WXK_NUMPAD_SUBTRACT: ZoomOut(); return true;
    default: return false;
  }
}

wxSize PictureView::AreaSize() const {
  const wxSize zoomed = ZoomedSize(picture.image.GetSize(), zoom);
  return wxSize(std::min(zoomed.x, room.x), std::min(zoomed.y, room.y));
}

Contrast PictureView::Dragged(const Contrast& start, int dx, int dy) const {
  // A drag across 256 pixels moves by the picture's whole range.
  const double step = picture.Span().window / 256;
  Contrast dragged;
  // If the picture's range is 1024, each pixel counts 4: from a window of 200, 10 pixels right
  // give 240, and 60 left would give -40, so 1 is used. Moving down raises the level, as y grows
  // downwards.
  dragged.window = std::max(1.0, start.window + dx * step);
  dragged.level = start.level + dy * step;
  return dragged;
}

void PictureView::Changed() {
  if (onChange) onChange();
}

void PictureView::Repaint() {
  shown = ownContrast ? picture.Painted(contrast) : picture.image;
  // No zoom is 0, so this makes OnPaint rebuild the reduced copy from the new `shown`.
  reducedZoom = 0;
  Refresh(false);
}

void PictureView::OnPaint(wxPaintEvent&) {
  // A paint handler must create this even when it draws nothing; otherwise Windows keeps sending
  // paint events.
  wxPaintDC dc(this);
  DoPrepareDC(dc);
  if (!shown.IsOk()) return;
  wxRect area = GetUpdateRegion().GetBox();
  // The update box is in window coordinates, while drawing uses picture coordinates: scrolled by
  // 32 pixels, a box at 10 becomes 42, and the prepared DC puts it back at 10.
  area.SetPosition(CalcUnscrolledPosition(area.GetPosition()));
  wxImage part;
  if (zoom < 1) {
    if (reducedZoom != zoom) {
      reduced = Reduced(shown, zoom);
      reducedZoom = zoom;
    }
    const wxRect visible = area.Intersect(wxRect(reduced.GetSize()));
    if (!visible.IsEmpty()) part = reduced.GetSubImage(visible);
    area = visible;
  } else {
    part = ZoomedPart(shown, zoom, area);
    area = area.Intersect(wxRect(ZoomedSize(shown.GetSize(), zoom)));
  }
  if (part.IsOk()) dc.DrawBitmap(wxBitmap(part), area.GetPosition());
}

void PictureView::OnRightDown(wxMouseEvent& event) {
  dragStart = event.GetPosition();
  // Each move is measured from this starting contrast, not from the last one, so dragging back to
  // the start restores it even after the window hit its minimum.
  dragContrast = GetContrast();
  if (!HasCapture()) CaptureMouse();
}

void PictureView::OnRightUp(wxMouseEvent&) {
  // The capture may have been taken away during the drag, and releasing one that is not held is an
  // error.
  if (HasCapture()) ReleaseMouse();
}

void PictureView::OnMotion(wxMouseEvent& event) {
  if (!HasCapture() || !event.RightIsDown()) return;
  const wxPoint moved = event.GetPosition() - dragStart;
  SetContrast(Dragged(dragContrast, moved.x, moved.y));
}

void PictureView::OnWheel(wxMouseEvent& event) {
  if (!event.ControlDown()) {
    event.Skip();
    return;
  }
  if (event.GetWheelRotation() > 0)
    ZoomIn();
  else if (event.GetWheelRotation() < 0)
    ZoomOut();
}

// The toolkit requires a window that captures the mouse to handle this event. Nothing needs
// undoing, since OnMotion stops by itself once HasCapture is false.
void PictureView::OnCaptureLost(wxMouseCaptureLostEvent&) {}

}  // namespace zel
