"""A conversion killed at any moment leaves no torn file for the next run to keep.

tessary-convert converts 80 volumes of the benchmark's mosaic run in every format and is
killed with SIGKILL at a random moment of its run, 20 times per format, each time in a fresh
output folder. After every kill the same conversion runs again with the default overwrite
policy (no terminal: existing files are kept) and must succeed. Then every header must
describe the data file beside it (an Analyze header its ".img", a MetaImage header its
".raw", a NIfTI header its own size, a BrainVoyager project its ".stc" files), and the
folder must hold exactly the files of an uninterrupted run, of the same sizes: nothing
missing, no temporary left behind.
"""
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from series_check import SKIPPED, program, report

KILLS = 20
VOLUMES = 80  # of the mosaic run's 200: the files IM1 to IM80
FORMATS = ("spm", "meta", "nifti", "bv")
META_SIZES = {"MET_UCHAR": 1, "MET_CHAR": 1, "MET_USHORT": 2, "MET_SHORT": 2}


def analyze_dims(path):
    """(dimensions, bits per voxel, vox_offset) of an Analyze or NIfTI-1 header, or None
    when the file is too short to hold one."""
    with open(path, "rb") as f:
        header = f.read(348)
    if len(header) < 348 or struct.unpack_from("<i", header, 0)[0] != 348:
        return None
    dim = struct.unpack_from("<8h", header, 40)
    bitpix = struct.unpack_from("<h", header, 72)[0]
    vox_offset = struct.unpack_from("<f", header, 108)[0]
    return dim[1:1 + dim[0]], bitpix, vox_offset


def voxels(dims):
    count = 1
    for d in dims:
        count *= d
    return count


def check_spm(path):
    if not path.endswith(".hdr"):
        return None if os.path.exists(path[:-4] + ".hdr") else "a data file without its header"
    read = analyze_dims(path)
    if read is None:
        return "a torn header (%d bytes)" % os.path.getsize(path)
    dims, bitpix, _ = read
    return expect_size(path[:-4] + ".img", voxels(dims) * bitpix // 8)


def check_meta(path):
    if not path.endswith(".mhd"):
        return None if os.path.exists(path[:-4] + ".mhd") else "a data file without its header"
    with open(path, "rb") as f:
        fields = dict(line.split(b" = ", 1) for line in f.read().split(b"\r\n") if b" = " in line)
    try:
        dims = [int(v) for v in fields[b"DimSize"].split()]
        size = META_SIZES[fields[b"ElementType"].decode()]
        data = os.path.join(os.path.dirname(path), fields[b"ElementDataFile"].decode())
    except (KeyError, ValueError):
        return "a torn header"
    return expect_size(data, voxels(dims) * size)


def check_nifti(path):
    if path.endswith(".json"):
        try:
            with open(path) as f:
                json.load(f)
        except ValueError:
            return "a torn sidecar"
        return None
    read = analyze_dims(path)
    if read is None:
        return "a torn header (%d bytes)" % os.path.getsize(path)
    dims, bitpix, vox_offset = read
    return expect_size(path, int(vox_offset) + voxels(dims) * bitpix // 8)


def check_bv(path):
    if not path.endswith(".fmr"):
        return None
    with open(path, "rb") as f:
        fields = dict(line.split(b":", 1) for line in f.read().splitlines() if b":" in line)
    try:
        volumes, slices = int(fields[b"NrOfVolumes"]), int(fields[b"NrOfSlices"])
        columns, rows = int(fields[b"ResolutionX"]), int(fields[b"ResolutionY"])
        prefix = fields[b"Prefix"].strip().decode()
    except (KeyError, ValueError):
        return "a torn project file"
    for n in range(1, slices + 1):
        problem = expect_size(os.path.join(os.path.dirname(path), "%s%d.stc" % (prefix, n)),
                              4 + 2 * rows * columns * volumes)
        if problem:
            return problem
    return None


CHECKS = {"spm": check_spm, "meta": check_meta, "nifti": check_nifti, "bv": check_bv}


def expect_size(path, size):
    if not os.path.exists(path):
        return "%s is missing" % os.path.basename(path)
    actual = os.path.getsize(path)
    return None if actual == size else "%s holds %d bytes, its header describes %d" % (
        os.path.basename(path), actual, size)


def tree(root):
    """Every file under root by its path from there, with its size."""
    return {os.path.relpath(os.path.join(d, f), root): os.path.getsize(os.path.join(d, f))
            for d, _, fs in os.walk(root) for f in fs}


def convert(tool, key, root, sources):
    return [tool, "-q", "-f", key, "-o", root] + sources


def check_format(tool, work, key, sources, rng):
    reference_root = os.path.join(work, key + "_reference")
    started = time.monotonic()
    result = subprocess.run(convert(tool, key, reference_root, sources), stdin=subprocess.DEVNULL,
                            capture_output=True, text=True)
    duration = time.monotonic() - started
    if result.returncode != 0:
        return ["%s: the uninterrupted run failed: %s" % (key, result.stderr.strip())]
    reference = tree(reference_root)
    problems = []
    for kill in range(KILLS):
        root = os.path.join(work, "%s_%d" % (key, kill))
        moment = rng.uniform(0, duration)
        run = subprocess.Popen(convert(tool, key, root, sources), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(moment)
        run.send_signal(signal.SIGKILL)
        run.wait()
        label = "%s, killed after %.3f s" % (key, moment)
        again = subprocess.run(convert(tool, key, root, sources), stdin=subprocess.DEVNULL,
                               capture_output=True, text=True)
        if again.returncode != 0:
            problems.append("%s: the next run failed (%d): %s" % (label, again.returncode, again.stderr.strip()))
        found = tree(root)
        for name in sorted(set(found) - set(reference)):
            problems.append("%s: left behind: %s" % (label, name))
        for name in sorted(set(reference) - set(found)):
            problems.append("%s: missing: %s" % (label, name))
        for name in sorted(set(found) & set(reference)):
            problem = CHECKS[key](os.path.join(root, name))
            if problem is None and found[name] != reference[name]:
                problem = "%d bytes, an uninterrupted run writes %d" % (found[name], reference[name])
            if problem:
                problems.append("%s: %s: %s" % (label, name, problem))
        # The folder is checked; its volumes need not stay on disk.
        shutil.rmtree(root)
    print("%s: %d killed runs checked (a run takes %.2f s)" % (key, KILLS, duration))
    return problems


def main():
    tool, generator = program("tessary-convert"), program("tessary-benchdata")
    if tool is None or generator is None:
        print("tessary-convert or tessary-benchdata not built; skipping")
        return SKIPPED
    seed = random.randrange(1 << 32)
    print("kill moments drawn with seed %d" % seed)
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        subprocess.run([generator, data, "mosaic"], check=True)
        sources = [os.path.join(data, "mosaic", "IM%d" % n) for n in range(1, VOLUMES + 1)]
        problems = []
        for key in FORMATS:
            problems += check_format(tool, work, key, sources, rng)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
