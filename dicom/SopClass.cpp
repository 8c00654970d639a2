/*
 * Answers whether a storage SOP class is known and whether it holds an image, from a fixed table
 * searched row by row. The UID is first cut of its padding and then compared whole, so the order
 * of the rows does not matter as long as no UID appears twice. An unknown class gives a null
 * pointer, which is a different answer from a row whose image flag is false. Beside the table
 * stands the header element for the class UID.
 */
#include "dicom/SopClass.h"

namespace zel {
namespace {

// uid, name, image.
const SopClass kClasses[] = {
    // Images.
    {"1.2.840.10008.5.1.4.1.1.1", "Computed Radiography Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.2", "CT Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.2.1", "Enhanced CT Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.2.2", "Legacy Converted Enhanced CT Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.4", "MR Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.4.1", "Enhanced MR Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.4.3", "Enhanced MR Color Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.4.4", "Legacy Converted Enhanced MR Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.7", "Secondary Capture Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.7.1", "Multi-frame Single Bit Secondary Capture Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.7.2", "Multi-frame Grayscale Byte Secondary Capture Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.7.3", "Multi-frame Grayscale Word Secondary Capture Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.7.4", "Multi-frame True Color Secondary Capture Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.20", "Nuclear Medicine Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.128", "Positron Emission Tomography Image Storage", true},
    {"1.2.840.10008.5.1.4.1.1.130", "Enhanced PET Image Storage", true},
    // Objects that hold no image, whatever else they carry.
    {"1.2.840.10008.5.1.4.1.1.4.2", "MR Spectroscopy Storage", false},
    {"1.2.840.10008.5.1.4.1.1.11.1", "Grayscale Softcopy Presentation State Storage", false},
    {"1.2.840.10008.5.1.4.1.1.11.2", "Color Softcopy Presentation State Storage", false},
    {"1.2.840.10008.5.1.4.1.1.11.3", "Pseudo-Color Softcopy Presentation State Storage", false},
    {"1.2.840.10008.5.1.4.1.1.11.4", "Blending Softcopy Presentation State Storage", false},
    {"1.2.840.10008.5.1.4.1.1.66", "Raw Data Storage", false},
    {"1.2.840.10008.5.1.4.1.1.66.1", "Spatial Registration Storage", false},
    {"1.2.840.10008.5.1.4.1.1.66.2", "Spatial Fiducials Storage", false},
    {"1.2.840.10008.5.1.4.1.1.66.3", "Deformable Spatial Registration Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.11", "Basic Text SR Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.22", "Enhanced SR Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.33", "Comprehensive SR Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.34", "Comprehensive 3D SR Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.40", "Procedure Log Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.59", "Key Object Selection Document Storage", false},
    {"1.2.840.10008.5.1.4.1.1.88.67", "X-Ray Radiation Dose SR Storage", false},
    {"1.2.840.10008.5.1.4.1.1.104.1", "Encapsulated PDF Storage", false},
    {"1.2.840.10008.5.1.4.1.1.104.2", "Encapsulated CDA Storage", false},
    {"1.2.840.10008.5.1.4.1.1.481.3", "RT Structure Set Storage", false},
    // The makers' own.
    {"1.3.12.2.1107.5.9.1", "Private Siemens CSA Non Image Storage", false},
    {"1.3.46.670589.11.0.0.12.1", "Private Philips MR Spectrum Storage", false},
    {"1.3.46.670589.11.0.0.12.2", "Private Philips MR Series Data Storage", false},
    {"1.3.46.670589.11.0.0.12.4", "Private Philips MR Examcard Storage", false},
    {"1.2.840.113619.4.26", "Private GE 3D Model Storage", false},
    {"1.2.840.113619.4.30", "Private GE PET Raw Data Storage", false},
};

}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed. An empty UID matches no row and gives nullptr.
const SopClass* FindSopClass(const std::string& uid) {
  // DICOM pads a UID of odd length with one NUL: the 25 characters of 1.2.840.10008.5.1.4.1.1.4
  // are stored as 26 bytes and cut back to 25 here. Without a NUL, find gives npos and substr
  // keeps the whole text.
  std::string key = uid.substr(0, uid.find('\0'));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  for (const SopClass& entry : kClasses) {
    // The whole text must agree: 1.2.840.10008.5.1.4.1.1.4 (MR images) does not take in
    // 1.2.840.10008.5.1.4.1.1.4.2 (MR spectroscopy), which is no image.
    if (key == entry.uid) return &entry;
  }
  return nullptr;
}

const DicomElement& SopClassElement() {
  // Built on the first call, so it is ready even when another static object asks for it during
  // start-up; later calls give the same object.
  static const DicomElement entry(DicomTag(0x0008, 0x0016), "UI", "SOP_CLASS_UID");
  return entry;
}

}  // namespace zel
