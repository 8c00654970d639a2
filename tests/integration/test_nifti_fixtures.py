"""What the NIfTI writer makes of the real scanner series, read back with nibabel and checked
against what pydicom and nibabel read from the DICOM files themselves.

Every written slice is first traced to the DICOM slice it came from (same place to 1e-3 mm,
same voxels after rescale), so that each check below compares a written slice or volume with
its own source, whatever order the writer chose.

- An fMRI mosaic, a GE EPI series and an enhanced multi-frame ASL series each give one 4-D
  file: tile columns x rows x slices x volumes, pixdim[4] the repetition time in seconds,
  units mm and s; the slices ascend along the DICOM slice normal.
- Slice timing, for these and the diffusion mosaics: the times the DICOM gives (a mosaic's
  CSA "MosaicRefAcqTimes", an enhanced frame's FrameAcquisitionDateTime, a GE file's
  TriggerTime, another plain file's AcquisitionTime where those tell the slices apart, not
  whole seconds that slices share) of the first written volume's slices, relative to the
  earliest, are the
  sidecar's SliceTiming; when their order is one NIfTI names, slice_code, slice_start and
  slice_end name it, slice_duration is the mean step, each slice's named time is within a
  quarter step of its own, and dim_info's slice axis is k. No times (or equal ones) give no
  SliceTiming and slice_code 0; an order NIfTI cannot name (multiband) gives slice_code 0 and
  the times in the sidecar alone.
- The sidecar's fields are the DICOM's values, in seconds where BIDS wants them (an enhanced
  file's from its functional groups), for these series and the two diffusion mosaics.
- No identifying value of any file (patient's name, ID and birth date, institution,
  referring physician, accession number, study, series and instance UIDs) appears in any
  sidecar of any fixture.
- The diffusion mosaics give .bval and .bvec: per written volume, the CSA "B_value", and the
  CSA "DiffusionGradientDirection" (LPS) as a unit vector in the written voxel axes, x negated
  when the affine's determinant is positive.
- The multi-echo series gives one 3-D file per echo, each of its echo's shape and slices, with
  that echo's EchoTime.
- --split-volumes writes the volumes under the names the SPM writer gives them, with .nii,
  each with its sidecar; --gzip writes files that decompress to the plain run's bytes.
"""
import datetime
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import warnings

import nibabel as nib
import numpy as np
import pydicom

from series_check import FIXTURES, SKIPPED, enhanced_frames, files_under, program, report

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    from nibabel.nicom import csareader, dicomwrappers

LPS_TO_RAS = np.diag([-1.0, -1.0, 1.0])
FOUR_D = ("mosaic_siemens_b17_ax_asc35", "plain_ge_epi_16vol_TPI", "enhanced_siemens_xa30_asl")
DIFFUSION = ("mosaic_siemens_b17_dwi_full", "mosaic_siemens_e11_dwi_nonsquare")
MULTI_ECHO = "plain_siemens_b17_multiecho"
# Series converted again with --split-volumes and with --gzip.
OPTION_SERIES = FOUR_D + DIFFUSION + (MULTI_ECHO,)
IDENTIFYING = ("PatientName", "PatientID", "PatientBirthDate", "InstitutionName", "ReferringPhysicianName",
               "AccessionNumber", "StudyInstanceUID", "SeriesInstanceUID", "SOPInstanceUID")
# Texts the sidecar copies from the files.
COPIED = ("Manufacturer", "ManufacturerModelName", "SoftwareVersions", "SeriesDescription", "ProtocolName", "ImageType")
# (sidecar key, DICOM keyword, the enhanced file's functional group holding it, kind or scale)
SIDECAR_FIELDS = (
    ("Manufacturer", "Manufacturer", None, str),
    ("ManufacturersModelName", "ManufacturerModelName", None, str),
    ("MagneticFieldStrength", "MagneticFieldStrength", None, 1),
    ("SeriesDescription", "SeriesDescription", None, str),
    ("ProtocolName", "ProtocolName", None, str),
    ("SeriesNumber", "SeriesNumber", None, int),
    ("EchoTime", "EchoTime", ("MREchoSequence", "EffectiveEchoTime"), 1e-3),
    ("RepetitionTime", "RepetitionTime", ("MRTimingAndRelatedParametersSequence", "RepetitionTime"), 1e-3),
    ("FlipAngle", "FlipAngle", ("MRTimingAndRelatedParametersSequence", "FlipAngle"), 1),
    ("SliceThickness", "SliceThickness", ("PixelMeasuresSequence", "SliceThickness"), 1),
    ("ImageType", "ImageType", ("MRImageFrameTypeSequence", "FrameType"), list),
)
NIFTI_ORDERS = {  # slice_code: the slices in the order acquired
    1: lambda n: list(range(n)),
    2: lambda n: list(range(n - 1, -1, -1)),
    3: lambda n: list(range(0, n, 2)) + list(range(1, n, 2)),
    4: lambda n: list(range(n - 1, -1, -2)) + list(range(n - 2, -1, -2)),
    5: lambda n: list(range(1, n, 2)) + list(range(0, n, 2)),
    6: lambda n: list(range(n - 2, -1, -2)) + list(range(n - 1, -1, -2)),
}


class Slice:
    """One DICOM slice: where it lies (RAS mm), its voxels (i along a row, j down the rows)
    after rescale, its acquisition time (s, None when not given), its slice normal (RAS), and
    its file and frame groups, for its element values."""

    def __init__(self, path, ds, position, normal, values, time, frame=None):
        self.path, self.ds, self.position, self.normal = path, ds, position, normal
        self.values, self.time, self.frame = values, time, frame

    def value(self, keyword, group=None):
        """The element's value: from the frame's functional groups (its own, then the shared
        ones) where `group` names one and the file has them, else from the file."""
        if group is not None and self.frame is not None:
            shared = self.ds.SharedFunctionalGroupsSequence[0] if "SharedFunctionalGroupsSequence" in self.ds else None
            sequence, inner = group
            for item in (self.frame, shared):
                if item is not None and sequence in item and inner in item[sequence].value[0]:
                    return item[sequence].value[0][inner].value
        return self.ds.get(keyword)


def day_seconds(text):
    """hhmmss.ffffff as seconds since midnight."""
    text = str(text).strip()
    return int(text[0:2]) * 3600 + int(text[2:4]) * 60 + float(text[4:] or 0)


def frame_seconds(text):
    """A frame's date and time (YYYYMMDDhhmmss.ffffff) as seconds since 2000."""
    whole, fraction = re.match(r"(\d{14})(\.\d*)?", str(text).strip()).groups()
    moment = datetime.datetime.strptime(whole, "%Y%m%d%H%M%S")
    return (moment - datetime.datetime(2000, 1, 1)).total_seconds() + float("0" + (fraction or ""))


def cosines_normal(cosines):
    cosines = np.array([float(v) for v in cosines])
    return LPS_TO_RAS @ np.cross(cosines[:3], cosines[3:])


def mosaic_slices(path, ds):
    wrapper = dicomwrappers.wrapper_from_data(ds)
    csa = csareader.get_csa_header(ds, "image")
    times = csa["tags"]["MosaicRefAcqTimes"]["items"]
    data = np.asarray(wrapper.get_data(), dtype=np.float64)
    normal = cosines_normal(ds.ImageOrientationPatient)
    slices = []
    for k in range(data.shape[2]):
        position = LPS_TO_RAS @ (wrapper.affine @ [0, 0, k, 1])[:3]
        time = times[k] / 1000 if k < len(times) else None
        slices.append(Slice(path, ds, position, normal, data[:, :, k].T, time))
    return slices


def frame_slices(path, ds):
    slices = []
    for frame, values, group in enhanced_frames(ds):
        position = LPS_TO_RAS @ np.array([float(v) for v in group("PlanePositionSequence").ImagePositionPatient])
        normal = cosines_normal(group("PlaneOrientationSequence").ImageOrientationPatient)
        content = group("FrameContentSequence")
        time = frame_seconds(content.FrameAcquisitionDateTime) \
            if content is not None and "FrameAcquisitionDateTime" in content else None
        slices.append(Slice(path, ds, position, normal, values.T, time, frame))
    return slices


def plain_slice(path, ds):
    slope = float(ds.get("RescaleSlope", 1) or 1)
    intercept = float(ds.get("RescaleIntercept", 0) or 0)
    position = LPS_TO_RAS @ np.array([float(v) for v in ds.ImagePositionPatient])
    time = day_seconds(ds.AcquisitionTime) if ds.get("AcquisitionTime") else None
    if str(ds.get("Manufacturer", "")).startswith("GE") and ds.get("TriggerTime") is not None:
        time = float(ds.TriggerTime) / 1000
    values = (ds.pixel_array.astype(np.float64) * slope + intercept).T
    return Slice(path, ds, position, cosines_normal(ds.ImageOrientationPatient), values, time)


def dicom_slices(folder):
    slices = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        ds = pydicom.dcmread(path)
        csa = csareader.get_csa_header(ds, "image")
        if "PerFrameFunctionalGroupsSequence" in ds:
            slices += frame_slices(path, ds)
        elif csa and csareader.get_n_mosaic(csa):
            slices += mosaic_slices(path, ds)
        else:
            slices.append(plain_slice(path, ds))
    return slices


class Written:
    """A written image, with the DICOM slice each of its slices came from: sources[t][k]."""

    def __init__(self, path, dicom, by_place=True):
        self.path = path
        self.image = nib.load(path)
        data = np.asarray(self.image.get_fdata(), dtype=np.float64)
        self.volumes = data.reshape(data.shape[:3] + (-1,))
        used = set()
        self.sources = []
        for t in range(self.volumes.shape[3]):
            volume = []
            for k in range(self.volumes.shape[2]):
                position = (self.image.affine @ [0, 0, k, 1])[:3]
                values = self.volumes[:, :, k, t]
                matches = [n for n, s in enumerate(dicom)
                           if (not by_place or np.allclose(s.position, position, atol=1e-3))
                           and s.values.shape == values.shape and np.allclose(s.values, values, rtol=1e-5, atol=1e-3)]
                # slices alike in place and voxels are taken in turn
                match = ([n for n in matches if n not in used] or matches or [None])[0]
                used.add(match)
                volume.append(None if match is None else dicom[match])
            self.sources.append(volume)

    def unmatched(self):
        return ["%s: slice %d of volume %d is no DICOM slice" % (self.path, k, t)
                for t, volume in enumerate(self.sources) for k, s in enumerate(volume) if s is None]

    def sidecar(self):
        path = self.path[:-len(".nii")] + ".json"
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as stream:
            return json.load(stream)


def convert(tool, root, folder, *options):
    return subprocess.run([tool, "-q", "-f", "nifti", "-o", root, "--overwrite", "always"] + list(options) + [folder],
                          capture_output=True, text=True)


def check_four_d(name, image, dicom):
    label = "%s: %s" % (name, os.path.basename(image.path))
    header = image.image.header
    slices = len({tuple(np.round(s.position, 2)) for s in dicom})
    rows, columns = dicom[0].values.shape[1], dicom[0].values.shape[0]
    expected = (columns, rows, slices, len(dicom) // slices)
    problems = []
    if header.get_data_shape() != expected:
        problems.append("%s: shape %s, expected %s" % (label, header.get_data_shape(), expected))
    repetition = float(dicom[0].value("RepetitionTime", ("MRTimingAndRelatedParametersSequence", "RepetitionTime")))
    if not np.isclose(header["pixdim"][4], repetition / 1000, rtol=1e-6):
        problems.append("%s: pixdim[4] %g, expected the repetition time %g s" %
                        (label, header["pixdim"][4], repetition / 1000))
    if header.get_xyzt_units() != ("mm", "sec"):
        problems.append("%s: xyzt_units %s, expected mm and s" % (label, header.get_xyzt_units()))
    return problems


def check_timing(name, image):
    """Slice timing of the image against its first volume's DICOM times."""
    label = "%s: %s" % (name, os.path.basename(image.path))
    header = image.image.header
    sidecar = image.sidecar() or {}
    first = image.sources[0]
    problems = []
    if np.dot(image.image.affine[:3, 2], first[0].normal) <= 0:
        problems.append("%s: the slices do not ascend along the DICOM slice normal" % label)
    times = [s.time for s in first]
    given = None not in times and len(set(times)) > 1
    if given and len(set(times)) < len(times) and all(float(t).is_integer() for t in times):
        given = False  # whole seconds that slices share do not tell them apart
    code = int(header["slice_code"])
    if not given:
        if "SliceTiming" in sidecar or code != 0 or header["slice_duration"] != 0:
            problems.append("%s: the DICOM gives no slice times, but the image has slice_code %d, duration %g, "
                            "sidecar SliceTiming %s" %
                            (label, code, header["slice_duration"], sidecar.get("SliceTiming")))
        return problems
    relative = np.array(times) - min(times)
    written = sidecar.get("SliceTiming")
    if written is None or len(written) != len(relative) or not np.allclose(written, relative, atol=1e-6):
        problems.append("%s: SliceTiming %s, the DICOM's times are %s" % (label, written, relative.round(6).tolist()))
    n = len(times)
    acquired = sorted(range(n), key=lambda k: relative[k])
    distinct = len(set(times)) == n
    want = next((c for c, order in NIFTI_ORDERS.items() if distinct and order(n) == acquired), 0)
    if code != want:
        problems.append("%s: slice_code %d, expected %d for slices acquired in the order %s" %
                        (label, code, want, acquired))
    if want == 0:
        return problems
    step = (max(times) - min(times)) / (n - 1)
    duration = float(header["slice_duration"])
    if (header["slice_start"], header["slice_end"]) != (0, n - 1) or not np.isclose(duration, step, rtol=1e-5):
        problems.append("%s: slices %d to %d every %g s, expected 0 to %d every %g s" %
                        (label, header["slice_start"], header["slice_end"], duration, n - 1, step))
    named = np.empty(n)
    named[acquired] = np.arange(n) * duration
    if np.max(np.abs(named - relative)) > step / 4:
        problems.append("%s: the slice times slice_code %d names are %s, the DICOM's %s" %
                        (label, code, named.round(4).tolist(), relative.round(4).tolist()))
    if header.get_dim_info()[2] != 2:
        problems.append("%s: dim_info's slice axis is %s, expected k" % (label, header.get_dim_info()[2]))
    return problems


def check_sidecar(name, image):
    label = "%s: %s" % (name, os.path.basename(image.path))
    sidecar = image.sidecar()
    if sidecar is None:
        return ["%s: no sidecar" % label]
    source = image.sources[0][0]
    problems = []
    for key, keyword, group, kind in SIDECAR_FIELDS:
        value = source.value(keyword, group)
        if value is None or value == "":
            expected = None
        elif kind is str:
            expected = str(value).strip()
        elif kind is int:
            expected = int(value)
        elif kind is list:
            several = isinstance(value, (list, pydicom.multival.MultiValue))
            expected = [str(v).strip() for v in (value if several else [value])]
        else:
            expected = float(value) * kind
        written = sidecar.get(key)
        same = written == expected if not isinstance(expected, float) else \
            isinstance(written, (int, float)) and np.isclose(written, expected, rtol=1e-9, atol=0)
        if not same:
            problems.append("%s: %s is %r, the DICOM's %r" % (label, key, written, expected))
    return problems


def check_diffusion(name, image):
    label = "%s: %s" % (name, os.path.basename(image.path))
    base = image.path[:-len(".nii")]
    if not (os.path.exists(base + ".bval") and os.path.exists(base + ".bvec")):
        return ["%s: no .bval and .bvec" % label]
    bvals = np.loadtxt(base + ".bval", ndmin=1)
    bvecs = np.loadtxt(base + ".bvec", ndmin=2)
    volumes = image.volumes.shape[3]
    if bvals.shape != (volumes,) or bvecs.shape != (3, volumes):
        return ["%s: .bval %s and .bvec %s for %d volumes" % (label, bvals.shape, bvecs.shape, volumes)]
    matrix = image.image.affine[:3, :3]
    axes = matrix / np.linalg.norm(matrix, axis=0)
    problems = []
    for t, volume in enumerate(image.sources):
        files = {s.path for s in volume}
        if len(files) != 1:
            problems.append("%s: volume %d comes from %d files" % (label, t, len(files)))
            continue
        csa = csareader.get_csa_header(volume[0].ds, "image")
        b_value = float(csareader.get_scalar(csa, "B_value") or 0)
        gradient = csareader.get_vector(csa, "DiffusionGradientDirection", 3)
        direction = np.zeros(3)
        if b_value > 0 and gradient is not None and np.linalg.norm(gradient) > 1e-6:
            direction = np.linalg.solve(axes, LPS_TO_RAS @ np.asarray(gradient, dtype=float))
            direction /= np.linalg.norm(direction)
            if np.linalg.det(matrix) > 0:
                direction[0] = -direction[0]
        if not np.isclose(bvals[t], b_value, rtol=1e-5):
            problems.append("%s: b-value %g for volume %d, the CSA's %g" % (label, bvals[t], t, b_value))
        if not np.allclose(bvecs[:, t], direction, atol=1e-4):
            problems.append("%s: direction %s for volume %d, expected %s" %
                            (label, bvecs[:, t].tolist(), t, direction.round(6).tolist()))
    return problems


def check_multi_echo(root, dicom):
    """One 3-D file per echo: its echo's slices, ascending, and its echo time."""
    echoes = {}
    for s in dicom:
        echoes.setdefault(int(s.ds.EchoNumbers), []).append(s)
    written = files_under(root, ".nii")
    problems = []
    if len(written) != len(echoes):
        problems.append("%s: %d images for %d echoes" % (MULTI_ECHO, len(written), len(echoes)))
    found = set()
    for path in written:
        # the echo with the widest gap has no affine for all its slices: matched by voxels only
        image = Written(path, dicom, by_place=False)
        label = "%s: %s" % (MULTI_ECHO, os.path.basename(path))
        problems += image.unmatched()
        if image.volumes.shape[3] != 1 or None in image.sources[0]:
            continue
        numbers = {int(s.ds.EchoNumbers) for s in image.sources[0]}
        echo = numbers.pop() if len(numbers) == 1 else None
        if echo is None:
            problems.append("%s: slices of several echoes" % label)
            continue
        found.add(echo)
        normal = echoes[echo][0].normal
        ascending = sorted(echoes[echo], key=lambda s: np.dot(s.position, normal))
        if [s.path for s in image.sources[0]] != [s.path for s in ascending]:
            problems.append("%s: holds %s of echo %d, expected all its slices ascending: %s" %
                            (label, [os.path.basename(s.path) for s in image.sources[0]], echo,
                             [os.path.basename(s.path) for s in ascending]))
        echo_time = (image.sidecar() or {}).get("EchoTime")
        if echo_time is None or not np.isclose(echo_time, float(echoes[echo][0].ds.EchoTime) / 1000, rtol=1e-9):
            problems.append("%s: EchoTime %s for echo %d of %s ms" %
                            (label, echo_time, echo, echoes[echo][0].ds.EchoTime))
    if found != set(echoes):
        problems.append("%s: echoes %s in no image" % (MULTI_ECHO, sorted(set(echoes) - found)))
    return problems


def check_identity(root, folder):
    """No identifying value of any of the folder's files in any sidecar under root."""
    values, copied = set(), []
    for name in os.listdir(folder):
        try:
            ds = pydicom.dcmread(os.path.join(folder, name), stop_before_pixels=True, force=True)
        except Exception:  # a file the reader test refuses
            continue
        for keyword in IDENTIFYING:
            value = ds.get(keyword)
            if value is None:
                continue
            text = str(value).strip()
            values.add(text)
            if keyword == "PatientName":
                values.update(part for part in text.replace("^", " ").split() if len(part) >= 4)
        copied += [str(ds.get(keyword, "")) for keyword in COPIED]
    # Values of one or two characters would be found in any text; and an institution named
    # as its scanner's maker ("TOSHIBA" in "TOSHIBA_MEC") is no leak when the maker is copied.
    values = {v for v in values if len(v) >= 3 and not any(v in text for text in copied)}
    problems = []
    for path in files_under(root, ".json"):
        with open(path, encoding="utf-8") as stream:
            text = stream.read()
        strings = [text] + [str(v) for v in json.loads(text).values()]
        for value in sorted(values):
            if any(value in s for s in strings):
                problems.append("%s: the sidecar holds the identifying value %r" % (path, value))
    return problems


def check_split_and_gzip(tool, work, name, folder, plain):
    problems = []
    split, spm, packed = (os.path.join(work, kind, name) for kind in ("split", "spm", "gzip"))
    convert(tool, split, folder, "--split-volumes")
    subprocess.run([tool, "-q", "-f", "spm", "-o", spm, "--overwrite", "always", folder], capture_output=True)
    stems = sorted(os.path.relpath(p, split)[:-len(".nii")] for p in files_under(split, ".nii"))
    spm_stems = sorted(os.path.relpath(p, spm)[:-len(".img")] for p in files_under(spm, ".img"))
    if not stems or stems != spm_stems:
        problems.append("%s: --split-volumes wrote %s, the SPM writer %s" % (name, stems, spm_stems))
    for stem in stems:
        shape = nib.load(os.path.join(split, stem + ".nii")).shape
        if len(shape) != 3:
            problems.append("%s: %s.nii has shape %s, not one volume" % (name, stem, shape))
        if not os.path.exists(os.path.join(split, stem + ".json")):
            problems.append("%s: %s.nii has no sidecar" % (name, stem))

    convert(tool, packed, folder, "--gzip")
    plain_files = sorted(os.path.relpath(p, plain) for p in files_under(plain, ""))
    packed_files = sorted(os.path.relpath(p, packed) for p in files_under(packed, ""))
    if packed_files != [f + ".gz" if f.endswith(".nii") else f for f in plain_files]:
        problems.append("%s: --gzip wrote %s, the plain run %s" % (name, packed_files, plain_files))
        return problems
    for written, original in zip(packed_files, plain_files):
        with open(os.path.join(plain, original), "rb") as stream:
            want = stream.read()
        opener = gzip.open if written.endswith(".gz") else open
        with opener(os.path.join(packed, written), "rb") as stream:
            if stream.read() != want:
                problems.append("%s: %s does not hold the plain run's bytes" % (name, written))
    return problems


def check_series(tool, work, name, plain):
    folder = os.path.join(FIXTURES, name)
    dicom = dicom_slices(folder)
    if name == MULTI_ECHO:
        return check_multi_echo(plain, dicom)
    written = [Written(path, dicom) for path in files_under(plain, ".nii")]
    problems = []
    if len(written) != 1:
        problems.append("%s: %d images, expected one" % (name, len(written)))
    for image in written:
        unmatched = image.unmatched()
        if unmatched:
            problems += unmatched
            continue
        problems += check_timing(name, image) + check_sidecar(name, image)
        if name in FOUR_D:
            problems += check_four_d(name, image, dicom)
        if name in DIFFUSION:
            problems += check_diffusion(name, image)
        elif files_under(plain, ".bval") or files_under(plain, ".bvec"):
            problems.append("%s: .bval or .bvec for a series without diffusion" % name)
    return problems


def main():
    tool = program("tessary-convert")
    if tool is None or not os.path.isdir(FIXTURES):
        print("tessary-convert or the shared fixtures missing; skipping")
        return SKIPPED
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for name in sorted(os.listdir(FIXTURES)):
            folder = os.path.join(FIXTURES, name)
            if not os.path.isdir(folder):
                continue
            plain = os.path.join(work, "plain", name)
            run = convert(tool, plain, folder)
            problems += check_identity(plain, folder)
            if name in OPTION_SERIES:
                if run.returncode != 0:
                    problems.append("%s: the converter failed: %s" % (name, run.stderr.strip()))
                    continue
                problems += check_series(tool, work, name, plain)
                problems += check_split_and_gzip(tool, work, name, folder, plain)
            print("checked %s (%d sidecars)" % (name, len(files_under(plain, ".json"))))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
