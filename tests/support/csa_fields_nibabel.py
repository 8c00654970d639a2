#!/usr/bin/python3
"""Prints the name, VR and VM of every element of the Siemens CSA image and series headers
of a DICOM file, as nibabel reads them.

Usage: csa_fields_nibabel.py FILE
One line per element, in header order: <I or S> TAB <element number> TAB <name> TAB <VR>
TAB <VM>. (nibabel keeps one element of each name: the numbers tell where each one stands.)
Exit code 77 when nibabel or pydicom is missing.
"""
import sys
import warnings

try:
    import pydicom
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        from nibabel.nicom import csareader
except ImportError:
    sys.exit(77)


def main():
    data = pydicom.dcmread(sys.argv[1])
    for kind, header in (("I", csareader.get_csa_header(data, "image")),
                         ("S", csareader.get_csa_header(data, "series"))):
        if header is None:
            continue
        for name, tag in sorted(header["tags"].items(), key=lambda item: item[1]["tag_no"]):
            print("\t".join([kind, str(tag["tag_no"]), name, tag["vr"], str(tag["vm"])]))


if __name__ == "__main__":
    main()
