#!/usr/bin/python3
"""data/generic.txt and data/numaris.txt are what their scripts generate from DCMTK's
dictionaries (so nobody edited them by hand). Skipped (77) without Debian's dcmtk files."""
import glob
import os
import subprocess
import sys

source = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
pairs = [("make-generic-dictionary", "generic.txt", "dicom.dic"),
         ("make-numaris-dictionary", "numaris.txt", "private.dic")]
failed = False
for script, data, dcmtk in pairs:
    if not glob.glob("/usr/share/libdcmtk*/" + dcmtk):
        print(f"skipped: no {dcmtk} from Debian's dcmtk package")
        sys.exit(77)
    generated = subprocess.run([os.path.join(source, "scripts", script)], check=True,
                               capture_output=True, text=True).stdout
    with open(os.path.join(source, "data", data)) as stored:
        if stored.read() != generated:
            print(f"data/{data} differs from what scripts/{script} writes; regenerate it")
            failed = True
sys.exit(1 if failed else 0)
