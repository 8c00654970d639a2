"""What the integration tests share: series written with pydicom, the real scanner files beside
the project, the volumes the DICOM files hold, the written volumes read back, the programs
under test and the report."""
import os
import tempfile

import nibabel as nib
import numpy as np
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, MRImageStorage, generate_uid

SKIPPED = 77
SOURCE = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURES = os.path.join(SOURCE, "..", "shared", "fixtures")
# Real scanner series with one image per slice.
PLAIN_FIXTURES = ("plain_ge_epi_16vol_TPI", "plain_siemens_b17_multiecho", "reader_implicit_le",
                  "reader_explicit_le")


def program(name):
    """The path of one of our programs, or None when it is not built."""
    path = os.path.join(os.environ.get("TESSARY_BIN", ""), name)
    return path if os.path.exists(path) else None


def mr_image(path, series_uid, instance, acquisition, pixels, position, orientation,
             bits=16, signed=False, **fields):
    """An explicit-VR MR image of the given pixels; fields name further attributes to set."""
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
    ds.SeriesDescription = "check"
    ds.SeriesInstanceUID = series_uid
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
    for keyword, value in fields.items():
        setattr(ds, keyword, value)
    ds.PixelData = pixels.tobytes()
    return ds


def write_slices(folder, rng, write, name, volumes, slices, rows, columns, dtype, bits, signed,
                 orientation, step, **options):
    """Writes a series of random slices with write(path, uid, instance, acquisition, pixels,
    position, orientation, bits=, signed=, **options); returns the paths."""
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
            write(path, uid, instance, volume, pixels, position, orientation,
                  bits=bits, signed=signed, **options)
            paths.append(path)
    return paths


def fixture_series():
    """Real scanner files: (name, [paths]); none when the folder is absent."""
    if not os.path.isdir(FIXTURES):
        print("real fixtures not found at %s; only generated series checked" % FIXTURES)
        return []
    series = []
    for name in PLAIN_FIXTURES:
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


def read_series(paths):
    """The files of a series, read in the byte order of their paths."""
    return [pydicom.dcmread(p) for p in sorted(paths, key=lambda p: p.encode())]


def slices_by_volume(files, pixels):
    """Volume key -> [(position, pixels(ds))] in ascending position along the slice normal."""
    orientation = np.array([float(v) for v in files[0].ImageOrientationPatient], dtype=np.float32)
    normal = np.cross(orientation[:3], orientation[3:]).astype(np.float32)
    volumes = {}
    for ds in files:
        position = np.float32(np.dot(np.array([float(v) for v in ds.ImagePositionPatient], dtype=np.float32), normal))
        volumes.setdefault(volume_key(ds), {})[float(position)] = pixels(ds)
    return {key: sorted(slices.items()) for key, slices in volumes.items()}


def slice_distance(ds):
    """The slice distance the DICOM header gives: spacing between slices, else thickness."""
    return float(ds.get("SpacingBetweenSlices", 0) or 0) or float(ds.get("SliceThickness", 0) or 0)


def enhanced_frames(ds):
    """Each frame of an enhanced multi-frame file: (its per-frame item, its values rows x columns after
    its rescale, group), where group(name) gives the first item of the functional group name,
    the frame's own or else the shared one (None without either)."""
    shared = ds.SharedFunctionalGroupsSequence[0] if "SharedFunctionalGroupsSequence" in ds else None
    pixels = ds.pixel_array.astype(np.float64)
    if pixels.ndim == 2:
        pixels = pixels[None]
    for index, frame in enumerate(ds.PerFrameFunctionalGroupsSequence):
        def group(name, frame=frame):
            for source in (frame, shared):
                if source is not None and name in source:
                    return source[name].value[0]
            return None
        scale = group("PixelValueTransformationSequence")
        slope = float(scale.RescaleSlope) if scale is not None else 1.0
        intercept = float(scale.RescaleIntercept) if scale is not None else 0.0
        yield frame, pixels[index] * slope + intercept, group


def files_under(folder, ending):
    """Every file below folder whose name ends in ending, sorted."""
    return sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs if f.endswith(ending))


def read_header_fields(path):
    """The "key = value" lines of a MetaImage header."""
    fields = {}
    with open(path, "rb") as f:
        for line in f.read().split(b"\r\n"):
            if b" = " in line:
                key, value = line.split(b" = ", 1)
                fields[key.decode()] = value.decode(errors="replace")
    return fields


def read_analyze(root):
    """(label, volume as rows x columns x slices) of every Analyze pair under root."""
    volumes = []
    for header in files_under(root, ".hdr"):
        written = np.asanyarray(nib.AnalyzeImage.from_filename(header).dataobj)
        if written.ndim != 4 or written.shape[3] != 1:
            volumes.append((header, None, written.shape))
            continue
        # Back to the DICOM layout: rows first, turned back by 180 degrees.
        volume = np.stack([np.rot90(written[:, :, k, 0].T, 2) for k in range(written.shape[2])], axis=2)
        volumes.append((header, volume, written.shape))
    return volumes


def read_metaimage(root):
    """(label, volume as rows x columns x slices) of every MetaImage pair under root."""
    volumes = []
    for header in files_under(root, ".mhd"):
        fields = read_header_fields(header)
        columns, rows, slices = (int(v) for v in fields["DimSize"].split())
        dtype = {"MET_USHORT": "<u2", "MET_SHORT": "<i2"}[fields["ElementType"]]
        data = np.fromfile(os.path.join(os.path.dirname(header), fields["ElementDataFile"]), dtype=dtype)
        if data.size != rows * columns * slices:
            volumes.append((header, None, data.shape))
            continue
        volumes.append((header, data.reshape(slices, rows, columns).transpose(1, 2, 0), (columns, rows, slices)))
    return volumes


FORMATS = (("SPM Analyze", "spm", read_analyze), ("MetaImage", "meta", read_metaimage))


def converter():
    """The command that converts (format key, root, paths): the command-line
    tool when it is built, else the test driver on the same core."""
    tool = program("tessary-convert")
    if tool is not None:
        return lambda key, root, paths: [tool, "-q", "-f", key, "-o", root, "--overwrite", "always"] + paths
    driver = program("tessary_test_convert")
    if driver is not None:
        return lambda key, root, paths: [driver, key, root] + paths
    return None


def check_with_driver(series, check):
    """Runs check(tool, work, name, paths, ...) on every entry (name, paths, ...) of
    series(work), tool being the test driver and work a temporary folder; the exit code of the
    test, skipped when the driver is not built."""
    tool = program("tessary_test_convert")
    if tool is None:
        print("tessary_test_convert not built; skipping")
        return SKIPPED
    with tempfile.TemporaryDirectory() as work:
        problems = []
        for entry in series(work):
            problems += check(tool, work, *entry)
            print("checked %s (%d files)" % (entry[0], len(entry[1])))
    return report(problems)


def report(problems):
    """Prints the problems; the exit code of the test."""
    for problem in problems:
        print(problem)
    return 1 if problems else 0
