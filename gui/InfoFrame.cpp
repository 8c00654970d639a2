#include "gui/InfoFrame.h"

#include <wx/sizer.h>

#include "gui/DisplayText.h"

namespace zel {

InfoFrame::InfoFrame(wxWindow* parent, const std::vector<std::string>& lines)
    : wxFrame(parent, wxID_ANY, "Series info") {
  // A window of its own: its command events (right-clicks, menu items) stop here rather
  // than reaching the main panel, whose handlers would act on the trees.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  infoText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 400),
                            wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH, wxDefaultValidator, "text");
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(infoText, 1, wxEXPAND);
  wxString content;
  for (const std::string& line : lines) content << ToDisplay(line) << "\n";
  infoText->AppendText(content);
  // Appending leaves the caret, and the view, at the end; the text is read from its start.
  infoText->SetInsertionPoint(0);
  infoText->ShowPosition(0);
  SetSizerAndFit(sizer);
}

}  // namespace zel
