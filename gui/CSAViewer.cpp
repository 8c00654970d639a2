#include "gui/CSAViewer.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include "dicom/CsaHeader.h"
#include "gui/DisplayText.h"

namespace zel {

CSAViewer::CSAViewer(wxWindow* parent, const wxString& title, const std::string& header)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame") {
  text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 400),
                        wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH, wxDefaultValidator, "text");
  // A new control has no font of its own yet; CSA texts line up in a fixed-pitch one.
  text->SetFont(wxFont(wxFontInfo(wxNORMAL_FONT->GetPointSize()).Family(wxFONTFAMILY_MODERN)));
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text, 1, wxEXPAND);
  {
    wxBusyCursor busy;
    wxString content;
    for (const CsaElement& element : ParseCsaHeader(header)) {
      content << ToDisplay(element.name) << "\n";
      for (const std::string& value : element.values) content << ToDisplay(value) << "\n";
      content << "\n";
    }
    text->AppendText(content);
  }
  SetSizerAndFit(sizer);
}

}  // namespace zel
