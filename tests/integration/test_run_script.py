#!/usr/bin/python3
"""./run.sh on a machine without a display says so in one line before it installs or builds
anything; a build folder copied with its clone (its CMake cache made for the other tree)
is configured again instead of failing. run.sh runs in a small tree of its own: the
project's run.sh and scripts/configure, an install-deps that only notes that it ran, and a
CMake project whose "tessary-convert" says which tree configured it."""
import os
import shutil
import subprocess
import sys
import tempfile

source = os.environ["TESSARY_SOURCE_DIR"]
problems = []

NO_DISPLAY = ("No display found: start the desktop program under Xvfb with 'xvfb-run -a ./run.sh "
              "[files or folders]' (Debian package xvfb), or use './run.sh --convert' for the "
              "command line.\n")

STUB_PROJECT = r"""cmake_minimum_required(VERSION 3.25)
project(RunScriptStub NONE)
set(program ${CMAKE_BINARY_DIR}/bin/tessary-convert)
file(WRITE ${program} "#!/bin/sh\necho configured for ${CMAKE_SOURCE_DIR}: \"$@\"\n")
file(CHMOD ${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
"""


def make_tree(root):
    os.makedirs(os.path.join(root, "scripts"))
    shutil.copy2(os.path.join(source, "run.sh"), root)
    shutil.copy2(os.path.join(source, "scripts", "configure"), os.path.join(root, "scripts"))
    install = os.path.join(root, "scripts", "install-deps")
    with open(install, "w") as stub:
        stub.write('#!/bin/sh\ntouch "$(dirname "$0")/../installed"\n')
    os.chmod(install, 0o755)
    with open(os.path.join(root, "CMakeLists.txt"), "w") as project:
        project.write(STUB_PROJECT)


def run(root, *arguments, display=False):
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    if display:
        env["DISPLAY"] = ":99"
    return subprocess.run([os.path.join(root, "run.sh"), *arguments], env=env, capture_output=True,
                          text=True, timeout=300)


def expect(what, seen, wanted):
    if seen != wanted:
        problems.append(f"{what}: {seen!r}, expected {wanted!r}")


with tempfile.TemporaryDirectory() as temp:
    # Without a display: one line, status 1, nothing installed, nothing configured.
    tree = os.path.realpath(os.path.join(temp, "clone"))
    make_tree(tree)
    started = run(tree, "samples")
    expect("status without a display", started.returncode, 1)
    expect("standard error without a display", started.stderr, NO_DISPLAY)
    expect("standard output without a display", started.stdout, "")
    expect("installed without a display", os.path.exists(os.path.join(tree, "installed")), False)
    expect("build folder without a display", os.path.exists(os.path.join(tree, "build")), False)

    # The command line needs no display.
    converted = run(tree, "--convert", "--list", "x")
    expect("status of --convert", converted.returncode, 0)
    expect("output of --convert", converted.stdout, f"configured for {tree}: --list x\n")
    expect("installed for --convert", os.path.exists(os.path.join(tree, "installed")), True)

    # A copy of the clone, its build folder with it: configured again, for the copy.
    copy = os.path.realpath(os.path.join(temp, "copy"))
    shutil.copytree(tree, copy, symlinks=True)
    moved = run(copy, "--convert", "y")
    expect("status in the copy", moved.returncode, 0)
    expect("output in the copy", moved.stdout, f"configured for {copy}: y\n")
    note = f"{copy}/build was configured for {tree}: configuring it again for {copy}\n"
    if note not in moved.stderr:
        problems.append(f"no note of the new configuration in {moved.stderr!r}")
    # Once configured for the copy, it stays so without a word.
    again = run(copy, "--convert", "z")
    expect("output in the copy again", again.stdout, f"configured for {copy}: z\n")
    if "configuring it again" in again.stderr:
        problems.append(f"configured again a second time: {again.stderr!r}")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
