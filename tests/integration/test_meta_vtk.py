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
import tempfile

import numpy as np
import pydicom
import vtk
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, MRImageStorage, generate_uid
from vtk.util.numpy_support import vtk_to_numpy

SKIPPED = 77
META_FORMAT = "1"
SOURCE = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURES = os.path.join(SOURCE, "..", "shared", "fixtures")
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
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = MRImageStorage
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = MRImageStorage
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.Modality = "MR"
    ds.Manufacturer = "ACME"
    ds.ImageType = ["ORIGINAL", "PRIMARY", "M", "ND"]
    ds.PatientName = "VTK^CHECK"
    ds.SeriesDescription = "check"
    ds.StudyInstanceUID = "1.2.826.0.1.3680043.8.498.2"
    ds.SeriesInstanceUID = series_uid
    ds.StudyID = "78"
    ds.SeriesNumber = 6
    ds.AcquisitionNumber = acquisition
    ds.InstanceNumber = instance
    ds.ImagePositionPatient = list(position)
    ds.ImageOrientationPatient = list(orientation)
    ds.PixelSpacing = [0.75, 1.25]
    ds.SliceThickness = 2.5
    ds.RepetitionTime = 1500
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows, ds.Columns = pixels.shape
    ds.BitsAllocated = bits
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 1 if signed else 0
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
    ds.PixelData = pixels.tobytes()
    ds.save_as(path, write_like_original=False)
    if trailing:
        with open(path, "ab") as f:
            f.write(trailing)


def generated_series(folder):
    """Series written with pydicom: (name, [paths], is mosaic)."""
    rng = np.random.default_rng(11)
    series = []
    coronal = [1, 0, 0, 0, 0, -1]  # slice normal along +y

    def make(name, volumes, slices, rows, columns, dtype, bits, signed, orientation, step, trailing=b""):
        uid = generate_uid()
        normal = np.cross(orientation[:3], orientation[3:])
        paths = []
        os.makedirs(os.path.join(folder, name))
        instance = 0
        for volume in range(1, volumes + 1):
            for s in range(slices):
                instance += 1
                info = np.iinfo(dtype)
                pixels = rng.integers(info.min, info.max, size=(rows, columns), endpoint=True).astype(dtype)
                # positions fall as the instance number rises: file order is not slice order
                position = np.array([-10.0, 4.0, 5.0]) + (slices - 1 - s) * step * normal
                path = os.path.join(folder, name, "im%04d.dcm" % instance)
                write_image(path, uid, instance, volume, pixels, position, orientation,
                            bits=bits, signed=signed, trailing=trailing)
                paths.append(path)
        series.append((name, paths, False))

    make("u16_two_volumes", 2, 30, 64, 64, np.uint16, 16, False, coronal, 3.3)
    make("s16_wide", 1, 4, 8, 12, np.int16, 16, True, coronal, 2.0)
    make("u8_axial", 2, 3, 6, 10, np.uint8, 8, False, [1, 0, 0, 0, 1, 0], 1.5)
    make("s8_single_slice", 2, 1, 5, 7, np.int8, 8, True, [1, 0, 0, 0, 1, 0], 1.0)
    make("u16_trailing_bytes", 1, 3, 6, 4, np.uint16, 16, False, [1, 0, 0, 0, 1, 0], 2.0, trailing=b"TAIL")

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


def fixture_series():
    """Real scanner files: (name, [paths], False); none when the folder is absent."""
    if not os.path.isdir(FIXTURES):
        print("real fixtures not found at %s; only generated series checked" % FIXTURES)
        return []
    series = []
    for name in ("plain_ge_epi_16vol_TPI", "plain_siemens_b17_multiecho", "reader_implicit_le",
                 "reader_explicit_le"):
        folder = os.path.join(FIXTURES, name)
        if os.path.isdir(folder):
            series.append((name, sorted(os.path.join(folder, f) for f in os.listdir(folder)), False))
    return series


def volume_key(ds):
    """The volume a file belongs to: the temporal position alone when present."""
    derived = "DERIVED" in "\\".join(ds.get("ImageType", []))
    if "TemporalPositionIdentifier" in ds:
        return (int(ds.TemporalPositionIdentifier), derived)
    return (int(ds.get("AcquisitionNumber", 0) or 0), int(ds.get("EchoNumbers", 0) or 0),
            str(ds.get("SequenceName", "")), float(ds.get("TriggerTime", 0) or 0), derived)


def stored_pixels(ds):
    dtype = TYPES[(int(ds.BitsAllocated), int(ds.get("PixelRepresentation", 0) or 0))][0]
    count = int(ds.Rows) * int(ds.Columns)
    return np.frombuffer(ds.PixelData, dtype=np.dtype(dtype).newbyteorder("<"))[:count].reshape(ds.Rows, ds.Columns)


def slice_distance(ds):
    """The slice distance the DICOM header gives: spacing between slices, else thickness."""
    return float(ds.get("SpacingBetweenSlices", 0) or 0) or float(ds.get("SliceThickness", 0) or 0)


def expected_volumes(paths, mosaic):
    """Volume key -> [(position, slice)] in ascending position, every slice as stored."""
    files = [pydicom.dcmread(p) for p in sorted(paths, key=lambda p: p.encode())]
    volumes = {}
    if mosaic:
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
    orientation = np.array([float(v) for v in files[0].ImageOrientationPatient], dtype=np.float32)
    normal = np.cross(orientation[:3], orientation[3:]).astype(np.float32)
    for ds in files:
        position = np.float32(np.dot(np.array([float(v) for v in ds.ImagePositionPatient], dtype=np.float32), normal))
        volumes.setdefault(volume_key(ds), {})[float(position)] = stored_pixels(ds)
    return files[0], {key: sorted(slices.items()) for key, slices in volumes.items()}


def read_header_fields(path):
    fields = {}
    with open(path, "rb") as f:
        for line in f.read().split(b"\r\n"):
            if b" = " in line:
                key, value = line.split(b" = ", 1)
                fields[key.decode()] = value.decode(errors="replace")
    return fields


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


def headers_under(folder):
    return sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs if f.endswith(".mhd"))


def check_series(tool, name, paths, mosaic, work):
    problems = []
    first, volumes = expected_volumes(paths, mosaic)

    root = os.path.join(work, "out_" + name)
    result = subprocess.run([tool, META_FORMAT, root] + paths, capture_output=True, text=True)
    if result.returncode != 0:
        return ["%s: the converter failed: %s" % (name, result.stderr.strip())]
    problems += check_headers(name + " (with .raw)", headers_under(root), first, volumes, False)

    # Header-only mode writes beside the DICOM files, so it works on copies of them.
    copies = os.path.join(work, "in_place_" + name)
    os.makedirs(copies)
    copied = [shutil.copy(p, os.path.join(copies, os.path.basename(p))) for p in paths]
    root = os.path.join(work, "unused_" + name)
    result = subprocess.run([tool, "--header-only", META_FORMAT, root] + copied, capture_output=True, text=True)
    if os.path.exists(root):
        problems.append("%s: header-only mode created the output directory" % name)
    headers = headers_under(copies)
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


def main():
    tool = os.path.join(os.environ.get("TESSARY_BIN", ""), "tessary_test_convert")
    if not os.path.exists(tool):
        print("tessary_test_convert not built; skipping")
        return SKIPPED
    with tempfile.TemporaryDirectory() as work:
        problems = []
        series = generated_series(os.path.join(work, "in")) + fixture_series()
        for name, paths, mosaic in series:
            problems += check_series(tool, name, paths, mosaic, work)
            print("checked %s (%d files)" % (name, len(paths)))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
