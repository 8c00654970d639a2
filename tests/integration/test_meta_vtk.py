"""VTK's MetaImage reader, a reader that is not ours, opens every ".mhd" the MetaImage writer makes.

For a few series (made here with pydicom, and the real scanner files beside the project when
they are there) every header, written with its ".raw" data or as a header that lists the
DICOM files themselves, must give the size, spacing and element type the DICOM files give,
and its voxels must be the DICOM pixels as stored, slices in ascending position along the
slice normal (tiles in order for a mosaic). Header-only mode writes nothing for a mosaic.
"""
import os
import shutil
import struct
import subprocess
import sys

import numpy as np
import vtk
from pydicom.uid import generate_uid
from vtk.util.numpy_support import vtk_to_numpy

from series_check import (check_with_driver, files_under, fixture_series, mr_image, read_header_fields, read_series,
                          slice_distance, slices_by_volume, volume_key, write_slices)

META_FORMAT = "meta"
MOSAIC_TILES, MOSAIC_TILE = 9, 8  # the generated mosaic: 9 tiles of 8 x 8 in a 3 x 3 grid

# (bits allocated, pixel representation) -> numpy type, ".mhd" element type, VTK scalar type
TYPES = {
    (8, 0): (np.uint8, "MET_UCHAR", vtk.VTK_UNSIGNED_CHAR),
    (8, 1): (np.int8, "MET_CHAR", vtk.VTK_SIGNED_CHAR),
    (16, 0): (np.uint16, "MET_USHORT", vtk.VTK_UNSIGNED_SHORT),
    (16, 1): (np.int16, "MET_SHORT", vtk.VTK_SHORT),
}


def csa_header(elements):
    """A Siemens CSA header in the syngo "SV10" layout: name -> (VR, [values])."""
    out = b"SV10\4\3\2\1" + struct.pack("<2I", len(elements), 77)
    for name, (vr, values) in elements.items():
        out += name.encode().ljust(64, b"\0")
        out += struct.pack("<i4s3i", 1, vr.encode().ljust(4, b"\0"), 6, len(values) + 5, 77)
        for value in values:
            data = value.encode() + b"\0"
            out += struct.pack("<4i", len(data), len(data), 77, len(data)) + data
            out += b"\0" * ((4 - len(data) % 4) % 4)
        out += struct.pack("<4i", 0, 0, 205, 0) * 5
    return out


def write_image(path, series_uid, instance, acquisition, pixels, position, orientation,
                bits=16, signed=False, mosaic=None, trailing=b""):
    ds = mr_image(path, series_uid, instance, acquisition, pixels, position, orientation, bits, signed,
                  ImageType=["ORIGINAL", "PRIMARY", "M", "ND"], PatientName="VTK^CHECK",
                  StudyInstanceUID="1.2.826.0.1.3680043.8.498.2", StudyID="78", SeriesNumber=6)
    if mosaic is not None:
        tiles, tile = mosaic
        ds.Manufacturer = "SIEMENS"
        ds.SoftwareVersions = "syngo MR 2004A 4VA25A"
        ds.ImageType = ["ORIGINAL", "PRIMARY", "M", "ND", "MOSAIC"]
        ds.SpacingBetweenSlices = 3.6
        ds.add_new((0x0029, 0x0010), "LO", "SIEMENS CSA HEADER")
        ds.add_new((0x0029, 0x1010), "OB", csa_header({
            "NumberOfImagesInMosaic": ("IS", [str(tiles)]),
            "AcquisitionMatrixText": ("SH", ["%dp*%d" % (tile, tile)]),
        }))
    ds.save_as(path, write_like_original=False)
    if trailing:
        with open(path, "ab") as f:
            f.write(trailing)


def generated_series(folder):
    """Series written with pydicom: (name, [paths], is mosaic)."""
    rng = np.random.default_rng(11)
    coronal = [1, 0, 0, 0, 0, -1]  # slice normal along +y

    def make(name, *layout, **options):
        return name, write_slices(folder, rng, write_image, name, *layout, **options), False

    series = [
        make("u16_two_volumes", 2, 30, 64, 64, np.uint16, 16, False, coronal, 3.3),
        make("s16_wide", 1, 4, 8, 12, np.int16, 16, True, coronal, 2.0),
        make("u8_axial", 2, 3, 6, 10, np.uint8, 8, False, [1, 0, 0, 0, 1, 0], 1.5),
        make("s8_single_slice", 2, 1, 5, 7, np.int8, 8, True, [1, 0, 0, 0, 1, 0], 1.0),
        make("u16_trailing_bytes", 1, 3, 6, 4, np.uint16, 16, False, [1, 0, 0, 0, 1, 0], 2.0, trailing=b"TAIL"),
    ]

    uid = generate_uid()
    os.makedirs(os.path.join(folder, "syngo_mosaic"))
    paths = []
    for volume in range(1, 4):
        pixels = rng.integers(0, 4095, size=(3 * MOSAIC_TILE, 3 * MOSAIC_TILE), endpoint=True).astype(np.uint16)
        path = os.path.join(folder, "syngo_mosaic", "mosaic%02d.dcm" % volume)
        write_image(path, uid, volume, volume, pixels, [0, 0, 0], [1, 0, 0, 0, 1, 0], mosaic=(MOSAIC_TILES, MOSAIC_TILE))
        paths.append(path)
    series.append(("syngo_mosaic", paths, True))
    return series


def stored_pixels(ds):
    dtype = TYPES[(int(ds.BitsAllocated), int(ds.get("PixelRepresentation", 0) or 0))][0]
    count = int(ds.Rows) * int(ds.Columns)
    return np.frombuffer(ds.PixelData, dtype=np.dtype(dtype).newbyteorder("<"))[:count].reshape(ds.Rows, ds.Columns)


def expected_volumes(paths, mosaic):
    """Volume key -> [(position, slice)] in ascending position, every slice as stored."""
    files = read_series(paths)
    if mosaic:
        volumes = {}
        for ds in files:
            tile = MOSAIC_TILE
            image = stored_pixels(ds)
            per_row = image.shape[1] // tile
            dz = np.float32(slice_distance(ds))
            volumes[volume_key(ds)] = [
                (float(np.float32(k + 1) * dz),
                 image[(k // per_row) * tile:(k // per_row + 1) * tile, (k % per_row) * tile:(k % per_row + 1) * tile])
                for k in range(MOSAIC_TILES)]
        return files[0], volumes
    return files[0], slices_by_volume(files, stored_pixels)


def check_headers(name, headers, first, volumes, header_only):
    problems = []
    if len(headers) != len(volumes):
        problems.append("%s: %d headers for %d volumes" % (name, len(headers), len(volumes)))
    dtype, element_type, scalar_type = TYPES[(int(first.BitsAllocated), int(first.get("PixelRepresentation", 0) or 0))]
    pixel_spacing = [float(v) for v in first.get("PixelSpacing", [0, 0])]
    unmatched = set(volumes)
    for header in headers:
        label = "%s: %s" % (name, os.path.basename(header))
        reader = vtk.vtkMetaImageReader()
        reader.SetFileName(header)
        reader.Update()
        image = reader.GetOutput()
        columns, rows, depth = image.GetDimensions()
        scalars = image.GetPointData().GetScalars()
        if scalars is None:
            problems.append("%s: VTK read no voxels" % label)
            continue
        written = vtk_to_numpy(scalars).reshape(depth, rows, columns)
        match = None
        for key in sorted(unmatched, key=str):
            slices = [s for _, s in volumes[key]]
            if (depth, rows, columns) == (len(slices),) + slices[0].shape and all(
                    np.array_equal(written[k], s) for k, s in enumerate(slices)):
                match = key
                break
        if match is None:
            problems.append("%s: no volume of the DICOM files has these voxels (%d x %d x %d)"
                            % (label, columns, rows, depth))
            continue
        unmatched.discard(match)
        if reader.GetDataScalarType() != scalar_type or written.dtype != np.dtype(dtype):
            problems.append("%s: VTK reads type %s, expected %s" % (label, reader.GetDataScalarTypeAsString(), dtype))
        if read_header_fields(header).get("ElementType") != element_type:
            problems.append("%s: element type is not %s" % (label, element_type))
        positions = [p for p, _ in volumes[match]]
        z = slice_distance(first)
        if not header_only and len(positions) > 1:
            z = float(np.float32(positions[1]) - np.float32(positions[0]))
        expected_spacing = (pixel_spacing[0], pixel_spacing[1], z)
        if not np.allclose(image.GetSpacing(), expected_spacing, rtol=1e-5, atol=1e-5):
            problems.append("%s: spacing %s, expected %s" % (label, image.GetSpacing(), expected_spacing))
    if unmatched:
        problems.append("%s: volumes never written: %s" % (name, sorted(unmatched, key=str)))
    return problems


def check_series(tool, work, name, paths, mosaic):
    problems = []
    first, volumes = expected_volumes(paths, mosaic)

    root = os.path.join(work, "out_" + name)
    result = subprocess.run([tool, META_FORMAT, root] + paths, capture_output=True, text=True)
    if result.returncode != 0:
        return ["%s: the converter failed: %s" % (name, result.stderr.strip())]
    problems += check_headers(name + " (with .raw)", files_under(root, ".mhd"), first, volumes, False)

    # Header-only mode writes beside the DICOM files, so it works on copies of them.
    copies = os.path.join(work, "in_place_" + name)
    os.makedirs(copies)
    copied = [shutil.copy(p, os.path.join(copies, os.path.basename(p))) for p in paths]
    root = os.path.join(work, "unused_" + name)
    result = subprocess.run([tool, "--header-only", META_FORMAT, root] + copied, capture_output=True, text=True)
    if os.path.exists(root):
        problems.append("%s: header-only mode created the output directory" % name)
    headers = files_under(copies, ".mhd")
    if mosaic:
        if headers or result.returncode == 0 or "is a mosaic" not in result.stderr:
            problems.append("%s: header-only mode must refuse a mosaic (%d headers, %s)"
                            % (name, len(headers), result.stderr.strip()))
        return problems
    if result.returncode != 0:
        return problems + ["%s: header-only conversion failed: %s" % (name, result.stderr.strip())]
    for header in headers:
        fields = read_header_fields(header)
        if fields.get("ElementDataFile") != "LIST":
            problems.append("%s: %s does not list its files" % (name, header))
    problems += check_headers(name + " (header only)", headers, first, volumes, True)
    return problems


def all_series(work):
    return generated_series(os.path.join(work, "in")) + [(n, p, False) for n, p in fixture_series()]


def main():
    return check_with_driver(all_series, check_series)


if __name__ == "__main__":
    sys.exit(main())
