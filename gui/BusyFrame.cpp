/*
 * Lays out a message above a Cancel button and turns a click or a close request into one flag.
 * Nothing here stops the run: its owner has to poll IsCancelPressed.
 */
#include "gui/BusyFrame.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace zel {

BusyFrame::BusyFrame(const wxString& message)
    : wxFrame(nullptr, wxID_ANY, "Busy", wxDefaultPosition, wxDefaultSize,
              wxBORDER_SIMPLE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP) {
  auto* panel = new wxPanel(this);
  auto* text = new wxStaticText(panel, wxID_ANY, message);
  cancelButton = new wxButton(panel, wxID_CANCEL, "Cancel");
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(text, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxTOP, 30);
  column->Add(cancelButton, 0, wxALIGN_CENTER | wxALL, 20);
  panel->SetSizer(column);
  // At least as wide as the toolkit's own busy message.
  column->SetMinSize(FromDIP(wxSize(400, -1)));
  // Computed after the minimum is set, so that the width of 400 counts.
  SetClientSize(column->ComputeFittingClientSize(panel));
  Centre(wxBOTH);
  cancelButton->Bind(wxEVT_BUTTON, &BusyFrame::OnCancel, this);
  Bind(wxEVT_CLOSE_WINDOW, &BusyFrame::OnClose, this);
}

void BusyFrame::OnCancel(wxCommandEvent&) {
  cancelPressed = true;
  cancelButton->Disable();
}

void BusyFrame::OnClose(wxCloseEvent& event) {
  // The handler ignores its argument, so an empty event will do.
  wxCommandEvent cancel;
  OnCancel(cancel);
  // Veto may be called only when CanVeto allows it.
  if (event.CanVeto()) event.Veto();
}

}  // namespace zel
