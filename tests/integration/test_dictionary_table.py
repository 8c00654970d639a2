#!/usr/bin/python3
"""The build's dictionary table generator (tessary_dictionary_table) on a dictionary text
with awkward names: the table it writes compiles, holds every byte of every name, keeps the
later line of a tag and of a name, and finds each name through its hash slots. A name with a
NUL byte, or a text without entries, stops the build instead. Skipped (77) without the
generator or a C++ compiler."""
import os
import shutil
import subprocess
import sys
import tempfile

bin_dir = os.environ["TESSARY_BIN"]
source = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
generator = os.path.join(os.path.dirname(bin_dir), "generated", "tessary_dictionary_table")
compiler = shutil.which("c++") or shutil.which("g++")
if not os.path.exists(generator) or not compiler:
    print("skipped: no generator or no C++ compiler")
    sys.exit(77)

TEXT = (b"// a comment\n"
        b'QUOTE"NAME 0011 0010 LO\n'
        b"BACK\\SLASH 0011 0011 LO\n"
        b"TRI??=GRAPH 0011 0012 LO\n"
        b"\xc3\xa91 0011 0013 LO\n"            # a byte to escape, then a digit
        b"OLD_NAME 0011 0020 US\n"
        b"NEW_NAME\t0011\t0020\tSS\n"          # takes the tag: OLD_NAME keeps only its name
        b"TWICE 0011 0030 CS\n"
        b"TWICE 0011 0031 DS\n"               # takes the name; 0030 keeps its entry
        b"NO_VR 0011 0040\n")
# group element vr name, in the table's order: the entry of every tag, then OLD_NAME's.
ENTRIES = [b"0011 0010 LO QUOTE\"NAME", b"0011 0011 LO BACK\\SLASH", b"0011 0012 LO TRI??=GRAPH",
           b"0011 0013 LO \xc3\xa91", b"0011 0020 SS NEW_NAME", b"0011 0030 CS TWICE", b"0011 0031 DS TWICE",
           b"0011 0040 - NO_VR", b"0011 0020 US OLD_NAME"]
NAMES = {b'QUOTE"NAME': b"0011 0010", b"BACK\\SLASH": b"0011 0011", b"TRI??=GRAPH": b"0011 0012",
         b"\xc3\xa91": b"0011 0013", b"OLD_NAME": b"0011 0020", b"NEW_NAME": b"0011 0020", b"TWICE": b"0011 0031",
         b"NO_VR": b"0011 0040", b"TWICE2": b"none", b"\xc3\xa9": b"none"}

CHECKER = r"""
#include <cstdio>
#include <iostream>
#include "dicom/DictionaryEntries.h"
int main(int argc, char** argv) {
  const zel::DictionaryEntries entries(zel::kBuiltinGeneric);
  char tag[16];
  std::cout << "tags " << entries.TagCount() << "\n";
  for (const zel::DicomElement& e : entries.All()) {
    std::snprintf(tag, sizeof tag, "%04X %04X", e.tag.group, e.tag.element);
    std::cout << tag << " " << (e.vr.empty() ? "-" : e.vr) << " " << e.description << "\n";
  }
  for (int i = 1; i < argc; ++i) {
    const zel::DicomElement* e = entries.Named(argv[i]);
    if (e) std::snprintf(tag, sizeof tag, "%04X %04X", e->tag.group, e->tag.element);
    std::cout << argv[i] << " -> " << (e ? tag : "none") << "\n";
  }
}
"""

problems = []
with tempfile.TemporaryDirectory() as work:
    def generate(text, name):
        path = os.path.join(work, name + ".txt")
        with open(path, "wb") as f:
            f.write(text)
        out = os.path.join(work, name + ".cpp")
        run = subprocess.run([generator, out, "Generic", path], capture_output=True)
        return run, out

    run, table = generate(TEXT, "awkward")
    if run.returncode != 0:
        problems.append(f"the generator failed: {run.stderr.decode(errors='replace')}")
    else:
        checker = os.path.join(work, "checker.cpp")
        with open(checker, "w") as f:
            f.write(CHECKER)
        program = os.path.join(work, "checker")
        build = subprocess.run([compiler, "-std=c++17", "-Wall", "-Wextra", "-Werror", "-I", source, "-o", program,
                                checker, table, os.path.join(source, "dicom", "DictionaryEntries.cpp"),
                                os.path.join(source, "dicom", "DicomTag.cpp")], capture_output=True)
        if build.returncode != 0:
            problems.append(f"the table does not compile:\n{build.stderr.decode(errors='replace')}")
        else:
            lines = subprocess.run([program] + [os.fsdecode(n) for n in NAMES], capture_output=True,
                                   check=True).stdout.split(b"\n")
            expected = [b"tags 8"] + ENTRIES + [n + b" -> " + t for n, t in NAMES.items()] + [b""]
            for got, want in zip(lines, expected):
                if got != want:
                    problems.append(f"got {got!r}, expected {want!r}")
            if len(lines) != len(expected):
                problems.append(f"{len(lines)} lines, expected {len(expected)}")

    for what, text, message in [("a NUL byte", b"NUL\0NAME 0011 0010 LO\n", b"holds a NUL byte"),
                                ("no entries", b"// only a comment\nNOT_HEX 00G0 0010 LO\n", b"no entries")]:
        run, out = generate(text, what.replace(" ", "-"))
        if run.returncode != 1 or message not in run.stderr or os.path.exists(out):
            problems.append(f"{what}: status {run.returncode}, {run.stderr!r}, "
                            f"{'a table written' if os.path.exists(out) else 'no table'}")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
