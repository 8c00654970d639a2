"""Real Siemens mosaics, converted to SPM Analyze, hold the volumes nibabel de-mosaics.

Every mosaic series in ../shared/fixtures is converted by tessary_test_convert; every
".hdr"/".img" pair must have one tile's rows and columns and one slice per image in the
mosaic, and its voxels must be the volume nibabel builds from one of the DICOM files,
turned by 180 degrees in the slice plane as the SPM writer stores it, slices in tile order
(reversed when the protocol has "sSliceArray.ucImageNumbTra").
"""
import json
import os
import subprocess
import sys
import tempfile
import warnings

import nibabel as nib
import numpy as np

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    from nibabel.nicom import dicomwrappers

SKIPPED = 77
SOURCE = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURES = os.path.join(SOURCE, "..", "shared", "fixtures")


def nibabel_volume(path):
    """(tile rows, tile columns, slices) of stored values, or None without pixel data."""
    wrapper = dicomwrappers.wrapper_from_file(path)
    if "PixelData" not in wrapper.dcm_data:
        return None
    wrapper._scale_data = lambda data: data
    return np.asarray(wrapper.get_data())


def check_series(tool, name, facts, work):
    folder = os.path.join(FIXTURES, name)
    paths = sorted(os.path.join(folder, f["file"]) for f in facts)
    root = os.path.join(work, "out_" + name)
    result = subprocess.run([tool, "0", root] + paths, capture_output=True, text=True)
    if result.returncode != 0:
        return ["%s: the converter failed: %s" % (name, result.stderr.strip())]
    rows, columns, slices = facts[0]["nibabel_volume_shape"]
    reversed_order = bool(facts[0].get("MrPhoenixProtocol_has_ucImageNumbTra"))
    expected = {os.path.basename(p): nibabel_volume(p) for p in paths}
    headers = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(".hdr"))
    problems = []
    if len(headers) != len(paths):
        problems.append("%s: %d header files for %d mosaic images" % (name, len(headers), len(paths)))
    unmatched = set(expected)
    for header in headers:
        label = "%s: %s" % (name, os.path.relpath(header, root))
        written = np.asanyarray(nib.AnalyzeImage.from_filename(header).dataobj)
        if written.shape != (columns, rows, slices, 1):
            problems.append("%s: shape %s, expected %s" % (label, written.shape, (columns, rows, slices, 1)))
            continue
        # Back to the DICOM layout: rows first, turned back by 180 degrees, tile order.
        volume = np.stack([np.rot90(written[:, :, k, 0].T, 2) for k in range(slices)], axis=2)
        if reversed_order:
            volume = volume[:, :, ::-1]
        match = None
        for file in sorted(unmatched):
            source = expected[file]
            stored = np.zeros_like(volume) if source is None else source.astype(written.dtype)
            if np.array_equal(volume, stored):
                match = file
                break
        if match is None:
            problems.append("%s: no mosaic image of the series has these voxels" % label)
        else:
            unmatched.discard(match)
    if unmatched:
        problems.append("%s: images never written: %s" % (name, sorted(unmatched)))
    return problems


def main():
    tool = os.path.join(os.environ.get("TESSARY_BIN", ""), "tessary_test_convert")
    if not os.path.exists(tool):
        print("tessary_test_convert not built; skipping")
        return SKIPPED
    facts_path = os.path.join(FIXTURES, "facts.json")
    if not os.path.exists(facts_path):
        print("real fixtures not found at %s; skipping" % FIXTURES)
        return SKIPPED
    with open(facts_path) as stream:
        facts = json.load(stream)
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for name in sorted(n for n in facts if n.startswith("mosaic_")):
            problems += check_series(tool, name, facts[name], work)
            print("checked %s (%d files)" % (name, len(facts[name])))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
