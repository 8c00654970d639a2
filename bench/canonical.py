"""Whether two programs' NIfTI images of the same series hold the same voxels at the same places.

Every image is turned to the orientation closest to RAS+ (nibabel's as_closest_canonical), so
that images stored with their axes in another order or direction compare equal. The images of
one program are then matched to the other's by shape, affine (to AFFINE_TOLERANCE mm in every
element) and voxel values after rescale, whatever their names: several series of one shape and
place are told apart by their voxels.
"""
import hashlib
import os

import nibabel
import numpy

AFFINE_TOLERANCE = 1e-3


class Image:
    def __init__(self, root, path):
        self.path = path
        self.name = os.path.relpath(path, root)
        image = nibabel.as_closest_canonical(nibabel.load(path))
        self.shape = image.shape
        self.affine = image.affine
        self.digest = hashlib.sha1(numpy.ascontiguousarray(image.dataobj, dtype=numpy.float64)).hexdigest()

    def voxels(self):
        return numpy.asarray(nibabel.as_closest_canonical(nibabel.load(self.path)).dataobj, dtype=numpy.float64)

    def same_place(self, other):
        return self.shape == other.shape and numpy.allclose(self.affine, other.affine, rtol=0, atol=AFFINE_TOLERANCE)


def images(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.join(folder, n) for n in names if n.endswith((".nii", ".nii.gz"))]
    return [Image(root, path) for path in sorted(found)]


def affine_text(affine):
    return "[" + "; ".join(" ".join("%.4f" % value for value in row) for row in affine[:3]) + "]"


def voxel_difference(image, other):
    mine, theirs = image.voxels(), other.voxels()
    differ = mine != theirs
    return int(differ.sum()), differ.size, float(numpy.abs(mine - theirs).max())


def compare(mine_root, theirs_root, mine_label="Tessary", theirs_label="dcm2niix"):
    """Returns (images of mine, images of theirs, problems): one text per image that has no
    counterpart of the same shape, affine and voxels, naming the image most like it."""
    mine, theirs = images(mine_root), images(theirs_root)
    unmatched = list(theirs)
    leftover = []
    for image in mine:
        match = next((o for o in unmatched if image.same_place(o) and o.digest == image.digest), None)
        if match is None:
            leftover.append(image)
        else:
            unmatched.remove(match)
    problems = []
    # The same voxels elsewhere: the same series, placed differently.
    for image in list(leftover):
        other = next((o for o in unmatched if o.shape == image.shape and o.digest == image.digest), None)
        if other is not None:
            leftover.remove(image)
            unmatched.remove(other)
            problems.append("%s %s: the voxels of %s %s, but affine %s against %s; difference %s" %
                            (mine_label, image.name, theirs_label, other.name, affine_text(image.affine),
                             affine_text(other.affine), affine_text(image.affine - other.affine)))
    for image in leftover:
        placed = [o for o in unmatched if image.same_place(o)]
        shaped = [o for o in unmatched if o.shape == image.shape]
        if placed:
            counts = {o.name: voxel_difference(image, o) for o in placed}
            other = min(placed, key=lambda o: counts[o.name][0])
            unmatched.remove(other)
            differ, size, largest = counts[other.name]
            problems.append("%s %s: same shape %s and affine as %s %s, but %d of %d voxels differ (by up to %g)" %
                            (mine_label, image.name, image.shape, theirs_label, other.name, differ, size, largest))
        elif shaped:
            other = min(shaped, key=lambda o: numpy.abs(image.affine - o.affine).max())
            unmatched.remove(other)
            problems.append("%s %s: affine %s; %s %s (same shape %s): %s; difference %s" %
                            (mine_label, image.name, affine_text(image.affine), theirs_label, other.name,
                             image.shape, affine_text(other.affine), affine_text(image.affine - other.affine)))
        else:
            problems.append("%s %s (shape %s): no image of %s of that shape is left to match it (left: %s)" %
                            (mine_label, image.name, image.shape, theirs_label,
                             ", ".join(str(o.shape) for o in unmatched) or "none"))
    for other in unmatched:
        problems.append("%s %s (shape %s, affine %s): no image of %s matches it" %
                        (theirs_label, other.name, other.shape, affine_text(other.affine), mine_label))
    return len(mine), len(theirs), problems
