"""Real Siemens mosaics converted to SPM Analyze and MetaImage hold the volumes nibabel builds.

Every mosaic series in ../shared/fixtures is converted by tessary-convert (or, before
that is built, by the test driver tessary_test_convert); every
volume written (".hdr"/".img" or ".mhd"/".raw") must have one tile's rows and columns and
one slice per image in the mosaic, and its voxels must be the volume nibabel builds from
one of the DICOM files (for Analyze turned by 180 degrees in the slice plane, as the SPM
writer stores it), slices in tile order, reversed when the protocol has
"sSliceArray.ucImageNumbTra". With the command-line tool, its information text must also
name the acquisition order the protocol gives, and a mosaic stripped of its CSA headers
must be reported and converted as one image. A file that has no pixel data holds no image:
it is set aside with a line of its own, and a series of such files alone writes nothing.
"""
import json
import os
import subprocess
import sys
import tempfile
import warnings

import numpy as np
import pydicom

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    from nibabel.nicom import dicomwrappers

from series_check import FIXTURES, FORMATS, SKIPPED, converter, program, read_metaimage, report


def nibabel_volume(path):
    """(tile rows, tile columns, slices) of stored values, or None without pixel data."""
    wrapper = dicomwrappers.wrapper_from_file(path)
    if "PixelData" not in wrapper.dcm_data:
        return None
    wrapper._scale_data = lambda data: data
    return np.asarray(wrapper.get_data())


def expected_order(facts):
    """The acquisition order the slice mode recorded in facts.json stands for."""
    mode = facts[0].get("MrPhoenixProtocol_ucMode")
    names = {"0x1": "ascending", "1": "ascending", "0x2": "descending", "2": "descending",
             "0x4": "interleaved", "4": "interleaved"}
    return "not found" if mode is None else names.get(mode, mode)


def check_order(tool, name, facts, paths):
    """The information text printed by the command-line tool names the protocol's order."""
    result = subprocess.run([tool, "--info", facts[0]["series_uid"]] + paths, capture_output=True, text=True)
    lines = result.stdout.splitlines()
    wanted = "Acquisition order: " + expected_order(facts)
    if result.returncode != 0 or not lines or lines[-1] != wanted:
        return ["%s: information text ends in %r, expected %r" % (name, lines[-1] if lines else "", wanted)]
    return []


def check_without_csa(tool, work):
    """A syngo MR mosaic stripped of its CSA headers is reported and converted as one image."""
    folder = os.path.join(FIXTURES, "mosaic_siemens_b17_ax_asc35")
    source = os.path.join(folder, sorted(os.listdir(folder))[0])
    ds = pydicom.dcmread(source)
    for tag in [t for t in ds.keys() if t.group == 0x0029]:
        del ds[tag]
    path = os.path.join(work, "stripped.dcm")
    ds.save_as(path)
    root = os.path.join(work, "out_stripped")
    result = subprocess.run([tool, "-f", "meta", "-o", root, "--overwrite", "always", path],
                            capture_output=True, text=True)
    problems = []
    message = "%s: mosaic image without a usable Siemens CSA header; converted as a single image" % path
    if message not in result.stderr.splitlines():
        problems.append("stripped mosaic: no line %r in %r" % (message, result.stderr))
    written = read_metaimage(root)
    if len(written) != 1 or written[0][1] is None or written[0][1].shape != (ds.Rows, ds.Columns, 1) \
            or not np.array_equal(written[0][1][:, :, 0], ds.pixel_array):
        problems.append("stripped mosaic: not converted as one %d x %d image: %s" %
                        (ds.Rows, ds.Columns, [w[2] for w in written]))
    return problems


def check_series(command, name, facts, work):
    folder = os.path.join(FIXTURES, name)
    paths = sorted(os.path.join(folder, f["file"]) for f in facts)
    rows, columns, slices = facts[0]["nibabel_volume_shape"]
    reversed_order = bool(facts[0].get("MrPhoenixProtocol_has_ucImageNumbTra"))
    expected = {os.path.basename(p): nibabel_volume(p) for p in paths}
    imageless = [p for p in paths if expected[os.path.basename(p)] is None]
    for path in imageless:
        del expected[os.path.basename(path)]
    tool = program("tessary-convert")
    problems = check_order(tool, name, facts, paths) if tool is not None and expected else []
    for format_name, key, read in FORMATS:
        root = os.path.join(work, "out_%s_%s" % (key, name))
        result = subprocess.run(command(key, root, paths), capture_output=True, text=True)
        # A file without pixel data holds no image: it is set aside, the others are converted.
        lines = result.stderr.splitlines()
        for path in imageless:
            said = "/%s: holds no image (" % os.path.basename(path)
            if not any(said in line and line.endswith("); set aside") for line in lines):
                problems.append("%s, %s: %s was not set aside: %s" % (name, format_name, path, result.stderr.strip()))
        if not expected:
            written = [f for _, _, fs in os.walk(root) for f in fs]
            if written:
                problems.append("%s, %s: files written of a series without images: %s" % (name, format_name, written))
            continue
        if result.returncode != 0:
            problems.append("%s, %s: the converter failed: %s" % (name, format_name, result.stderr.strip()))
            continue
        written = read(root)
        if len(written) != len(expected):
            problems.append("%s, %s: %d volumes for %d mosaic images" % (name, format_name, len(written), len(expected)))
        unmatched = set(expected)
        for header, volume, shape in written:
            label = "%s: %s" % (name, os.path.relpath(header, root))
            if volume is None or volume.shape != (rows, columns, slices):
                problems.append("%s: shape %s, expected %d rows, %d columns, %d slices" %
                                (label, shape, rows, columns, slices))
                continue
            if reversed_order:
                volume = volume[:, :, ::-1]
            match = None
            for file in sorted(unmatched):
                source = expected[file]
                # The values themselves: unsigned 16-bit values above 32767 must not come back
                # negative (the E11 diffusion series holds such values).
                if np.array_equal(volume.astype(np.int64), source.astype(np.int64)):
                    match = file
                    break
            if match is None:
                problems.append("%s: no mosaic image of the series has these voxels" % label)
            else:
                unmatched.discard(match)
        if unmatched:
            problems.append("%s, %s: images never written: %s" % (name, format_name, sorted(unmatched)))
    return problems


def main():
    command = converter()
    if command is None:
        print("neither tessary-convert nor tessary_test_convert is built; skipping")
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
            problems += check_series(command, name, facts[name], work)
            print("checked %s (%d files)" % (name, len(facts[name])))
        tool = program("tessary-convert")
        if tool is not None:
            problems += check_without_csa(tool, work)
            print("checked a mosaic without CSA headers")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
