#!/usr/bin/python3
"""`cmake --install` puts the desktop program, a desktop entry that starts it, and the
program's icon where desktops look for it. The dictionaries' text goes to share/tessary/, to
copy beside a program as an override, and not beside the programs, where it would take the
place of the tables compiled into them. Skipped (77) when the desktop program is not built."""
import configparser
import os
import subprocess
import sys
import tempfile

bin_dir = os.environ["TESSARY_BIN"]
build = os.path.dirname(bin_dir)
if not os.path.exists(os.path.join(bin_dir, "tessary")):
    print("skipped: the desktop program is not built")
    sys.exit(77)

with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   capture_output=True)
    problems = []
    for name in ["bin/tessary", "share/tessary/generic.txt", "share/tessary/numaris.txt",
                 "share/applications/tessary.desktop", "share/pixmaps/tessary.xpm",
                 "share/icons/hicolor/48x48/apps/tessary.xpm"]:
        if not os.path.isfile(os.path.join(prefix, name)):
            problems.append(f"{name} is not installed")
    for name in ["bin/generic.txt", "bin/numaris.txt"]:
        if os.path.exists(os.path.join(prefix, name)):
            problems.append(f"{name} is installed beside the programs")
    source = os.environ.get("TESSARY_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
    for name in ["generic.txt", "numaris.txt"]:
        installed = os.path.join(prefix, "share/tessary", name)
        if os.path.isfile(installed):
            with open(installed, "rb") as copy, open(os.path.join(source, "data", name), "rb") as data:
                if copy.read() != data.read():
                    problems.append(f"share/tessary/{name} is not data/{name}")
    if not os.access(os.path.join(prefix, "bin/tessary"), os.X_OK):
        problems.append("bin/tessary is not executable")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(prefix, "share/applications/tessary.desktop"))
    desktop = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    expected = {"Type": "Application", "Name": "Tessary", "Exec": "tessary %F", "Icon": "tessary",
                "Terminal": "false"}
    for key, value in expected.items():
        if desktop.get(key) != value:
            problems.append(f"desktop entry {key}={desktop.get(key)!r}, expected {value!r}")

    # The icon is an XPM picture of 48 by 48 pixels with one character per pixel.
    with open(os.path.join(prefix, "share/pixmaps/tessary.xpm")) as icon:
        text = icon.read()
    strings = [line.strip().rstrip(",").strip('"') for line in text.splitlines()
               if line.strip().startswith('"')]
    if not text.startswith("/* XPM */") or not strings:
        problems.append("the icon is not an XPM file")
    else:
        width, height, colours, per_pixel = map(int, strings[0].split())
        rows = strings[1 + colours:]
        if (width, height, per_pixel) != (48, 48, 1) or len(rows) != height or \
                any(len(row) != width for row in rows):
            problems.append(f"the icon is {width}x{height} with {len(rows)} rows")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
