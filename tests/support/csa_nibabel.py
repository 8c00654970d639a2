#!/usr/bin/python3
"""Prints the Siemens CSA image and series headers of a DICOM file as nibabel reads them.

Usage: csa_nibabel.py [--fields] FILE
One line per element, in header order:
    <I or S> TAB <element number> TAB <name> TAB <value> TAB <value> ...
where a value is "N" followed by a number (%.17g) or "T" followed by the text's bytes in
hexadecimal; with --fields, <VR> TAB <VM> in place of the values. (nibabel keeps one element
of each name: the numbers tell where each one stands.) Exit code 77 when nibabel or pydicom
is missing.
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


def value_text(item):
    if isinstance(item, (int, float)):
        return "N%.17g" % item
    if isinstance(item, str):
        item = item.encode("latin-1")
    return "T" + item.hex()


def main():
    fields_only = sys.argv[1] == "--fields"
    data = pydicom.dcmread(sys.argv[-1])
    for kind, header in (("I", csareader.get_csa_header(data, "image")),
                         ("S", csareader.get_csa_header(data, "series"))):
        if header is None:
            continue
        for name, tag in sorted(header["tags"].items(), key=lambda item: item[1]["tag_no"]):
            if fields_only:
                rest = [tag["vr"], str(tag["vm"])]
            else:
                rest = [value_text(item) for item in tag["items"]]
            fields = [kind, str(tag["tag_no"]), name] + rest
            print("\t".join(fields))


if __name__ == "__main__":
    main()
