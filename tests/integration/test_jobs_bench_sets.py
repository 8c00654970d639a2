"""Every core gives what one thread gives, on the benchmark's own sets.

The slices set (2000 files in 10 series) and the study (the anatomical, mosaic and slices
sets side by side in one folder, hard links: 12 series, 2376 files) are converted in every
format with -j 1, -j 2 and the default jobs (every core the process may use), each once with
-q and once without. Every run must write the same tree byte for byte and print the same
standard output and standard error as the -j 1 run with the same options, and exit 0.
"""
import hashlib
import os
import subprocess
import sys
import tempfile

from series_check import SKIPPED, program, report

FORMATS = {
    "spm": ["-f", "spm"],
    "meta": ["-f", "meta"],
    "bv": ["-f", "bv"],
    "nifti": ["-f", "nifti"],
    "nifti-gz": ["-f", "nifti", "--gzip"],
}
JOBS = (["-j", "1"], ["-j", "2"], [])
STUDY_SETS = ("anatomical", "mosaic", "slices")


def tree(root):
    """Relative path -> SHA-256 of every file under root."""
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return found


def convert(tool, options, source, out):
    run = subprocess.run([tool] + options + ["-o", out, source], capture_output=True, text=True,
                         errors="replace")
    # The output folder differs from run to run; the messages name it.
    return run.returncode, run.stdout.replace(out, "OUT"), run.stderr.replace(out, "OUT"), tree(out)


def check(tool, work, label, source):
    problems = []
    for key, format_options in FORMATS.items():
        for quiet in ([], ["-q"]):
            serial = None
            for jobs in JOBS:
                options = format_options + quiet + jobs
                out = os.path.join(work, "out")
                status, stdout, stderr, files = convert(tool, options, source, out)
                subprocess.run(["rm", "-rf", out], check=True)
                name = "%s %s" % (label, " ".join(options))
                if status != 0:
                    problems.append("%s: exit status %d: %s" % (name, status, stderr[-500:]))
                if serial is None:
                    serial = (stdout, stderr, files)
                    if not files:
                        problems.append("%s: nothing written" % name)
                    continue
                if stdout != serial[0]:
                    problems.append("%s: standard output differs from -j 1's" % name)
                if stderr != serial[1]:
                    problems.append("%s: standard error differs from -j 1's" % name)
                for path in sorted(set(files) | set(serial[2])):
                    if files.get(path) != serial[2].get(path):
                        problems.append("%s: %s differs from -j 1's (or is missing on one side)" % (name, path))
    return problems


def main():
    tool, generator = program("tessary-convert"), program("tessary-benchdata")
    if tool is None or generator is None:
        print("tessary-convert or tessary-benchdata not built; skipping")
        return SKIPPED
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        subprocess.run([generator, data] + list(STUDY_SETS), check=True)
        study = os.path.join(work, "study")
        for name in STUDY_SETS:
            os.makedirs(os.path.join(study, name))
            for entry in sorted(os.listdir(os.path.join(data, name))):
                os.link(os.path.join(data, name, entry), os.path.join(study, name, entry))
        problems = check(tool, work, "slices", os.path.join(data, "slices"))
        problems += check(tool, work, "study", study)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
