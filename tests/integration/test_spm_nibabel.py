"""nibabel, a reader that is not ours, opens every Analyze pair the SPM writer makes.

For a few series (made here with pydicom, and the real scanner files beside the project
when they are there) every ".hdr"/".img" must have the shape, voxel sizes and data type
the DICOM files give (int32 for unsigned 16-bit volumes with values above 32767), and its
voxels must be the DICOM pixels turned by 180 degrees in the slice plane, slices in
ascending position along the slice normal.
"""
import os
import subprocess
import sys

import nibabel as nib
import numpy as np

from series_check import (check_with_driver, files_under, fixture_series, mr_image, read_series, slice_distance,
                          slices_by_volume, write_slices)


def write_image(path, series_uid, instance, acquisition, pixels, position, orientation,
                bits=16, signed=False, echo=1):
    mr_image(path, series_uid, instance, acquisition, pixels, position, orientation, bits, signed,
             PatientName="NIBABEL^CHECK", StudyInstanceUID="1.2.826.0.1.3680043.8.498.1", StudyID="77",
             SeriesNumber=5, EchoNumbers=echo).save_as(path, write_like_original=False)


def generated_series(folder):
    """Series written with pydicom: (name, [paths])."""
    rng = np.random.default_rng(7)
    coronal = [1, 0, 0, 0, 0, -1]  # slice normal along +y

    def make(name, *layout):
        return name, write_slices(folder, rng, write_image, name, *layout)

    return [
        make("u16_three_volumes", 3, 30, 64, 64, np.uint16, 16, False, coronal, 3.3),
        make("s16_wide", 1, 4, 8, 12, np.int16, 16, True, coronal, 2.0),
        make("u8_axial", 2, 3, 6, 10, np.uint8, 8, False, [1, 0, 0, 0, 1, 0], 1.5),
        make("s8_single_slice", 2, 1, 5, 7, np.int8, 8, True, [1, 0, 0, 0, 1, 0], 1.0),
    ]


def expected_volumes(paths):
    """Volume key -> (ascending positions, slices), every slice as stored in its file."""
    files = read_series(paths)
    return files[0], slices_by_volume(files, lambda ds: ds.pixel_array)


def check_series(tool, work, name, paths):
    root = os.path.join(work, "out_" + name)
    result = subprocess.run([tool, "spm", root] + paths, capture_output=True, text=True)
    if result.returncode != 0:
        return ["%s: the converter failed: %s" % (name, result.stderr.strip())]
    first, volumes = expected_volumes(paths)
    headers = files_under(root, ".hdr")
    problems = []
    if len(headers) != len(volumes):
        problems.append("%s: %d header files for %d volumes" % (name, len(headers), len(volumes)))
    unmatched = set(volumes)
    spacing = slice_distance(first)
    repetition = float(first.get("RepetitionTime", 0) or 0)
    pixel_spacing = [float(v) for v in first.get("PixelSpacing", [0, 0])]
    for header in headers:
        image = nib.AnalyzeImage.from_filename(header)
        written = np.asanyarray(image.dataobj)
        label = "%s: %s" % (name, os.path.relpath(header, root))
        match = None
        for key in sorted(unmatched, key=str):
            positions = [p for p, _ in volumes[key]]
            slices = [np.rot90(s, 2) for _, s in volumes[key]]
            if written.shape != (first.Columns, first.Rows, len(slices), 1):
                continue
            if all(np.array_equal(written[:, :, k, 0].T, s.astype(written.dtype)) for k, s in enumerate(slices)):
                match = key
                break
        if match is None:
            problems.append("%s: no volume of the DICOM files has these voxels (shape %s)" % (label, written.shape))
            continue
        unmatched.discard(match)
        positions = [p for p, _ in volumes[match]]
        expected_dtype = {8: np.uint8, 16: np.int16}[int(first.BitsAllocated)]
        # Unsigned 16-bit values above 32767 would read back negative as int16: such a
        # volume is written as int32, its values unchanged.
        if int(first.BitsAllocated) == 16 and int(first.PixelRepresentation) == 0 and \
                max(int(s.max()) for _, s in volumes[match]) > 32767:
            expected_dtype = np.int32
        if written.dtype != expected_dtype:
            problems.append("%s: data type %s, expected %s" % (label, written.dtype, expected_dtype))
        z = np.float32(positions[1]) - np.float32(positions[0]) if len(positions) > 1 else spacing
        zooms = image.header.get_zooms()
        expected_zooms = (pixel_spacing[0], pixel_spacing[1], z, repetition)
        if not np.allclose(zooms, expected_zooms, rtol=1e-5, atol=1e-5):
            problems.append("%s: voxel sizes %s, expected %s" % (label, zooms, expected_zooms))
    if unmatched:
        problems.append("%s: volumes never written: %s" % (name, sorted(unmatched, key=str)))
    return problems


def main():
    return check_with_driver(lambda work: generated_series(os.path.join(work, "in")) + fixture_series(), check_series)


if __name__ == "__main__":
    sys.exit(main())
