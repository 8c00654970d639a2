// The series information frame shows its lines in order, one per line.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "WindowTesting.h"
#include "gui/InfoFrame.h"

namespace {

TEST(InfoFrameTest, ShowsOneLinePerInformationLine) {
  auto* frame = new zel::InfoFrame(nullptr, {"Series UID: 1.2.3", "", "Voxel size: 0.9375 x 0.9375 x 3"});
  std::vector<wxTextCtrl*> text = windowtesting::ChildrenOfType<wxTextCtrl>(frame);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(frame->GetTitle(), "Series info");
  EXPECT_TRUE(frame->HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(text[0]->IsEditable());
  EXPECT_TRUE(text[0]->IsMultiLine());
  EXPECT_EQ(text[0]->GetValue(), "Series UID: 1.2.3\n\nVoxel size: 0.9375 x 0.9375 x 3\n");
  windowtesting::DestroyNow(frame);
}

}  // namespace
