"""A real RGB secondary capture (SamplesPerPixel 3) converts to an RGB24 NIfTI whose every
voxel is the pixel pydicom decodes from the DICOM file, and one file re-encoded by gdcmconv
(RLE, lossless JPEG, planar configuration 1) converts to the pixels gdcmconv itself decodes.

The series' files hold no position, so each volume of the image is matched to the one file
whose pixels it holds: voxel (i, j) is the pixel of column i in row j.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import nibabel as nib
import numpy as np
import pydicom

from series_check import SKIPPED, SOURCE, converter, report

SERIES = os.path.join(SOURCE, "..", "shared", "peer-suites", "dcm_qa_xa30i", "In", "15001_DWI_dir80_AP")
# gdcmconv's options for each re-encoding; --jpeg writes lossless JPEG (process 14, SV1).
ENCODINGS = {
    "rle": ["--rle"],
    "jpeg-lossless": ["--jpeg"],
    "planar": ["--raw", "--planar-configuration", "1"],
    "rle-planar": ["--rle", "--planar-configuration", "1"],
}


def written_volumes(command, root, folder):
    """Every volume of the one .nii written from folder, as rows x columns x RGB arrays."""
    run = subprocess.run(command("nifti", root, [folder]), capture_output=True, text=True)
    written = [os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(".nii")]
    if run.returncode != 0 or len(written) != 1:
        raise AssertionError("%s: exit %d, written %s: %s" % (folder, run.returncode, written, run.stderr))
    data = np.asanyarray(nib.load(written[0]).dataobj)
    if data.dtype.names != ("R", "G", "B"):
        raise AssertionError("%s: not RGB24 but %s" % (written[0], data.dtype))
    rgb = np.stack([data["R"], data["G"], data["B"]], axis=-1)
    if rgb.shape[2] != 1:
        raise AssertionError("%s: %d slices, one expected" % (written[0], rgb.shape[2]))
    rgb = rgb.reshape(rgb.shape[:3] + (-1, 3))
    return [rgb[:, :, 0, t].transpose(1, 0, 2) for t in range(rgb.shape[3])]


def check_series(command, work):
    """Each file's pixels must be one volume of the image, each volume one file's."""
    names = sorted(os.listdir(SERIES))
    volumes = written_volumes(command, os.path.join(work, "series"), SERIES)
    if len(volumes) != len(names):
        return ["series: %d volumes for %d files" % (len(volumes), len(names))]
    unmatched = list(range(len(volumes)))
    problems = []
    for name in names:
        pixels = pydicom.dcmread(os.path.join(SERIES, name)).pixel_array
        match = next((t for t in unmatched if np.array_equal(volumes[t], pixels)), None)
        if match is None:
            problems.append("series: no volume holds the pixels of %s" % name)
        else:
            unmatched.remove(match)
    return problems


def check_encodings(command, work):
    source = os.path.join(SERIES, sorted(os.listdir(SERIES))[0])
    problems = []
    for name, options in ENCODINGS.items():
        folder = os.path.join(work, name)
        os.makedirs(folder)
        encoded = os.path.join(folder, "image.dcm")
        decoded = os.path.join(work, name + "-raw.dcm")
        subprocess.run(["gdcmconv"] + options + [source, encoded], check=True, capture_output=True)
        subprocess.run(["gdcmconv", "--raw", encoded, decoded], check=True, capture_output=True)
        expected = pydicom.dcmread(decoded).pixel_array
        volumes = written_volumes(command, os.path.join(work, name + "-out"), folder)
        if len(volumes) != 1 or not np.array_equal(volumes[0], expected):
            problems.append("%s: the image is not the pixels gdcmconv decodes" % name)
    return problems


def main():
    if not os.path.isdir(SERIES):
        print("skipped: %s is absent" % SERIES)
        return SKIPPED
    if shutil.which("gdcmconv") is None:
        print("skipped: gdcmconv (libgdcm-tools) is not installed")
        return SKIPPED
    command = converter()
    with tempfile.TemporaryDirectory() as work:
        return report(check_series(command, work) + check_encodings(command, work))


if __name__ == "__main__":
    sys.exit(main())
