/*
 * Asks for a file name, encodes the picture in memory in the format its extension selects, and
 * writes the encoded bytes out in one go. An empty reason means success at each stage; otherwise
 * the reason goes to the user through Refuse. Because encoding comes first, a picture that cannot
 * be encoded leaves an existing file of that name untouched.
 */
#include "gui/SavePicture.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/ChosenPath.h"

namespace zel {
namespace {

// Writes `bytes` to `path`; the system's reason when it cannot.
std::string WriteBytes(const wxString& path, const wxMemoryOutputStream& bytes) {
  // Opening with "wb" empties an existing file, so this comes after the encoding has succeeded.
  std::FILE* file = std::fopen(path.fn_str(), "wb");
  if (!file) return std::strerror(errno);
  std::vector<char> data(bytes.GetLength());
  bytes.CopyTo(data.data(), data.size());
  const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  // Kept at once, because fclose may overwrite errno. The close is checked too: buffered bytes may
  // reach the disk only then.
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) return std::strerror(written ? errno : writeError);
  return std::string();
}

// The status text goes first, since the message box blocks until it is dismissed.
void Refuse(wxFrame* asking, const wxString& text, const wxString& logged) {
  wxLogStatus(asking, "%s", logged);
  wxMessageBox(text, "File was not saved", wxOK | wxCENTRE | wxICON_ERROR, asking);
}

}  // namespace

void SavePicture(const wxImage& picture, wxFrame* asking) {
  // Handlers are global to wxImage, which takes ownership of them, so each is added only when
  // absent.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_TIF)) wxImage::AddHandler(new wxTIFFHandler);
  // wxWidgets 3 refuses a wildcard that ends in "|", so the list ends with the last pattern.
  wxFileDialog dialog(asking, "Save image", wxEmptyString, wxEmptyString,
                      "BMP files (*.bmp)|*.bmp|JPEG files (*.jpg)|*.jpg|TIFF files (*.tif)|*.tif", wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK) return;
  const wxString path = ChosenPath(dialog);
  // Only the three picture formats of these windows count, whatever else is registered.
  const wxString extension = wxFileName(path).GetExt().Lower();
  // FindHandler also accepts a handler's alternative extensions: "scan.JPEG" is lowered to "jpeg",
  // fails for BMP and matches JPEG.
  for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_TIF}) {
    if (!wxImage::FindHandler(extension, type)) continue;
    wxMemoryOutputStream bytes;
    std::string reason;
    if (!picture.SaveFile(bytes, type))
      reason = "the picture could not be encoded";
    else
      reason = WriteBytes(path, bytes);
    if (!reason.empty()) {
      const wxString text = "Cannot write " + path + ": " + wxString::FromUTF8(reason);
      Refuse(asking, text, text);
    }
    return;
  }
  Refuse(asking, "No handler for this file type.", wxString::Format(_("Can't save image to file '%s': unknown extension."), path));
}

}  // namespace zel
