/*
 * Labels a file to be set aside by looking up its SOP class UID, cut at the first NUL and stripped
 * of trailing spaces.
 */
#include "dicom/ImageObject.h"

#include "dicom/HeaderRecord.h"
#include "dicom/SopClass.h"

namespace zel {

std::optional<std::string> NonImageClass(const HeaderRecord& record) {
  std::string uid;
  record.Find(SopClassElement(), uid);
  uid = uid.substr(0, uid.find('\0'));
  while (!uid.empty() && uid.back() == ' ') uid.pop_back();
  const SopClass* known = FindSopClass(uid);
  // A class unknown here still counts as an image once pixel data was found.
  if (record.pixelData.found && (known == nullptr || known->image)) return std::nullopt;
  if (known != nullptr) return std::string(known->name);
  return uid.empty() ? std::string("no SOP class") : uid;
}

}  // namespace zel
