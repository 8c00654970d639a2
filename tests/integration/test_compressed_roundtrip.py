"""Compressed, deflated and big-endian files give the voxels of their uncompressed twins.

The real files in ../shared/fixtures hold the same pixels in several transfer syntaxes. Each
file is converted on its own (the twins share their UIDs, so one run over a folder would keep
only one of them) by tessary-convert into a fresh folder, as SPM Analyze and as MetaImage with
its ".raw" data:
- every twin must give the same volume (shape, data type, voxels) as its uncompressed
  original;
- every file whose decoded pixels facts.json records gives one MetaImage volume whose ".raw"
  holds exactly those pixels (every frame, in stored order: no multi-frame file here has plane
  positions to sort its frames by) as little-endian values, and whose header says so;
- header-only MetaImage output of a big-endian file says big endian and points at the file's
  own pixel bytes, which an independent reader must find there; for a compressed or deflated
  file it is refused with a message and nothing is written.
"""
import hashlib
import json
import logging
import os
import shutil
import subprocess
import sys
import tempfile

import nibabel as nib
import numpy as np
import pydicom

from series_check import FIXTURES, SKIPPED, files_under, program, read_header_fields, report

# uncompressed original -> files that must give its voxels (below the fixtures folder)
TWINS = (
    ("multiframe_emri_small/emri_small.dcm",
     ("compressed_emri_small/emri_small_RLE.dcm", "compressed_emri_small/emri_small_jpeg_2k_lossless.dcm",
      "compressed_emri_small/emri_small_jpeg_ls_lossless.dcm", "compressed_emri_small/emri_small_big_endian.dcm")),
    ("compressed_mr2_j2k_reversible/MR2_UNCR.dcm", ("compressed_mr2_j2k_reversible/MR2_J2KR.dcm",)),
    ("reader_explicit_le/MR_small.dcm",
     ("reader_rle/MR_small_RLE.dcm", "reader_jpeg2000_lossless/MR_small_jp2klossless.dcm",
      "reader_explicit_be/MR_small_bigendian.dcm")),
)
# header-only MetaImage output: big-endian files it describes, compressed files it refuses
HEADER_ONLY_BIG_ENDIAN = ("reader_explicit_be/MR_small_bigendian.dcm",)
HEADER_ONLY_REFUSED = ("reader_rle/MR_small_RLE.dcm", "reader_jpeg2000_lossless/MR_small_jp2klossless.dcm",
                       "reader_deflated/image_dfl.dcm")
FORMATS = (("SPM Analyze", "spm", ".hdr"), ("MetaImage", "meta", ".mhd"))
ELEMENT_TYPES = {"MET_UCHAR": "u1", "MET_CHAR": "i1", "MET_USHORT": "u2", "MET_SHORT": "i2"}
REFUSED = ("Series %s is compressed: a header that lists its files cannot point into compressed pixel data. "
           "No MetaImage header written.\n")


class Conversions:
    """Converts one fixture file at a time into its own folder, each (format, file) once."""

    def __init__(self, tool, work):
        self.tool, self.work, self.done = tool, work, {}

    def headers(self, key, extension, name):
        """The headers written for the fixture file name, or the converter's error text."""
        if (key, name) not in self.done:
            root = os.path.join(self.work, key, name)
            result = subprocess.run([self.tool, "-q", "-f", key, "--flat", "-o", root, "--overwrite", "always",
                                     os.path.join(FIXTURES, name)], capture_output=True, text=True)
            self.done[key, name] = (files_under(root, extension) if result.returncode == 0
                                    else "the converter failed (%d): %s" % (result.returncode, result.stderr.strip()))
        return self.done[key, name]

    def volume(self, format_name, key, extension, name):
        """(voxels of the one volume written, None) or (None, what is wrong)."""
        headers = self.headers(key, extension, name)
        if isinstance(headers, str):
            return None, "%s, %s: %s" % (name, format_name, headers)
        if len(headers) != 1:
            return None, "%s, %s: %d volumes written, expected 1" % (name, format_name, len(headers))
        if key == "spm":
            return np.asanyarray(nib.AnalyzeImage.from_filename(headers[0]).dataobj), None
        fields = read_header_fields(headers[0])
        data_file = os.path.join(os.path.dirname(headers[0]), fields["ElementDataFile"])
        data = np.fromfile(data_file, dtype="<" + ELEMENT_TYPES[fields["ElementType"]])
        shape = tuple(int(v) for v in fields["DimSize"].split())[::-1]
        if data.size != np.prod(shape):
            return None, "%s, MetaImage: %d voxels for DimSize %s" % (name, data.size, fields["DimSize"])
        return data.reshape(shape), None


def difference(label, written, expected):
    """What differs between two volumes; None when they are the same."""
    if written.shape != expected.shape or written.dtype != expected.dtype:
        return "%s: %s %s, expected %s %s" % (label, written.dtype, written.shape, expected.dtype, expected.shape)
    differing = int(np.count_nonzero(written != expected))
    return "%s: %d of %d voxels differ" % (label, differing, written.size) if differing else None


def check_twins(conversions):
    problems = []
    for original, twins in TWINS:
        for format_name, key, extension in FORMATS:
            expected, problem = conversions.volume(format_name, key, extension, original)
            if problem:
                problems.append(problem)
                continue
            for twin in twins:
                written, problem = conversions.volume(format_name, key, extension, twin)
                problem = problem or difference("%s, %s against %s" % (twin, format_name, original), written, expected)
                if problem:
                    problems.append(problem)
    return problems


def check_decoded(conversions, facts):
    """Every file with recorded decoded pixels: its MetaImage ".raw" holds them."""
    problems = []
    for folder, entries in sorted(facts.items()):
        for entry in entries:
            if "decoded_sha256" not in entry:
                continue
            name = "%s/%s" % (folder, entry["file"])
            headers = conversions.headers("meta", ".mhd", name)
            if isinstance(headers, str) or len(headers) != 1:
                problems.append("%s, MetaImage: %s" % (name, headers if isinstance(headers, str)
                                                        else "%d volumes written, expected 1" % len(headers)))
                continue
            fields = read_header_fields(headers[0])
            frames = int(entry.get("number_of_frames") or 1)
            expected = {"DimSize": "%d %d %d" % (entry["columns"], entry["rows"], frames),
                        "ElementType": next(t for t, code in ELEMENT_TYPES.items()
                                            if np.dtype(code) == np.dtype(entry["decoded_dtype"])),
                        "ElementByteOrderMSB": "0"}
            for field, value in expected.items():
                if fields.get(field) != value:
                    problems.append("%s: %s = %s, expected %s" % (name, field, fields.get(field), value))
            with open(os.path.join(os.path.dirname(headers[0]), fields["ElementDataFile"]), "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            if digest != entry["decoded_sha256"]:
                problems.append("%s: the .raw has SHA-256 %s, the decoded pixels %s"
                                % (name, digest, entry["decoded_sha256"]))
    return problems


def header_only(tool, work, name):
    """Runs header-only MetaImage output on a copy of the fixture file: (result, copy, headers)."""
    folder = os.path.join(work, "header_only", name)
    os.makedirs(folder)
    copy = shutil.copy(os.path.join(FIXTURES, name), folder)
    result = subprocess.run([tool, "-q", "-f", "meta", "--header-only", "--overwrite", "always", copy],
                            capture_output=True, text=True)
    return result, copy, files_under(folder, ".mhd")


def check_header_only(tool, work):
    problems = []
    for name in HEADER_ONLY_BIG_ENDIAN:
        result, copy, headers = header_only(tool, work, name)
        if result.returncode != 0 or len(headers) != 1:
            problems.append("%s, header only: exit %d, %d headers: %s"
                            % (name, result.returncode, len(headers), result.stderr.strip()))
            continue
        with open(headers[0], "rb") as f:
            listed = f.read().split(b"ElementDataFile = LIST\r\n", 1)
        fields = read_header_fields(headers[0])
        if fields.get("ElementByteOrderMSB") != "1" or fields.get("HeaderSize") != "-1" or len(listed) != 2 \
                or listed[1].split() != [os.path.basename(copy).encode()]:
            problems.append("%s, header only: ElementByteOrderMSB = %s, HeaderSize = %s, listing %r; expected 1, -1 "
                            "and the file itself" % (name, fields.get("ElementByteOrderMSB"), fields.get("HeaderSize"),
                                                     listed[1:]))
            continue
        # HeaderSize -1: the voxels are the last bytes of the listed file, in the order the header gives.
        dtype = np.dtype(">" + ELEMENT_TYPES[fields["ElementType"]])
        with open(copy, "rb") as f:
            tail = f.read()[-int(np.prod([int(v) for v in fields["DimSize"].split()])) * dtype.itemsize:]
        pixels = pydicom.dcmread(copy).pixel_array
        problem = difference(name + ", header only", np.frombuffer(tail, dtype=dtype).astype(pixels.dtype),
                             pixels.ravel())
        if problem:
            problems.append(problem)
    for name in HEADER_ONLY_REFUSED:
        result, copy, headers = header_only(tool, work, name)
        expected = REFUSED % pydicom.dcmread(copy, stop_before_pixels=True).SeriesInstanceUID
        if result.returncode != 1 or headers or result.stderr != expected:
            problems.append("%s, header only: exit %d, %d headers, %r; expected exit 1, none, %r"
                            % (name, result.returncode, len(headers), result.stderr, expected))
    return problems


def main():
    tool = program("tessary-convert")
    if tool is None:
        print("tessary-convert not built; skipping")
        return SKIPPED
    if not os.path.isdir(FIXTURES):
        print("real fixtures not found at %s; skipping" % FIXTURES)
        return SKIPPED
    logging.getLogger("nibabel").setLevel(logging.ERROR)  # zero pixel spacings of non-MR files
    with open(os.path.join(FIXTURES, "facts.json")) as f:
        facts = json.load(f)
    with tempfile.TemporaryDirectory() as work:
        conversions = Conversions(tool, work)
        problems = check_twins(conversions)
        print("checked the twins against their originals")
        problems += check_decoded(conversions, facts)
        print("checked the MetaImage data against the decoded pixels")
        problems += check_header_only(tool, work)
        print("checked header-only output")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
