#!/usr/bin/python3
"""Prints what pydicom reads of an enhanced multi-frame MR file, one fact a line.

Usage: enhanced_pydicom.py FILE
  class <meta SOP class> <SOP class>
  frames <NumberOfFrames> <pixel_array shape, comma-separated, or - when pixel_array fails>
  top <the top-level geometry and rescale keywords present, or ->
  dimensions <index pointer>/<group pointer> ... (tags as 8 hex digits), or -
  shared <facts of the shared item>, or - without the sequence
  items <items in the per-frame sequence>, or - without the sequence
  frame <n> <facts of item n>
  pixels <n> <the values of pixel_array frame n, row after row>
Facts are key=value with the values as pydicom reads them, multiple values joined by "\\";
a functional group that is absent is left out. Exit code 77 when pydicom or numpy is missing.
"""
import sys

try:
    import numpy  # noqa: F401, pixel_array needs it
    import pydicom
except ImportError:
    sys.exit(77)


def text(value):
    if isinstance(value, (list, pydicom.multival.MultiValue)):
        return "\\".join(text(v) for v in value)
    if isinstance(value, float):
        return "%.10g" % value
    return str(value)


# (macro sequence keyword, [(key, attribute keyword)]) in the order printed.
MACROS = [
    ("MREchoSequence", [("te", "EffectiveEchoTime")]),
    ("MRDiffusionSequence", [("b", "DiffusionBValue")]),
    ("MRImageFrameTypeSequence", [("type", "FrameType")]),
    ("FrameContentSequence", [("stack", "StackID"), ("instack", "InStackPositionNumber"),
                              ("temporal", "TemporalPositionIndex"), ("dims", "DimensionIndexValues")]),
    ("PlanePositionSequence", [("pos", "ImagePositionPatient")]),
    ("PlaneOrientationSequence", [("ori", "ImageOrientationPatient")]),
    ("PixelMeasuresSequence", [("spacing", "PixelSpacing"), ("thickness", "SliceThickness")]),
    ("MRTimingAndRelatedParametersSequence", [("tr", "RepetitionTime")]),
    ("PixelValueTransformationSequence", [("slope", "RescaleSlope"), ("intercept", "RescaleIntercept")]),
]


def facts(item):
    out = []
    for macro, fields in MACROS:
        if macro not in item:
            continue
        inner = item[macro].value[0]
        for key, keyword in fields:
            if keyword in inner:
                out.append("%s=%s" % (key, text(inner.get(keyword))))
        if macro == "MRDiffusionSequence" and "DiffusionGradientDirectionSequence" in inner:
            direction = inner.DiffusionGradientDirectionSequence[0]
            out.append("dir=%s" % text(direction.DiffusionGradientOrientation))
    return " ".join(out)


def tag(value):
    return "%08X" % int(value)


def main():
    data = pydicom.dcmread(sys.argv[1])
    print("class", data.file_meta.MediaStorageSOPClassUID, data.SOPClassUID)
    try:
        pixels = data.pixel_array
        shape = ",".join(str(n) for n in pixels.shape)
    except Exception:  # pydicom refuses pixel data that does not hold NumberOfFrames frames
        pixels, shape = None, "-"
    print("frames", data.NumberOfFrames, shape)
    top = [k for k in ("ImagePositionPatient", "ImageOrientationPatient", "PixelSpacing",
                       "RescaleSlope", "RescaleIntercept") if k in data]
    print("top", " ".join(top) or "-")
    dimensions = ["%s/%s" % (tag(d.DimensionIndexPointer), tag(d.FunctionalGroupPointer))
                  for d in data.get("DimensionIndexSequence", [])]
    print("dimensions", " ".join(dimensions) or "-")
    shared = data.get("SharedFunctionalGroupsSequence")
    print("shared", "-" if shared is None else facts(shared[0]))
    per_frame = data.get("PerFrameFunctionalGroupsSequence")
    print("items", "-" if per_frame is None else len(per_frame))
    for n, item in enumerate(per_frame or []):
        print("frame", n, facts(item))
    if pixels is not None:
        frames = pixels.reshape((-1,) + pixels.shape[-2:])
        for n, frame in enumerate(frames):
            print("pixels", n, " ".join(str(v) for v in frame.flatten()))


main()
