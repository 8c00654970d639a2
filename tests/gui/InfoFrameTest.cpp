// The series information frame shows its lines in order, one per line, from the first.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "WindowTesting.h"
#include "gui/InfoFrame.h"

namespace {

// Builds the information frame around a list of strings and reads the result back from the single
// text control found inside it. One test compares the complete text and the window's properties,
// the other checks where a long text is scrolled to once events have been processed. Both get the
// control through ChildrenOfType and end with DestroyNow.
TEST(InfoFrameTest, ShowsOneLinePerInformationLine) {
  auto* frame = new zel::InfoFrame(nullptr, {"Series UID: 1.2.3", "", "Voxel size: 0.9375 x 0.9375 x 3"});
  std::vector<wxTextCtrl*> text = windowtesting::ChildrenOfType<wxTextCtrl>(frame);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(frame->GetTitle(), "Series info");
  EXPECT_TRUE(frame->HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(text[0]->IsEditable());
  EXPECT_TRUE(text[0]->IsMultiLine());
  // Each entry ends in its own newline, the empty one and the last included, so three entries give
  // three newlines.
  EXPECT_EQ(text[0]->GetValue(), "Series UID: 1.2.3\n\nVoxel size: 0.9375 x 0.9375 x 3\n");
  windowtesting::DestroyNow(frame);
}

TEST(InfoFrameTest, OpensAtTheFirstLineOfALongText) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 300; ++i) lines.push_back("Line " + std::to_string(i));
  auto* frame = new zel::InfoFrame(nullptr, lines);
  frame->Show();
  // Let the toolkit lay the text out and scroll where it will.
  for (int round = 0; round < 20; ++round) {
    wxYield();
    wxMilliSleep(5);
  }
  wxTextCtrl* text = windowtesting::ChildrenOfType<wxTextCtrl>(frame).at(0);
  EXPECT_EQ(text->GetInsertionPoint(), 0);
  long first = -1;
  // HitTest turns a point near the top left corner into a character position, and PositionToXY
  // turns that into a line index. A view left at the end of the 300 lines would give an index well
  // above 0.
  ASSERT_NE(text->HitTest(wxPoint(5, 5), &first), wxTE_HT_UNKNOWN);
  long column = -1, line = -1;
  ASSERT_TRUE(text->PositionToXY(first, &column, &line));
  EXPECT_EQ(line, 0) << "the text shown begins at \"" << text->GetRange(first, first + 8).utf8_string() << "\"";
  windowtesting::DestroyNow(frame);
}

}  // namespace
