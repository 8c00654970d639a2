#!/usr/bin/python3
"""Prints the grey picture of a DICOM image as the image window makes it, from the pixel
bytes as pydicom reads them.

Usage: grey_pydicom.py FILE
Prints "columns rows" on the first line, then one grey level (0..255) per pixel, row by
row, separated by spaces. The stored values are taken as they stand (no rescale, no
masking to the stored bits): the last rows x columns values of the pixel data, of the type
that BITS_ALLOCATED + PIXEL_REPRESENTATION give (8 unsigned, 9 signed 8-bit, 17 signed
16-bit, else unsigned 16-bit). Scaling: s = 255 / (max - min) rounded to single precision;
grey = low 8 bits of trunc(p * s - min * s). Exit code 77 when pydicom or numpy is missing.
"""
import sys

try:
    import numpy as np
    import pydicom
except ImportError:
    sys.exit(77)

data = pydicom.dcmread(sys.argv[1])
rows, columns = int(data.Rows), int(data.Columns)
kind = int(data.BitsAllocated) + int(data.get("PixelRepresentation", 0))
dtype = {8: np.uint8, 9: np.int8, 17: np.int16}.get(kind, np.uint16)
n = rows * columns
values = np.frombuffer(data.PixelData, dtype=np.dtype(dtype).newbyteorder("<"))[-n:].astype(np.int64)
low, high = values.min(), values.max()
if high != low:
    scale = np.float64(np.float32(255.0 / float(high - low)))
    values = np.trunc(values * scale - low * scale).astype(np.int64)
print(columns, rows)
print(" ".join(str(v) for v in (values & 0xFF)))
