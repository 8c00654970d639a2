"""nibabel, a reader that is not ours, opens every Analyze pair the SPM writer makes.

For a few series (made here with pydicom, and the real scanner files beside the project
when they are there) every ".hdr"/".img" must have the shape, voxel sizes and data type
the DICOM files give, and its voxels must be the DICOM pixels turned by 180 degrees in
the slice plane, slices in ascending position along the slice normal.
"""
import os
import subprocess
import sys
import tempfile

import nibabel as nib
import numpy as np
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, MRImageStorage, generate_uid

SKIPPED = 77
SOURCE = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURES = os.path.join(SOURCE, "..", "shared", "fixtures")


def write_image(path, series_uid, instance, acquisition, pixels, position, orientation,
                bits=16, signed=False, echo=1):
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
    ds.PatientName = "NIBABEL^CHECK"
    ds.SeriesDescription = "check"
    ds.StudyInstanceUID = "1.2.826.0.1.3680043.8.498.1"
    ds.SeriesInstanceUID = series_uid
    ds.StudyID = "77"
    ds.SeriesNumber = 5
    ds.AcquisitionNumber = acquisition
    ds.InstanceNumber = instance
    ds.EchoNumbers = echo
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
    ds.PixelData = pixels.tobytes()
    ds.save_as(path, write_like_original=False)


def generated_series(folder):
    """Series written with pydicom: (name, [paths])."""
    rng = np.random.default_rng(7)
    series = []
    coronal = [1, 0, 0, 0, 0, -1]  # slice normal along +y

    def make(name, volumes, slices, rows, columns, dtype, bits, signed, orientation, step):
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
                            bits=bits, signed=signed)
                paths.append(path)
        series.append((name, paths))

    make("u16_three_volumes", 3, 30, 64, 64, np.uint16, 16, False, coronal, 3.3)
    make("s16_wide", 1, 4, 8, 12, np.int16, 16, True, coronal, 2.0)
    make("u8_axial", 2, 3, 6, 10, np.uint8, 8, False, [1, 0, 0, 0, 1, 0], 1.5)
    make("s8_single_slice", 2, 1, 5, 7, np.int8, 8, True, [1, 0, 0, 0, 1, 0], 1.0)
    return series


def fixture_series():
    """Real scanner files: (name, [paths]); none when the folder is absent."""
    if not os.path.isdir(FIXTURES):
        print("real fixtures not found at %s; only generated series checked" % FIXTURES)
        return []
    series = []
    for name in ("plain_ge_epi_16vol_TPI", "plain_siemens_b17_multiecho", "reader_implicit_le",
                 "reader_explicit_le"):
        folder = os.path.join(FIXTURES, name)
        if os.path.isdir(folder):
            series.append((name, sorted(os.path.join(folder, f) for f in os.listdir(folder))))
    return series


def volume_key(ds):
    """The volume a file belongs to: the temporal position alone when present."""
    derived = "DERIVED" in "\\".join(ds.get("ImageType", []))
    if "TemporalPositionIdentifier" in ds:
        return (int(ds.TemporalPositionIdentifier), derived)
    return (int(ds.get("AcquisitionNumber", 0) or 0), int(ds.get("EchoNumbers", 0) or 0),
            str(ds.get("SequenceName", "")), float(ds.get("TriggerTime", 0) or 0), derived)


def expected_volumes(paths):
    """Volume key -> (ascending positions, slices), every slice as stored in its file."""
    files = [pydicom.dcmread(p) for p in sorted(paths, key=lambda p: p.encode())]
    orientation = np.array([float(v) for v in files[0].ImageOrientationPatient], dtype=np.float32)
    normal = np.cross(orientation[:3], orientation[3:]).astype(np.float32)
    volumes = {}
    for ds in files:
        position = np.float32(np.dot(np.array([float(v) for v in ds.ImagePositionPatient], dtype=np.float32), normal))
        volumes.setdefault(volume_key(ds), {})[float(position)] = ds.pixel_array
    return files[0], {key: sorted(slices.items()) for key, slices in volumes.items()}


def check_series(tool, name, paths, work):
    root = os.path.join(work, "out_" + name)
    result = subprocess.run([tool, "0", root] + paths, capture_output=True, text=True)
    if result.returncode != 0:
        return ["%s: the converter failed: %s" % (name, result.stderr.strip())]
    first, volumes = expected_volumes(paths)
    headers = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(".hdr"))
    problems = []
    if len(headers) != len(volumes):
        problems.append("%s: %d header files for %d volumes" % (name, len(headers), len(volumes)))
    unmatched = set(volumes)
    spacing = float(first.get("SpacingBetweenSlices", 0) or 0) or float(first.get("SliceThickness", 0) or 0)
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
    tool = os.path.join(os.environ.get("TESSARY_BIN", ""), "tessary_test_convert")
    if not os.path.exists(tool):
        print("tessary_test_convert not built; skipping")
        return SKIPPED
    with tempfile.TemporaryDirectory() as work:
        problems = []
        series = generated_series(os.path.join(work, "in")) + fixture_series()
        for name, paths in series:
            problems += check_series(tool, name, paths, work)
            print("checked %s (%d files)" % (name, len(paths)))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
