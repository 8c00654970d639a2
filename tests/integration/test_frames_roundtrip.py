"""Enhanced multi-frame MR files converted to SPM Analyze and MetaImage hold one volume per file.

The series in the table below are real scanner files in ../shared/fixtures that keep all
their frames in one pixel data element, and copies of them rewritten with pydicom so that
their frames are no longer stored in position order. Converted by tessary-convert (or, before
that is built, by the test driver tessary_test_convert), each file must become one volume
(".hdr"/".img" or ".mhd"/".raw"; the volumes in name order are the files in name order: time
points, echoes) with one slice per frame. The slices ascend by their position along the slice
normal: the cross product of the row and column directions of the frame's plane orientation,
the position being the frame's plane position projected on it, both taken from the per-frame
functional groups or else the shared ones; a file without them keeps its frames in stored
order. Each slice holds the stored values of its frame as pydicom decodes them (for Analyze
turned by 180 degrees in the slice plane, as the SPM writer stores it), and the slice spacing
is the distance between the first two slice positions.
"""
import os
import subprocess
import sys
import tempfile

import nibabel as nib
import numpy as np
import pydicom

from series_check import FIXTURES, FORMATS, SKIPPED, converter, read_header_fields, read_series, report


def as_stored(folder, work):
    """The fixture's files."""
    return sorted(os.path.join(folder, f) for f in os.listdir(folder))


def reorder_frames(ds, order):
    """Stores the frames, each with its per-frame functional groups, in the given order."""
    frames = ds.pixel_array.reshape(-1, ds.Rows, ds.Columns)
    ds.PixelData = frames[order].tobytes()
    items = ds.PerFrameFunctionalGroupsSequence
    ds.PerFrameFunctionalGroupsSequence = [items[k] for k in order]


def shuffle_frames(ds):
    reorder_frames(ds, [5, 0, 11, 3, 8, 1, 10, 6, 2, 9, 4, 7])


def share_orientation(ds):
    """Moves the plane orientation, the same for every frame, into the shared groups and stores
    the frames in descending position."""
    frames = ds.PerFrameFunctionalGroupsSequence
    ds.SharedFunctionalGroupsSequence[0].PlaneOrientationSequence = frames[0].PlaneOrientationSequence
    for item in frames:
        del item.PlaneOrientationSequence
    reorder_frames(ds, list(range(len(frames)))[::-1])


def rewritten(change):
    """The fixture's first file with change(ds) applied, written into work."""
    def files(folder, work):
        source = as_stored(folder, work)[0]
        ds = pydicom.dcmread(source)
        change(ds)
        path = os.path.join(work, change.__name__, os.path.basename(source))
        os.makedirs(os.path.dirname(path))
        ds.save_as(path)
        return [path]
    return files


# name, fixture folder, volumes (one per file), slices per volume (one per frame), the files
# converted. The real files store their frames in ascending position; the rewritten ones do not.
SERIES = (
    ("asl", "enhanced_siemens_xa30_asl", 7, 12, as_stored),  # a time point per file
    ("fieldmap", "enhanced_siemens_xa30_fieldmap", 2, 33, as_stored),  # an echo per file, oblique
    ("emri", "multiframe_emri_small", 1, 10, as_stored),  # no functional groups: no geometry
    ("asl_shuffled", "enhanced_siemens_xa30_asl", 1, 12, rewritten(shuffle_frames)),
    ("fieldmap_shared_orientation", "enhanced_siemens_xa30_fieldmap", 1, 33, rewritten(share_orientation)),
)
SPACING_TOLERANCE = 1e-4  # mm; the positions are decimal texts of six significant digits

# The slice spacing each writer records, read back from the header.
SLICE_SPACING = {
    ".hdr": lambda header: float(nib.AnalyzeImage.from_filename(header).header.get_zooms()[2]),
    ".mhd": lambda header: float(read_header_fields(header)["ElementSpacing"].split()[2]),
}


def frame_item(ds, frame, sequence):
    """The item of a functional group (PlanePositionSequence, ...) for one frame: the frame's
    own, else the shared one; None when neither has it."""
    for groups, index in (("PerFrameFunctionalGroupsSequence", frame), ("SharedFunctionalGroupsSequence", 0)):
        items = ds.get(groups)
        if items is not None and index < len(items) and sequence in items[index]:
            return items[index][sequence][0]
    return None


def slice_order(ds):
    """(frame indices in the order they are written, their positions along the slice normal,
    or None when a frame has no plane position or orientation)."""
    frames = int(ds.NumberOfFrames)
    positions = []
    for frame in range(frames):
        position = frame_item(ds, frame, "PlanePositionSequence")
        orientation = frame_item(ds, frame, "PlaneOrientationSequence")
        if position is None or orientation is None:
            return list(range(frames)), None
        directions = np.array([float(v) for v in orientation.ImageOrientationPatient])
        normal = np.cross(directions[:3], directions[3:])
        positions.append(float(np.dot([float(v) for v in position.ImagePositionPatient], normal)))
    order = sorted(range(frames), key=lambda k: positions[k])
    return order, [positions[k] for k in order]


def check_volume(label, header, volume, ds, slices):
    """The written volume (rows x columns x slices) against the frames of its file."""
    frames = ds.pixel_array.reshape(-1, ds.Rows, ds.Columns).astype(np.int64)
    if volume is None or volume.shape != (ds.Rows, ds.Columns, slices):
        return ["%s: %s, expected %d x %d x %d (rows, columns, slices)"
                % (label, "unreadable" if volume is None else " x ".join(map(str, volume.shape)),
                   ds.Rows, ds.Columns, slices)]
    order, positions = slice_order(ds)
    # For each slice, the frame whose values it holds (None: no frame of the file).
    held = [next((j for j in range(len(frames)) if np.array_equal(volume[:, :, k].astype(np.int64), frames[j])),
                 None) for k in range(slices)]
    problems = []
    if held != order:
        problems.append("%s: slices hold frames %s, expected %s" % (label, held, order))
    if positions is not None:
        spacing = SLICE_SPACING[os.path.splitext(header)[1]](header)
        if abs(spacing - (positions[1] - positions[0])) > SPACING_TOLERANCE:
            problems.append("%s: slice spacing %g, expected %g" % (label, spacing, positions[1] - positions[0]))
    return problems


def check_series(command, work, name, folder, volumes, slices, files_of):
    paths = files_of(os.path.join(FIXTURES, folder), work)
    files = read_series(paths)
    problems = []
    for format_name, key, read in FORMATS:
        root = os.path.join(work, "out_%s_%s" % (key, name))
        result = subprocess.run(command(key, root, paths), capture_output=True, text=True)
        if result.returncode != 0:
            problems.append("%s, %s: the converter failed: %s" % (name, format_name, result.stderr.strip()))
            continue
        written = read(root)
        if len(written) != volumes:
            problems.append("%s, %s: %d volumes, expected %d" % (name, format_name, len(written), volumes))
        for (header, volume, _), ds in zip(written, files):
            label = "%s: %s from %s" % (name, os.path.relpath(header, root), os.path.basename(ds.filename))
            problems += check_volume(label, header, volume, ds, slices)
    return problems


def main():
    command = converter()
    if command is None:
        print("neither tessary-convert nor tessary_test_convert is built; skipping")
        return SKIPPED
    present = [entry for entry in SERIES if os.path.isdir(os.path.join(FIXTURES, entry[1]))]
    if not present:
        print("multi-frame fixtures not found at %s; skipping" % FIXTURES)
        return SKIPPED
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for entry in SERIES:
            if entry not in present:
                print("%s not found at %s; %s not checked" % (entry[1], FIXTURES, entry[0]))
                continue
            problems += check_series(command, work, *entry)
            print("checked %s" % entry[0])
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
