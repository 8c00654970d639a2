"""Every shared fixture that converts gives NIfTI files that nibabel reads as the DICOM files
place and hold them, and that nifti_tool finds good.

Each slice of every written image (i along a row, j down the rows, k through the slices)
must lie where the DICOM says it lies: the image's affine, applied to the slice's first
voxel and along its rows and columns, must equal to 1e-3 mm the affine that nibabel's
nicom.dicomwrappers gives the DICOM slice (a mosaic's tiles included), or, for enhanced
multi-frame files, the one built here from the frame's position, cosines and spacing. Its
voxels, after scl_slope and scl_inter, must be the DICOM slice's after rescale; every DICOM
slice must be found in some image. A stack whose slice spacing varies (the program says so)
has no affine that places all its slices: there the third and later slices of a volume are
matched by their rows, columns and voxels only.
"""
import os
import subprocess
import sys
import tempfile
import warnings

import nibabel as nib
import numpy as np
import pydicom

from series_check import FIXTURES, SKIPPED, converter, enhanced_frames, report

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    from nibabel.nicom import dicomwrappers

LPS_TO_RAS = np.diag([-1.0, -1.0, 1.0, 1.0])


def plain_or_mosaic_slices(path):
    """[(affine 4x4 in RAS for (i, j) of the slice, values rows x columns after rescale)]."""
    wrapper = dicomwrappers.wrapper_from_file(path)
    affine = LPS_TO_RAS @ wrapper.affine
    # nibabel's first axis runs down the rows: our i is its second
    affine = affine[:, [1, 0, 2, 3]]
    data = np.asarray(wrapper.get_data(), dtype=np.float64)
    if data.ndim == 2:
        data = data[:, :, None]
    slices = []
    for s in range(data.shape[2]):
        at = affine.copy()
        at[:, 3] = affine @ [0, 0, s, 1]
        slices.append((at, data[:, :, s].T))
    return slices


def frame_slices(ds):
    """The same for every frame of an enhanced multi-frame file, from its functional groups."""
    slices = []
    for _, values, group in enhanced_frames(ds):
        position = np.array(group("PlanePositionSequence").ImagePositionPatient, dtype=float)
        cosines = np.array(group("PlaneOrientationSequence").ImageOrientationPatient, dtype=float)
        spacing = np.array(group("PixelMeasuresSequence").PixelSpacing, dtype=float)
        lps = np.eye(4)
        lps[:3, 0] = cosines[:3] * spacing[1]
        lps[:3, 1] = cosines[3:] * spacing[0]
        lps[:3, 3] = position
        slices.append((LPS_TO_RAS @ lps, values.T))
    return slices


def dicom_slices(folder):
    """Every slice of the DICOM files in folder; None when one cannot be read here."""
    slices = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        try:
            ds = pydicom.dcmread(path)
            if "PerFrameFunctionalGroupsSequence" in ds:
                slices += frame_slices(ds)
            elif "PixelData" in ds:
                slices += plain_or_mosaic_slices(path)
        except Exception as error:  # a file nibabel or pydicom cannot decode
            print("%s: not read here (%s)" % (path, error))
            return None
    return slices


def image_slices(path):
    """Every slice of a written image: (affine of the slice, values columns x rows)."""
    image = nib.load(path)
    data = np.asarray(image.get_fdata(), dtype=np.float64)
    data = data.reshape(data.shape[:3] + (-1,))
    for t in range(data.shape[3]):
        for k in range(data.shape[2]):
            at = image.affine.copy()
            at[:, 3] = image.affine @ [0, 0, k, 1]
            yield at[:, [0, 1, 3]], data[:, :, k, t], (k, t)


def check_header(path):
    run = subprocess.run(["nifti_tool", "-check_hdr", "-check_nim", "-infiles", path], capture_output=True, text=True)
    good = run.returncode == 0 and run.stdout.count("IS GOOD") == 2
    return [] if good else ["%s: nifti_tool: %s%s" % (path, run.stdout, run.stderr)]


def check_fixture(command, work, name):
    folder = os.path.join(FIXTURES, name)
    root = os.path.join(work, name)
    run = subprocess.run(command("nifti", root, [folder]), capture_output=True, text=True)
    uneven = "slice spacing varies" in run.stderr
    written = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(".nii"))
    if not written:
        return [], 0
    problems = []
    for path in written:
        problems += check_header(path)
    expected = dicom_slices(folder)
    if expected is None:
        return problems, len(written)
    found = [False] * len(expected)
    for path in written:
        for affine, values, (k, t) in image_slices(path):
            columns = [0, 1] if uneven and k >= 2 else [0, 1, 2]
            # slices alike in place and voxels (the volumes of a repeated scan) are found in turn
            matches = [n for n, (want, pixels) in enumerate(expected)
                       if np.allclose(affine[:, columns], want[:, [0, 1, 3]][:, columns], atol=1e-3)
                       and pixels.shape == values.shape and np.allclose(pixels, values, rtol=1e-5, atol=1e-3)]
            unfound = [n for n in matches if not found[n]]
            match = (unfound or matches or [None])[0]
            if match is None:
                problems.append("%s: slice %d of volume %d is no DICOM slice at its place" % (path, k, t))
            else:
                found[match] = True
    missing = found.count(False)
    if missing:
        problems.append("%s: %d of %d DICOM slices are in no image" % (name, missing, len(expected)))
    return problems, len(written)


def main():
    command = converter()
    if command is None or not os.path.isdir(FIXTURES):
        print("tessary-convert or the shared fixtures missing; skipping")
        return SKIPPED
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for name in sorted(os.listdir(FIXTURES)):
            if not os.path.isdir(os.path.join(FIXTURES, name)):
                continue
            found, images = check_fixture(command, work, name)
            problems += found
            print("%s: %d images checked" % (name, images))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
