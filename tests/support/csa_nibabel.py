#!/usr/bin/python3
"""Prints the Siemens CSA image and series headers of a DICOM file as nibabel reads them.

Usage: csa_nibabel.py FILE
One line per element, in header order:
    <I or S> TAB <element number> TAB <name> TAB <value> TAB <value> ...
where a value is "N" followed by a number (%.17g) or "T" followed by the text's bytes in
hexadecimal. Exit code 77 when nibabel or pydicom is missing.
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
    data = pydicom.dcmread(sys.argv[1])
    for kind, header in (("I", csareader.get_csa_header(data, "image")),
                         ("S", csareader.get_csa_header(data, "series"))):
        if header is None:
            continue
        for name, tag in sorted(header["tags"].items(), key=lambda item: item[1]["tag_no"]):
            fields = [kind, str(tag["tag_no"]), name] + [value_text(item) for item in tag["items"]]
            print("\t".join(fields))


if __name__ == "__main__":
    main()
