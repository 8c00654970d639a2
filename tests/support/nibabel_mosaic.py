"""Independent answer for Siemens mosaics: nibabel's de-mosaiced volume of each file.

Usage: nibabel_mosaic.py OUTPUT_DIR FILE...
For every FILE writes OUTPUT_DIR/<file name>.raw, the stored (unscaled) values as
little-endian 16-bit samples, slice after slice in tile order, each slice row after row,
and prints one line: <file name> <tile rows> <tile columns> <slices>. A file without
pixel data gets no .raw file and the line ends in " no-pixels".
"""
import os
import sys
import warnings

import numpy as np

with warnings.catch_warnings():
    warnings.simplefilter('ignore')
    from nibabel.nicom import dicomwrappers


def main():
    out_dir, paths = sys.argv[1], sys.argv[2:]
    for path in paths:
        wrapper = dicomwrappers.wrapper_from_file(path)
        if not isinstance(wrapper, dicomwrappers.MosaicWrapper):
            raise SystemExit('%s: nibabel does not read it as a mosaic' % path)
        name = os.path.basename(path)
        if 'PixelData' not in wrapper.dcm_data:
            print(name, *wrapper.image_shape, 'no-pixels')
            continue
        wrapper._scale_data = lambda data: data  # the stored values, as the program keeps them
        volume = np.asarray(wrapper.get_data())
        rows, columns, slices = volume.shape
        samples = np.ascontiguousarray(volume.transpose(2, 0, 1)).astype(np.int64) & 0xFFFF
        samples.astype('<u2').tofile(os.path.join(out_dir, name + '.raw'))
        print(name, rows, columns, slices)


if __name__ == '__main__':
    main()
