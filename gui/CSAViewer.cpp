#include "gui/CSAViewer.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <vector>

#include "dicom/CsaHeader.h"
#include "gui/DisplayText.h"

namespace zel {
namespace {

wxString HeaderName(CsaHeaderKind kind) { return kind == CsaHeaderKind::image ? "image" : "series"; }

wxString Title(CsaHeaderKind kind, const wxString& fileName) {
  return wxString::Format("CSA %s header: %s", HeaderName(kind), fileName);
}

// One block of lines per element; the one line of an empty window otherwise.
wxString Content(CsaHeaderKind kind, const wxString& fileName, const std::string& header) {
  if (header.empty()) return wxString::Format("%s has no CSA %s header.\n", fileName, HeaderName(kind));
  const std::vector<CsaElement> elements = ParseCsaHeader(header);
  if (elements.empty())
    return wxString::Format("The CSA %s header of %s holds no elements.\n", HeaderName(kind), fileName);
  wxString content;
  for (const CsaElement& element : elements) {
    content << ToDisplay(element.name) << "\n";
    for (const std::string& value : element.values) content << ToDisplay(value) << "\n";
    content << "\n";
  }
  return content;
}

}  // namespace

CSAViewer::CSAViewer(wxWindow* parent, CsaHeaderKind kind, const wxString& fileName, const std::string& header)
    : wxFrame(parent, wxID_ANY, Title(kind, fileName), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE, "frame") {
  text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 400),
                        wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH, wxDefaultValidator, "text");
  // A new control has no font of its own yet; CSA texts line up in a fixed-pitch one.
  text->SetFont(wxFont(wxFontInfo(wxNORMAL_FONT->GetPointSize()).Family(wxFONTFAMILY_MODERN)));
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text, 1, wxEXPAND);
  {
    wxBusyCursor busy;
    text->AppendText(Content(kind, fileName, header));
  }
  // Appending leaves the caret, and the view, at the end; the header is read from its start.
  text->SetInsertionPoint(0);
  text->ShowPosition(0);
  SetSizerAndFit(sizer);
}

}  // namespace zel
