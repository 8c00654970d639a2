// The image frame: grey levels for the four pixel types, colour images, the frame's size, zoom and
// contrast, saving the picture, multi-frame files shown frame by frame, and images whose size
// or pixel data is missing or short.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/slider.h>

#include <fstream>
#include <functional>

#include "DicomWriter.h"
#include "FileWindowTest.h"
#include "WindowTesting.h"
#include "gui/ImageFrame.h"
#include "gui/PictureView.h"

using testdicom::DataSet;
using windowtesting::ExpectMessage;

namespace {

using ImageFrameTest = windowtesting::FileWindowTest<zel::ImageFrame>;

// Rows come before columns here, the reverse of wxSize's width before height: Image(1, 11, ...) is
// a picture 11 wide and 1 high. The number of pixels is not compared with rows times columns, so a
// caller that wants a whole image passes exactly that many.
testdicom::MrImage Image(uint16_t rows, uint16_t columns, std::vector<uint16_t> pixels,
                         uint16_t bitsAllocated = 16, uint16_t pixelRepresentation = 0) {
  testdicom::MrImage image;
  image.rows = rows;
  image.columns = columns;
  image.pixels = std::move(pixels);
  image.bitsAllocated = bitsAllocated;
  image.pixelRepresentation = pixelRepresentation;
  return image;
}

// The grey level of each pixel, row by row; red, green and blue must agree.
std::vector<int> Greys(const wxImage& image) {
  // The result is row-major, so the grey at (x, y) is element y * width + x; for a 2 x 2 picture
  // the order is top left, top right, bottom left, bottom right. A colour mismatch is recorded as
  // a failure without stopping the loop, so the vector still has one entry per pixel.
  std::vector<int> greys;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      EXPECT_EQ(image.GetRed(x, y), image.GetGreen(x, y));
      EXPECT_EQ(image.GetRed(x, y), image.GetBlue(x, y));
      greys.push_back(image.GetRed(x, y));
    }
  return greys;
}

// Gives the 16-bit two's complement pattern under which a negative value is stored: -100 becomes
// 0xFF9C, which is 65436 when read as unsigned.
uint16_t Signed(int value) { return static_cast<uint16_t>(static_cast<int16_t>(value)); }

TEST_F(ImageFrameTest, ScalesFromTheImagesOwnMinimumAndMaximum) {
  struct Case {
    const char* what;
    testdicom::MrImage image;
    std::vector<int> greys;
  };
  std::vector<uint16_t> ramp;
  // The loop includes 20, so the ramp has eleven values, one for each column of the first case.
  for (uint16_t value = 10; value <= 20; ++value) ramp.push_back(value);
  const Case cases[] = {
      {"8-bit 10..20", Image(1, 11, ramp, 8), {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255}},
      // 255 / 1000 in single precision is slightly below 0.255: the maximum becomes 254.
      {"16-bit 0..1000", Image(2, 2, {0, 250, 500, 1000}), {0, 63, 127, 254}},
      // Without a range the values stay: grey is their low 8 bits.
      {"constant 1000", Image(2, 2, {1000, 1000, 1000, 1000}), {232, 232, 232, 232}},
      {"signed -100..100", Image(1, 3, {Signed(-100), 0, Signed(100)}, 16, 1), {0, 127, 254}},
  };
  for (const Case& c : cases) {
    // Each case writes the same file name again, while the frames of earlier cases stay open until
    // TearDown destroys them.
    zel::ImageFrame* frame = Open(testdicom::MakeMrImage(c.image));
    EXPECT_EQ(frame->GetImage().GetWidth(), c.image.columns) << c.what;
    EXPECT_EQ(frame->GetImage().GetHeight(), c.image.rows) << c.what;
    EXPECT_EQ(Greys(frame->GetImage()), c.greys) << c.what;
  }
  EXPECT_TRUE(log.Errors().empty());
}

// A colour image is shown in its own colours, whether its samples lie pixel by pixel or plane
// by plane, and window and level leave them as they are.
TEST_F(ImageFrameTest, ShowsAColourImageInItsColours) {
  // Both vectors describe the same four pixels: red 255, green 200, blue 150 and the mixed (10,
  // 20, 30). `rgb` lists three samples per pixel; `planes` lists the four reds, then the four
  // greens, then the four blues. The mixed pixel has three different samples, so a swap of
  // channels shows up.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 200, 0, 0, 0, 150, 10, 20, 30};
  const std::vector<uint8_t> planes = {255, 0, 0, 10, 0, 200, 0, 20, 0, 0, 150, 30};
  for (const auto& [planar, bytes] : {std::pair{uint16_t(0), rgb}, std::pair{uint16_t(1), planes}}) {
    testdicom::MrImage image;
    image.rows = image.columns = 2;
    image.bitsAllocated = 8;
    // Starts from a grey MR image and overrides what makes it colour: three samples per pixel,
    // RGB, the planar configuration under test, and 8 bits allocated and stored with high bit 7.
    // The twelve sample bytes then stand in for the grey pixels.
    const DataSet colour = testdicom::MakeMrImage(image)
                               .U16(0x0028, 0x0002, {3})
                               .Text(0x0028, 0x0004, "CS", "RGB")
                               .U16(0x0028, 0x0006, {planar})
                               .U16(0x0028, 0x0100, {8})
                               .U16(0x0028, 0x0101, {8})
                               .U16(0x0028, 0x0102, {7})
                               .Pixels8(bytes);
    zel::ImageFrame* frame = Open(colour);
    const wxImage& shown = frame->GetImage();
    // The size is asserted because the loops below read pixels up to (1, 1), which must exist.
    ASSERT_EQ(shown.GetSize(), wxSize(2, 2)) << "planar " << planar;
    std::vector<int> samples;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        samples.insert(samples.end(), {shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)});
    EXPECT_EQ(samples, std::vector<int>(rgb.begin(), rgb.end())) << "planar " << planar;
    zel::PictureView* view = frame->GetView();
    ASSERT_NE(view, nullptr);
    // On a grey image this window would span 0..10 and turn 200 into 255. Pixel (1, 0) is the pure
    // green one, so an unchanged 0 and 200 show that the contrast was not applied to it.
    view->SetContrast({10, 5});
    EXPECT_EQ(view->GetShown().GetRed(1, 0), 0) << "planar " << planar;
    EXPECT_EQ(view->GetShown().GetGreen(1, 0), 200) << "planar " << planar;
  }
}

// The sum decides the type: 8 + 1 and 16 + 1 are read as signed, while the 12-bit cases are read
// as unsigned 16-bit even with a pixel representation of 1. That is why {12, 1, 0xFFFF} expects
// 254 where {16, 1, 0xFFFF} expects 0.
TEST_F(ImageFrameTest, PixelTypeFollowsBitsAllocatedPlusPixelRepresentation) {
  // The stored values 0xFF.. and 1: read as signed the first is -1, the minimum (grey 0);
  // read as unsigned it is the maximum (grey 254: 255 / 254 and 255 / 65534 in single
  // precision are slightly below the exact quotients).
  struct Case {
    uint16_t bitsAllocated;
    uint16_t pixelRepresentation;
    uint16_t first;
    int firstGrey;
  };
  const Case cases[] = {
      {8, 0, 0xFF, 254},  {8, 1, 0xFF, 0},  {16, 0, 0xFFFF, 254},
      {16, 1, 0xFFFF, 0}, {12, 0, 0xFFFF, 254}, {12, 1, 0xFFFF, 254},
  };
  for (const Case& c : cases) {
    // The second pixel is 1 in every case, so the first is either below it (-1) or above it (255
    // or 65535), and its grey alone tells which way it was read.
    zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(1, 2, {c.first, 1}, c.bitsAllocated, c.pixelRepresentation)));
    EXPECT_EQ(Greys(frame->GetImage())[0], c.firstGrey)
        << "BITS_ALLOCATED " << c.bitsAllocated << " PIXEL_REPRESENTATION " << c.pixelRepresentation;
  }
  // Without BITS_ALLOCATED the values are unsigned 16-bit.
  DataSet noBits = testdicom::MakeMrImage(Image(1, 2, {0xFFFF, 1}, 16, 1));
  // The base image is signed 16-bit, which would make 0xFFFF the minimum. With both bits allocated
  // and pixel representation removed, the result has to come from the reader's default.
  noBits.Remove(0x0028, 0x0100).Remove(0x0028, 0x0103);
  EXPECT_EQ(Greys(Open(noBits)->GetImage())[0], 254);
}

TEST_F(ImageFrameTest, ShowsOnlyTheStoredBits) {
  // 12 of 16 bits stored: 0xF000 is an overlay bit pattern over a stored 0, so the image
  // runs from 0 to 0x0FFF and not from 0x0FFF to 0xF000.
  DataSet dataSet = testdicom::MakeMrImage(Image(1, 2, {0xF000, 0x0FFF}));
  // Bits stored 12 with high bit 11 leave the mask 0x0FFF: 0xF000 becomes 0 and 0x0FFF stays 4095,
  // the two ends of the range.
  dataSet.U16(0x0028, 0x0101, {12}).U16(0x0028, 0x0102, {11});
  EXPECT_EQ(Greys(Open(dataSet)->GetImage()), (std::vector<int>{0, 255}));
}

TEST_F(ImageFrameTest, ReadsTheLastRowsTimesColumnsValuesOfLongerPixelData) {
  DataSet dataSet = testdicom::MakeMrImage(Image(1, 2, {0, 0}));
  // Four values are stored for a two-pixel image. The last two, 0 and 51, give 0 and 255; reading
  // the first two, 500 and 7, would give the bright pixel first.
  dataSet.Pixels16({500, 7, 0, 51});
  EXPECT_EQ(Greys(Open(dataSet)->GetImage()), (std::vector<int>{0, 255}));
}

// The picture area of the frame: the view's client area.
wxSize PictureArea(zel::ImageFrame* frame) { return frame->GetView()->GetClientSize(); }

// Small pictures are enlarged by a whole factor until the longer side reaches at least 256: 64 x
// 48 is shown four times larger, as 256 x 192. A picture of 4000 x 3000 is reduced by the tighter
// of 1152 / 4000 = 0.288 and 921 / 3000 = 0.307, which gives 1152 x 864.
TEST_F(ImageFrameTest, OpensAtTheImagesSizeEnlargedWhenSmallOrFittedToTheScreen) {
  // The tests' X server has one 1280 x 1024 screen: 90 % of it is 1152 x 921.
  struct Case {
    wxSize image;
    wxSize area;
  };
  const Case cases[] = {
      {{64, 64}, {256, 256}},    {{64, 48}, {256, 192}},   {{512, 512}, {512, 512}},
      {{320, 200}, {320, 200}},  {{4000, 3000}, {1152, 864}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> pixels(size_t(c.image.x) * c.image.y, 7);
    // One differing pixel gives the image a range to scale.
    pixels[0] = 0;
    zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(c.image.y, c.image.x, pixels)), "IM0001");
    frame->Show();
    // The expected areas hold for this screen size alone, so another display stops the test here
    // and does not produce misleading size failures.
    ASSERT_EQ(zel::ScreenSize(frame), wxSize(1280, 1024));
    EXPECT_EQ(frame->GetImage().GetSize(), c.image);
    EXPECT_EQ(PictureArea(frame), c.area) << c.image.x << " x " << c.image.y;
    EXPECT_EQ(frame->GetClientSize(), c.area) << c.image.x;
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_EQ(frame->GetTitle(), "IM0001");
    // The frame is destroyed inside the loop, so it must leave `windows` as well; otherwise
    // TearDown would destroy it a second time.
    windowtesting::DestroyNow(frame);
    windows.clear();
  }
}

TEST(OpeningZoom, ByPictureAndRoom) {
  // Nine tenths of each side, cut to whole pixels: 1024 * 0.9 is 921.6 and becomes 921.
  const wxSize room = zel::PictureRoom(wxSize(1280, 1024));
  EXPECT_EQ(room, wxSize(1152, 921));
  struct Case {
    wxSize picture;
    double zoom;
  };
  // Below 256 on the longer side, the zoom is the smallest whole number that reaches 256: 100
  // needs 3 (300) and 255 needs 2 (510). The longer side decides, so 10 x 400 stays at 1 although
  // its width is tiny. At 1153 the picture is one pixel too wide for the room and shrinks by 1152
  // / 1153.
  const Case cases[] = {
      {{64, 64}, 4},         {{100, 100}, 3},  {{255, 10}, 2},       {{256, 256}, 1},  {{1, 1}, 256},
      {{1152, 921}, 1},      {{1153, 10}, 1152.0 / 1153},           {{4000, 3000}, 0.288},
      // Enlarged only as far as it still fits.
      {{200, 600}, 1},       {{10, 400}, 1},   {{100, 500}, 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(zel::OpeningZoom(c.picture, room), c.zoom) << c.picture.x << " x " << c.picture.y;
  EXPECT_EQ(zel::ZoomedSize(wxSize(4000, 3000), 0.288), wxSize(1152, 864));
  // Three pixels at 0.01 would be 0.03 of a pixel; each side is kept at 1 or more so that the size
  // never becomes empty.
  EXPECT_EQ(zel::ZoomedSize(wxSize(3, 3), 0.01), wxSize(1, 1));
}

TEST_F(ImageFrameTest, MenusOfTheFrame) {
  zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(2, 2, {0, 1, 2, 3})));
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&View");
  // Collects id and label in menu order and leaves separators out, so the comparisons below fix
  // the order of the commands but not how they are grouped.
  const auto items = [](wxMenu* menu) {
    std::vector<std::pair<int, std::string>> found;
    for (wxMenuItem* item : menu->GetMenuItems())
      if (!item->IsSeparator()) found.emplace_back(item->GetId(), item->GetItemLabel().utf8_string());
    return found;
  };
  EXPECT_EQ(items(bar->GetMenu(0)), (std::vector<std::pair<int, std::string>>{{1, "&Save"}, {0, "E&xit"}}));
  EXPECT_EQ(bar->GetMenu(0)->FindItem(1)->GetHelp(), "Save image");
  EXPECT_EQ(bar->GetMenu(0)->FindItem(0)->GetHelp(), "Close this window");
  EXPECT_EQ(items(bar->GetMenu(1)), (std::vector<std::pair<int, std::string>>{
                                        {2, "Zoom &in"}, {3, "Zoom &out"}, {4, "&1:1"}, {5, "&Fit"}, {6, "&Reset contrast"}}));
}

void Command(wxWindow* window, int id) {
  // ProcessEvent runs the handlers before it returns, so a caller can check the effect on the next
  // line without running the event loop.
  wxCommandEvent command(wxEVT_MENU, id);
  window->GetEventHandler()->ProcessEvent(command);
}

void PressKey(wxWindow* window, int keyCode) {
  // The character hook is the event a top-level window gets before its focused child sees the key.
  // It is sent straight to the window, so the test does not depend on which control has the focus.
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = keyCode;
  window->GetEventHandler()->ProcessEvent(key);
}

void Wheel(wxWindow* view, int rotation, bool control) {
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  // A rotation of 120 with a delta of 120 is one notch; a negative rotation turns the wheel
  // towards the user.
  wheel.m_wheelRotation = rotation;
  wheel.m_wheelDelta = 120;
  wheel.m_controlDown = control;
  view->GetEventHandler()->ProcessEvent(wheel);
}

// The steps form a chain: each starts from the zoom the one before it left, so their order
// matters. Zooming in or out multiplies or divides by the square root of 2, which makes two steps
// a doubling. The wheel without Ctrl turns downwards at root 2, so a view that wrongly zoomed
// would end at 1.
TEST_F(ImageFrameTest, ZoomsByMenuKeysAndControlWheelAndTheFrameFollows) {
  std::vector<uint16_t> pixels(64 * 64, 3);
  pixels[0] = 0;
  zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(64, 64, pixels)));
  frame->Show();
  zel::PictureView* view = frame->GetView();
  // A copy of the picture's RGB bytes, three per pixel, taken before the first step; a pointer
  // into the image would not reveal a change made in place.
  const std::vector<uint8_t> original(frame->GetImage().GetData(), frame->GetImage().GetData() + 64 * 64 * 3);
  const double root2 = std::sqrt(2.0);
  struct Step {
    const char* what;
    std::function<void()> act;
    double zoom;
  };
  const Step steps[] = {
      {"opened", [] {}, 4},
      {"1:1", [&] { Command(frame, zel::PictureView::actualSizeId); }, 1},
      {"Zoom in", [&] { Command(frame, zel::PictureView::zoomInId); }, root2},
      {"+", [&] { PressKey(frame, '+'); }, 2},
      {"-", [&] { PressKey(frame, '-'); }, root2},
      {"Zoom out", [&] { Command(frame, zel::PictureView::zoomOutId); }, 1},
      {"Ctrl + wheel up", [&] { Wheel(view, 120, true); }, root2},
      {"wheel without Ctrl", [&] { Wheel(view, -120, false); }, root2},
      {"Ctrl + wheel down", [&] { Wheel(view, -120, true); }, 1},
      {"Zoom out below 1", [&] { Command(frame, zel::PictureView::zoomOutId); }, 1 / root2},
      {"Fit", [&] { Command(frame, zel::PictureView::fitId); }, 4},
  };
  for (const Step& step : steps) {
    step.act();
    // Repeated multiplication by an inexact root does not land exactly on 2 or 1, hence the
    // tolerance.
    EXPECT_NEAR(view->GetZoom(), step.zoom, 1e-9) << step.what;
    EXPECT_EQ(PictureArea(frame), zel::ZoomedSize(wxSize(64, 64), step.zoom)) << step.what;
    // The percentage is rounded to the nearest whole number: root 2 is shown as 141 % and 1 / root
    // 2 as 71 %.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              wxString::Format("Zoom %d %%", static_cast<int>(std::lround(step.zoom * 100)))) << step.what;
    // Zoom leaves the picture itself alone.
    EXPECT_EQ(std::vector<uint8_t>(frame->GetImage().GetData(), frame->GetImage().GetData() + 64 * 64 * 3), original)
        << step.what;
  }
}

std::string Bytes(const wxImage& image) {
  return std::string(reinterpret_cast<const char*>(image.GetData()), size_t(image.GetWidth()) * image.GetHeight() * 3);
}

// A right-button drag on `view` from (10, 10) by `dx`, `dy`.
void RightDrag(wxWindow* view, int dx, int dy) {
  // The drag is one press, one motion over the full distance and one release. The motion carries
  // the right-button flag because a motion without it is not part of a drag. The target may lie
  // outside the view, even at negative coordinates.
  wxMouseEvent down(wxEVT_RIGHT_DOWN);
  down.SetPosition(wxPoint(10, 10));
  down.m_rightDown = true;
  view->GetEventHandler()->ProcessEvent(down);
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(wxPoint(10 + dx, 10 + dy));
  motion.m_rightDown = true;
  view->GetEventHandler()->ProcessEvent(motion);
  wxMouseEvent up(wxEVT_RIGHT_UP);
  up.SetPosition(motion.GetPosition());
  view->GetEventHandler()->ProcessEvent(up);
}

// The first view and an explicit window round differently. On 0..1000 the first view cuts 25.5 to
// 25 and ends at 254, while window 1000 with level 500 covers the same range but rounds 25.5 to 26
// and ends at 255. Reset must therefore bring back the first scaling and not an equivalent window.
TEST_F(ImageFrameTest, WindowAndLevelChangeTheShownPixelsAndResetRestoresTheFirstView) {
  // 0..1000: the first view's grey 254 for the maximum, which no window and level gives.
  zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(1, 5, {0, 100, 200, 500, 1000})));
  frame->Show();
  zel::PictureView* view = frame->GetView();
  const std::string first = Bytes(frame->GetImage());
  EXPECT_EQ(Greys(frame->GetImage()), (std::vector<int>{0, 25, 50, 127, 254}));
  EXPECT_FALSE(view->HasOwnContrast());
  EXPECT_DOUBLE_EQ(view->GetContrast().window, 1000);
  EXPECT_DOUBLE_EQ(view->GetContrast().level, 500);

  struct Case {
    const char* what;
    zel::Contrast contrast;
    std::vector<int> greys;
  };
  // A window spans level - window / 2 to level + window / 2, and values outside are clamped.
  // Window 200 at level 100 covers 0..200, so 100 becomes 127.5, rounded to 128, and 500 is white.
  // Window 400 at level 700 covers 500..900, so 500 is still black.
  const Case cases[] = {
      {"window 200 level 100", {200, 100}, {0, 128, 255, 255, 255}},
      {"window 1000 level 500", {1000, 500}, {0, 26, 51, 128, 255}},
      {"window 400 level 700", {400, 700}, {0, 0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    view->SetContrast(c.contrast);
    EXPECT_EQ(Greys(frame->GetImage()), c.greys) << c.what;
    // The zoom is 5200 % because a picture 5 pixels wide needs a factor of 52 to reach 256 (5 * 52
    // = 260).
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              wxString::Format("Zoom 5200 %%, window %g, level %g", c.contrast.window, c.contrast.level))
        << c.what;
    Command(frame, zel::PictureView::resetContrastId);
    EXPECT_EQ(Bytes(frame->GetImage()), first) << c.what;
    EXPECT_FALSE(view->HasOwnContrast()) << c.what;
  }

  // A drag to the right widens the window, a drag down raises the level; 256 pixels move
  // by the picture's whole range. Each drag starts from the contrast shown.
  RightDrag(view, -128, 0);
  // 128 of 256 pixels to the left take half of the range of 1000 off the window: 1000 - 500 = 500.
  // The span is now 250..750, which makes 200 black and 500 a middle grey.
  EXPECT_DOUBLE_EQ(view->GetContrast().window, 500);
  EXPECT_DOUBLE_EQ(view->GetContrast().level, 500);
  EXPECT_EQ(Greys(frame->GetImage()), (std::vector<int>{0, 0, 0, 128, 255}));
  RightDrag(view, 0, -64);
  EXPECT_DOUBLE_EQ(view->GetContrast().window, 500);
  // 64 pixels upwards lower the level by a quarter of the range, from 500 to 250, and leave the
  // window alone.
  EXPECT_DOUBLE_EQ(view->GetContrast().level, 250);
  RightDrag(view, -10000, 0);
  // The drag would take far more than the remaining 500 off the window, so it stops at the lower
  // limit of 1.
  EXPECT_DOUBLE_EQ(view->GetContrast().window, 1);
  // A motion without the right button changes nothing.
  wxMouseEvent motion(wxEVT_MOTION);
  // The position differs from the end of the last drag, so a view that ignored the button state
  // would change its contrast here.
  motion.SetPosition(wxPoint(300, 300));
  view->GetEventHandler()->ProcessEvent(motion);
  EXPECT_DOUBLE_EQ(view->GetContrast().window, 1);

  // Save writes what is shown; after a reset, the first view byte for byte.
  view->SetContrast({200, 100});
  // A bitmap is lossless, so the greys read back can be compared exactly.
  const std::string out = dir.File("contrast.bmp");
  wxCommandEvent save(wxEVT_MENU, zel::ImageFrame::saveId);
  // The expectation answers the file dialog with this path; the save runs to its end inside this
  // statement.
  wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out));
  wxImage back;
  ASSERT_TRUE(back.LoadFile(out));
  EXPECT_EQ(Greys(back), (std::vector<int>{0, 128, 255, 255, 255}));
  Command(frame, zel::PictureView::resetContrastId);
  wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out));
  ASSERT_TRUE(back.LoadFile(out));
  EXPECT_EQ(Bytes(back), first);
}

// The grey of each pixel of a part of the zoomed view.
std::vector<int> PartGreys(const wxImage& picture, double zoom, const wxRect& area) {
  // `area` is measured in pixels of the zoomed view, not of the picture: at zoom 3 a 2 x 2 picture
  // covers a view of 6 x 6.
  return Greys(zel::ZoomedPart(picture, zoom, area));
}

TEST(ZoomedPart, RepeatsPixelsWhenZoomedInAndAveragesWhenZoomedOut) {
  wxImage picture(2, 2);
  const int greys[] = {0, 100, 200, 60};
  // i % 2 is the column and i / 2 the row, so the top row is 0, 100 and the bottom row 200, 60.
  // Their mean, 360 / 4 = 90, is what the half-size view must show.
  for (int i = 0; i < 4; ++i) picture.SetRGB(i % 2, i / 2, greys[i], greys[i], greys[i]);
  EXPECT_EQ(PartGreys(picture, 3, wxRect(0, 0, 6, 6)),
            (std::vector<int>{0,   0,   0,   100, 100, 100, 0,   0,   0,   100, 100, 100, 0,  0,  0,  100, 100, 100,
                              200, 200, 200, 60,  60,  60,  200, 200, 200, 60,  60,  60,  200, 200, 200, 60, 60, 60}));
  // A part of the view, and a part that runs past the picture's end.
  EXPECT_EQ(PartGreys(picture, 3, wxRect(2, 2, 2, 2)), (std::vector<int>{0, 100, 200, 60}));
  // The area asks for 4 x 4 but the view ends at 6, so a single pixel remains, taken from the
  // picture's bottom right.
  EXPECT_EQ(PartGreys(picture, 3, wxRect(5, 5, 4, 4)), (std::vector<int>{60}));
  // An area that starts at the right edge covers nothing, and the result is an invalid image and
  // not an empty one.
  EXPECT_FALSE(zel::ZoomedPart(picture, 3, wxRect(6, 0, 2, 2)).IsOk());
  // Zoomed out, the four pixels make one of their mean.
  EXPECT_EQ(PartGreys(picture, 0.5, wxRect(0, 0, 1, 1)), (std::vector<int>{90}));
}

TEST_F(ImageFrameTest, SavesAsBmpJpegAndTiffAndReplacesAnExistingFile) {
  std::vector<uint16_t> pixels(16 * 8);
  // With 16 columns, the first 64 values are the upper four rows: black above, white below.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i < 64 ? 0 : 1000;
  zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(8, 16, pixels)), "image.dcm");
  for (const char* name : {"picture.bmp", "picture.jpg", "picture.tif", "PICTURE.JPEG", "picture.tiff"}) {
    // Each target already holds text that is no image, so loading it succeeds only if the save
    // replaced the contents. The file dialog is the one dialog expected, so a further question
    // would fail the test. The upper-case name checks that the extension's case does not matter.
    const std::string out = dir.File(name);
    { std::ofstream stale(out); stale << "stale"; }
    wxCommandEvent save(wxEVT_MENU, zel::ImageFrame::saveId);
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out));
    wxImage back;
    ASSERT_TRUE(back.LoadFile(out)) << name;
    EXPECT_EQ(back.GetSize(), wxSize(16, 8)) << name;
    // JPEG is lossy, so the greys are compared with a margin and sampled in rows 1 and 6, away
    // from the edge between rows 3 and 4.
    EXPECT_LT(back.GetRed(3, 1), 16) << name;
    EXPECT_GT(back.GetRed(3, 6), 240) << name;
  }
  EXPECT_TRUE(log.Errors().empty());
}

// A message box with this text and caption whose parent is `parent`.
class ExpectMessageFrom : public wxExpectModalBase<wxMessageDialog, ExpectMessageFrom> {
 public:
  // The caption is not a parameter because the check below expects the same one for each failed
  // save.
  ExpectMessageFrom(wxWindow* parent, const wxString& message)
      : parent(parent), message(message) {}

 protected:
  // The checks do not stop the run: even with a wrong parent or text the box is answered with OK,
  // and the save that opened it can return.
  int OnInvoked(wxMessageDialog* dialog) const override {
    EXPECT_EQ(dialog->GetParent(), parent);
    EXPECT_EQ(dialog->GetMessage().utf8_string(), message.utf8_string());
    EXPECT_EQ(dialog->GetCaption().utf8_string(), "File was not saved");
    return wxID_OK;
  }

 private:
  // Not owned, and used solely for comparing addresses.
  wxWindow* parent;
  wxString message;
};

TEST_F(ImageFrameTest, WhatCannotBeSavedIsSaidInABoxOfTheFrameThatAsked) {
  // Two frames: the box belongs to the one whose Save was chosen, not to the first or the
  // main window; its text is in that frame's status bar too, and no error box of the log
  // comes up behind it.
  Open(testdicom::MakeMrImage(Image(2, 2, {0, 1, 2, 3})), "a.dcm")->Show();
  zel::ImageFrame* frame = Open(testdicom::MakeMrImage(Image(2, 2, {0, 1, 2, 3})), "b.dcm");
  frame->Show();
  // A regular file used as a folder makes opening a path below it fail with "Not a directory", a
  // different reason from the missing folder. The temporary stream is closed at the end of this
  // statement, so the file exists before the first case runs.
  std::ofstream(dir.File("plain")) << "a file, not a folder";
  struct Case {
    std::string path;
    std::string message;
    std::string status;
  };
  const std::string png = dir.File("picture.png");
  // An empty status means that the status bar shows the same text as the box; for the unknown
  // extension the two differ.
  const Case cases[] = {
      {png, "No handler for this file type.", "Can't save image to file '" + png + "': unknown extension."},
      {dir.File("missing/picture.bmp"),
       "Cannot write " + dir.File("missing/picture.bmp") + ": No such file or directory", ""},
      {dir.File("plain/picture.tif"), "Cannot write " + dir.File("plain/picture.tif") + ": Not a directory", ""},
  };
  for (const Case& c : cases) {
    // The log collects over the whole test, so it is emptied for each case to let the check below
    // demand exactly one status.
    log.Clear();
    wxCommandEvent save(wxEVT_MENU, zel::ImageFrame::saveId);
    // The expectations are met in this order: first the file dialog returns the path, then the box
    // reports the failure.
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(c.path),
                  ExpectMessageFrom(frame, c.message));
    EXPECT_FALSE(std::ifstream(c.path).good()) << c.path;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{}) << c.path;
    EXPECT_EQ(log.Statuses(), std::vector<std::string>{c.status.empty() ? c.message : c.status}) << c.path;
  }

  wxCommandEvent save(wxEVT_MENU, zel::ImageFrame::saveId);
  // A cancelled dialog must lead to neither a file nor a box; no second expectation is given, so a
  // message here would fail the test.
  wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(png, wxID_CANCEL));
  EXPECT_FALSE(std::ifstream(png).good());
}

TEST_F(ImageFrameTest, SeveralFramesLiveSideBySideAndExitClosesOnlyItsOwn) {
  const DataSet image = testdicom::MakeMrImage(Image(2, 2, {0, 1, 2, 3}));
  ExpectExitClosesOnlyItsOwn(image, image);
}

// A multi-frame file of 2 x 2 frames, 16-bit, stored one after another; each frame is placed
// by its own item of the Per-frame Functional Groups Sequence.
DataSet MultiFrame(const std::vector<std::vector<uint16_t>>& frames, const std::string& numberOfFrames) {
  // `frames` must not be empty, and each frame needs four values to match the fixed 2 x 2 size.
  // The number of frames is passed separately as text, so a test can state a count that differs
  // from what is stored.
  DataSet dataSet = testdicom::MakeMrImage(Image(2, 2, frames[0]));
  std::vector<uint16_t> pixels;
  std::vector<DataSet> perFrame;
  for (size_t k = 0; k < frames.size(); ++k) {
    pixels.insert(pixels.end(), frames[k].begin(), frames[k].end());
    DataSet position;
    // The backslash separates the three coordinates of the image position; the frames lie 3 apart
    // along the last axis, so the third one is at 0\0\6.
    position.Text(0x0020, 0x0032, "DS", "0\\0\\" + std::to_string(3 * k));
    perFrame.push_back(DataSet().Sequence(0x0020, 0x9113, {position}));
  }
  dataSet.Text(0x0028, 0x0008, "IS", numberOfFrames);
  dataSet.Sequence(0x5200, 0x9230, perFrame);
  // Replaces the pixels of the first frame, which the base image brought along, with those of all
  // frames in order.
  dataSet.Pixels16(pixels);
  return dataSet;
}

// Each frame is scaled from its own minimum and maximum: on the range of the whole file
// (0..1010) the second frame would be nearly white and the third nearly black.
const std::vector<std::vector<uint16_t>> kFrames = {{0, 100, 200, 300}, {1000, 1000, 1000, 1010}, {5, 7, 6, 9}};
// The third frame runs from 5 to 9, a factor of 63.75: 7 gives 127.5, cut to 127, and 6 gives 63.
// In the second frame the factor is 25.5 and 1010 is the one value above the minimum.
const std::vector<std::vector<int>> kFrameGreys = {{0, 85, 170, 255}, {0, 0, 0, 255}, {0, 127, 63, 255}};

// What moving the slider to `position` does: the slider's value and its event.
void MoveSlider(wxSlider* slider, int position) {
  // Setting the value from code sends no event, so the event a user's move would cause is built by
  // hand and carries the same position.
  slider->SetValue(position);
  wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
  event.SetEventObject(slider);
  event.SetInt(position);
  slider->GetEventHandler()->ProcessEvent(event);
}


TEST_F(ImageFrameTest, AMultiFrameFileOpensOnItsFirstFrameWithASliderBelowThePicture) {
  zel::ImageFrame* frame = Open(MultiFrame(kFrames, "3"), "IM0001.dcm");
  frame->Show();
  EXPECT_EQ(frame->GetTitle(), "IM0001.dcm (frame 1 of 3)");
  EXPECT_EQ(frame->GetImage().GetSize(), wxSize(2, 2));
  EXPECT_EQ(Greys(frame->GetImage()), kFrameGreys[0]);
  const std::vector<wxSlider*> sliders = windowtesting::ChildrenOfType<wxSlider>(frame);
  // Asserted because the next line takes the first element.
  ASSERT_EQ(sliders.size(), 1u);
  wxSlider* slider = sliders[0];
  EXPECT_TRUE(slider->HasFlag(wxSL_HORIZONTAL));
  EXPECT_EQ(slider->GetMin(), 1);
  EXPECT_EQ(slider->GetMax(), 3);
  EXPECT_EQ(slider->GetValue(), 1);
  // The 2 x 2 frames are shown enlarged to 256 x 256.
  EXPECT_EQ(PictureArea(frame).y, 256);
  // The slider starts right where the picture ends, at the left edge, and spans the client width.
  EXPECT_EQ(slider->GetPosition(), wxPoint(0, 256));
  EXPECT_EQ(slider->GetSize().x, frame->GetClientSize().x);
  EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
  EXPECT_TRUE(log.Errors().empty());
}

// The steps run one after another, and each starts from the frame the last one left. At both ends
// the keys stay put and do not wrap round: Right on frame 3 keeps 3, and Left on frame 1 keeps 1.
TEST_F(ImageFrameTest, TheSliderAndTheKeysShowTheOtherFrames) {
  zel::ImageFrame* frame = Open(MultiFrame(kFrames, "3"), "IM0001.dcm");
  frame->Show();
  wxSlider* slider = windowtesting::ChildrenOfType<wxSlider>(frame).at(0);
  const wxSize clientSize = frame->GetClientSize();
  struct Step {
    const char* what;
    std::function<void()> act;
    int shown;  // 1 the first frame
  };
  // The inner lambdas copy `code` and `position`, because these parameters are gone by the time a
  // step is run.
  const auto key = [&](int code) { return [frame, code] { PressKey(frame, code); }; };
  const auto slide = [&](int position) { return [slider, position] { MoveSlider(slider, position); }; };
  const Step steps[] = {
      {"slider to 2", slide(2), 2},   {"Right", key(WXK_RIGHT), 3}, {"Right on the last", key(WXK_RIGHT), 3},
      {"Home", key(WXK_HOME), 1},     {"Left on the first", key(WXK_LEFT), 1}, {"End", key(WXK_END), 3},
      {"Left", key(WXK_LEFT), 2},     {"slider to 1", slide(1), 1}, {"slider to 3", slide(3), 3},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(frame->GetTitle(), wxString::Format("IM0001.dcm (frame %d of 3)", step.shown)) << step.what;
    EXPECT_EQ(Greys(frame->GetImage()), kFrameGreys[step.shown - 1]) << step.what;
    // Keys must move the slider as well, otherwise the next slider move would start from a stale
    // position.
    EXPECT_EQ(slider->GetValue(), step.shown) << step.what;
    EXPECT_EQ(frame->GetClientSize(), clientSize) << step.what;
  }
  // Other keys are left to the toolkit.
  wxKeyEvent other(wxEVT_CHAR_HOOK);
  other.m_keyCode = 'A';
  // ProcessEvent returns false when no handler took the event or the handler skipped it.
  EXPECT_FALSE(frame->GetEventHandler()->ProcessEvent(other));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ImageFrameTest, SaveWritesTheFrameShown) {
  zel::ImageFrame* frame = Open(MultiFrame(kFrames, "3"));
  // The slider counts from 1 and the tables from 0, so position 2 is compared with entry 1.
  MoveSlider(windowtesting::ChildrenOfType<wxSlider>(frame).at(0), 2);
  const std::string out = dir.File("frame2.bmp");
  wxCommandEvent save(wxEVT_MENU, zel::ImageFrame::saveId);
  wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(save), wxExpectModal<wxFileDialog>(out));
  wxImage back;
  ASSERT_TRUE(back.LoadFile(out));
  EXPECT_EQ(Greys(back), kFrameGreys[1]);
}

TEST_F(ImageFrameTest, OnlyAFileOfSeveralFramesHasASlider) {
  struct Case {
    const char* what;
    DataSet dataSet;
    std::string title;
    size_t sliders;
  };
  DataSet statedOne = testdicom::MakeMrImage(Image(2, 2, kFrames[0]));
  // A stated count of 1 is treated as an ordinary single image, without a frame number in the
  // title, whereas a file that states three frames but stores one keeps "(frame 1 of 1)".
  statedOne.Text(0x0028, 0x0008, "IS", "1");
  const Case cases[] = {
      {"single frame", testdicom::MakeMrImage(Image(2, 2, kFrames[0])), "IM0001.dcm", 0},
      {"NUMBER_OF_FRAMES 1", statedOne, "IM0001.dcm", 0},
      // Three frames stated, one stored: the pixel data decides.
      {"one frame stored", MultiFrame({kFrames[0]}, "3"), "IM0001.dcm (frame 1 of 1)", 0},
      {"two frames", MultiFrame({kFrames[0], kFrames[1]}, "2"), "IM0001.dcm (frame 1 of 2)", 1},
  };
  for (const Case& c : cases) {
    zel::ImageFrame* frame = Open(c.dataSet, "IM0001.dcm");
    frame->Show();
    EXPECT_EQ(frame->GetTitle(), c.title) << c.what;
    EXPECT_EQ(Greys(frame->GetImage()), kFrameGreys[0]) << c.what;
    EXPECT_EQ(windowtesting::ChildrenOfType<wxSlider>(frame).size(), c.sliders) << c.what;
    if (c.sliders == 0) {
      // Without a slider the 2 x 2 picture is enlarged 128 times and its area is exactly 256 x
      // 256.
      EXPECT_EQ(PictureArea(frame), wxSize(256, 256)) << c.what;
    }
  }
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ImageFrameTest, ContrastAndZoomBelongToEachFrameAndStayWhenTheFrameChanges) {
  zel::ImageFrame* frame = Open(MultiFrame(kFrames, "3"));
  zel::ImageFrame* other = Open(MultiFrame(kFrames, "3"));
  // Window 20 at level 1000 covers 990..1010. On the second frame 1000 becomes 127.5, rounded to
  // 128, and 1010 becomes 255, so the contrast set on the first frame is visible after moving on.
  // Reset then returns to the second frame's own scaling, not the first's.
  frame->GetView()->SetContrast({20, 1000});
  Command(frame, zel::PictureView::zoomInId);
  EXPECT_FALSE(other->GetView()->HasOwnContrast());
  EXPECT_DOUBLE_EQ(other->GetView()->GetZoom(), 128);
  PressKey(frame, WXK_RIGHT);
  EXPECT_EQ(Greys(frame->GetImage()), (std::vector<int>{128, 128, 128, 255}));
  EXPECT_NEAR(frame->GetView()->GetZoom(), 128 * std::sqrt(2.0), 1e-9);
  Command(frame, zel::PictureView::resetContrastId);
  EXPECT_EQ(Greys(frame->GetImage()), kFrameGreys[1]);
}

// Images whose file does not hold what the image needs: what is there is shown, the rest
// is black, and one error names the file.
class IncompleteImageTest : public ImageFrameTest {
 protected:
  // Writes either the data set or, when `bytes` is not empty, those raw bytes, in which case
  // `dataSet` is ignored. `expected` is width by height. The greys are returned so that the caller
  // can check what was shown and what was filled with black.
  std::vector<int> OpenIncomplete(const DataSet& dataSet, wxSize expected, const std::string& bytes = "") {
    const std::string path = dir.File("broken.dcm");
    if (bytes.empty())
      testdicom::WriteFile(path, dataSet);
    else
      testdicom::WriteFile(path, bytes);
    // Emptied after writing and before opening, so that the single error counted below comes from
    // the frame.
    log.Clear();
    zel::ImageFrame* frame = Track(new zel::ImageFrame(nullptr, path));
    EXPECT_EQ(frame->GetImage().GetSize(), expected);
    EXPECT_EQ(PictureArea(frame), zel::ZoomedSize(expected, frame->GetView()->GetZoom()));
    const std::vector<std::string> errors = log.Errors();
    EXPECT_EQ(errors.size(), 1u);
    // The count above does not stop the test, so an empty list must not be indexed.
    if (!errors.empty()) {
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // error begins with the path.
      EXPECT_EQ(errors[0].rfind(path + ": ", 0), 0u) << errors[0];
    }
    return Greys(frame->GetImage());
  }
};

TEST_F(IncompleteImageTest, ShortPixelDataFillsTheFirstRows) {
  DataSet dataSet = testdicom::MakeMrImage(Image(3, 2, {0, 0, 0, 0, 0, 0}));
  // The three values are scaled among themselves: 20 gives 127. If the filling zeros counted as
  // the minimum, 10 would become 85 and not 0.
  dataSet.Pixels16({10, 20, 30});
  EXPECT_EQ(OpenIncomplete(dataSet, wxSize(2, 3)), (std::vector<int>{0, 127, 255, 0, 0, 0}));
}

TEST_F(IncompleteImageTest, MissingPixelDataIsBlackAtTheDeclaredSize) {
  DataSet dataSet = testdicom::MakeMrImage(Image(4, 5, std::vector<uint16_t>(20, 9)));
  // Removes the pixel data and keeps rows and columns, so the size can still come from the header.
  dataSet.Remove(0x7FE0, 0x0010);
  EXPECT_EQ(OpenIncomplete(dataSet, wxSize(5, 4)), std::vector<int>(20, 0));
}

TEST_F(IncompleteImageTest, PixelDataCutOffByTheEndOfTheFile) {
  std::vector<uint16_t> pixels(8 * 8, 1000);
  for (size_t i = 0; i < 16; ++i) pixels[i] = static_cast<uint16_t>(i * 100);
  std::string bytes = testdicom::EncodeFile(testdicom::MakeMrImage(Image(8, 8, pixels)));
  // Cuts 48 values of two bytes off the end, where the pixel data lies; 16 of the 64 values
  // remain, which is the first two rows.
  bytes.resize(bytes.size() - 2 * 48);
  // The remaining values run from 0 to 1500, a factor of 0.17, so element 10 with its 1000 becomes
  // 170. The empty data set is not used because bytes are given.
  std::vector<int> greys = OpenIncomplete(DataSet(), wxSize(8, 8), bytes);
  EXPECT_EQ(greys[0], 0);
  EXPECT_EQ(greys[10], 170);
  EXPECT_EQ(greys[15], 255);
  EXPECT_EQ(std::vector<int>(greys.begin() + 16, greys.end()), std::vector<int>(48, 0));
}

TEST_F(IncompleteImageTest, ADeclaredSizeTheFileCannotFillIsClamped) {
  DataSet dataSet = testdicom::MakeMrImage(Image(2, 2, {0, 0, 0, 0}));
  // The declared 60000 x 60000 would need 3.6 billion values while six are stored. The picture
  // becomes one row of those six, and 255 / 5 = 51 separates their greys.
  dataSet.U16(0x0028, 0x0010, {60000}).U16(0x0028, 0x0011, {60000});
  dataSet.Pixels16({0, 1, 2, 3, 4, 5});
  EXPECT_EQ(OpenIncomplete(dataSet, wxSize(6, 1)), (std::vector<int>{0, 51, 102, 153, 204, 255}));
}

TEST_F(IncompleteImageTest, MissingRowsOrColumnsAreTakenFromThePixelData) {
  DataSet noRows = testdicom::MakeMrImage(Image(3, 4, std::vector<uint16_t>(12, 5)));
  // The missing side is the number of values divided by the known one: 12 / 4 = 3 rows here and 12
  // / 3 = 4 columns below. The constant 5 has no range to scale and appears as grey 5.
  noRows.Remove(0x0028, 0x0010);
  EXPECT_EQ(OpenIncomplete(noRows, wxSize(4, 3)), std::vector<int>(12, 5));

  DataSet noColumns = testdicom::MakeMrImage(Image(3, 4, std::vector<uint16_t>(12, 5)));
  noColumns.Remove(0x0028, 0x0011);
  EXPECT_EQ(OpenIncomplete(noColumns, wxSize(4, 3)), std::vector<int>(12, 5));

  DataSet neither = testdicom::MakeMrImage(Image(3, 3, std::vector<uint16_t>(9, 5)));
  // With both sides gone, nine values are taken as a square of 3 x 3.
  neither.Remove(0x0028, 0x0010).Remove(0x0028, 0x0011);
  EXPECT_EQ(OpenIncomplete(neither, wxSize(3, 3)), std::vector<int>(9, 5));

  DataSet nothing = testdicom::MakeMrImage(Image(3, 3, std::vector<uint16_t>(9, 5)));
  // With no size and no pixels left, a single black pixel is shown, so the frame still has a valid
  // image.
  nothing.Remove(0x0028, 0x0010).Remove(0x0028, 0x0011).Remove(0x7FE0, 0x0010);
  EXPECT_EQ(OpenIncomplete(nothing, wxSize(1, 1)), std::vector<int>{0});
}

TEST_F(IncompleteImageTest, AFileTheReaderRefusesIsReportedWithItsReason) {
  // No file is written under this name, so the reader fails; the frame still opens, on a 1 x 1
  // image.
  const std::string path = dir.File("gone.dcm");
  log.Clear();
  zel::ImageFrame* frame = Track(new zel::ImageFrame(nullptr, path));
  EXPECT_EQ(frame->GetImage().GetSize(), wxSize(1, 1));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{path + ": Unable to find series UID."});
}

TEST_F(IncompleteImageTest, AMultiFrameFileCutOffInItsLastFrame) {
  // The last two values of the third frame are missing: its first two are scaled on their
  // own, the rest is black.
  std::string bytes = testdicom::EncodeFile(MultiFrame(kFrames, "3"));
  // Two values of two bytes each; the frames before the last stay whole.
  bytes.resize(bytes.size() - 2 * 2);
  const std::string path = testdicom::WriteFile(dir.File("cut.dcm"), bytes);
  log.Clear();
  zel::ImageFrame* frame = Track(new zel::ImageFrame(nullptr, path));
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{path + ": pixel data cut off by the end of the file; what is missing is shown black"});
  // The damaged frame still counts, so the title says 3 and End reaches it.
  EXPECT_EQ(frame->GetTitle(), "cut.dcm (frame 1 of 3)");
  EXPECT_EQ(Greys(frame->GetImage()), kFrameGreys[0]);
  PressKey(frame, WXK_END);
  // The values left are 5 and 7, which become 0 and 255. On the full frame's range up to 9, the 7
  // would have been 127.
  EXPECT_EQ(Greys(frame->GetImage()), (std::vector<int>{0, 255, 0, 0}));
}

}  // namespace
