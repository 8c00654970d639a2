"""The Slurm array job in docs/ converts one series per task from a --list file.

Two of its tasks, run here with bash as a node runs them (SLURM_ARRAY_TASK_ID set, once with
SLURM_CPUS_PER_TASK too), must write exactly the files that one tessary-convert process
writes for the same two series, byte for byte, in two formats, each task with as many jobs as
it has cores (one without SLURM_CPUS_PER_TASK). The list is made the way the
script's header says, from the bundled samples and a series whose UID has an odd length (its
stored value carries a NUL pad that the listing leaves out). A task past the end of the list
writes nothing and says why. Skipped (77) when tessary-convert is not built.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

from series_check import SKIPPED, SOURCE, mr_image, program, report

SCRIPT = os.path.join(SOURCE, "docs", "tessary-slurm.sbatch")
ODD_UID = "1.2.826.0.1.3680043.8.498.77713"  # 31 characters


def write_odd_series(folder):
    os.makedirs(folder)
    for instance in range(1, 4):
        pixels = (np.arange(64, dtype=np.uint16).reshape(8, 8) * instance)
        path = os.path.join(folder, "im%d.dcm" % instance)
        mr_image(path, ODD_UID, instance, 1, pixels, [0.0, 0.0, 2.5 * instance], [1, 0, 0, 0, 1, 0],
                 PatientName="SLURM^CHECK", StudyInstanceUID="1.2.826.0.1.3680043.8.498.7770", StudyID="5",
                 SeriesNumber=3).save_as(path, write_like_original=False)


def tree(root):
    """Every file below `root`: relative path -> bytes."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = f.read()
    return files


def run_task(task, arguments, env, cpus=None):
    task_env = dict(env, SLURM_ARRAY_TASK_ID=str(task))
    if cpus is not None:
        task_env["SLURM_CPUS_PER_TASK"] = str(cpus)
    return subprocess.run(["bash", SCRIPT] + arguments, env=task_env, capture_output=True, text=True)


def main():
    tool = program("tessary-convert")
    if tool is None:
        print("tessary-convert not built; skipping")
        return SKIPPED
    problems = []
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in")
        shutil.copytree(os.path.join(SOURCE, "samples"), source)
        write_odd_series(os.path.join(source, "odd"))
        env = {key: value for key, value in os.environ.items() if not key.startswith("SLURM_")}
        env["PATH"] = os.path.dirname(tool) + os.pathsep + env.get("PATH", "")
        # The program the tasks run, through a wrapper that notes the arguments of each call.
        calls = os.path.join(work, "calls.txt")
        wrapper = os.path.join(work, "tessary-convert")
        with open(wrapper, "w") as f:
            f.write('#!/bin/bash\necho "$*" >> "%s"\nexec "%s" "$@"\n' % (calls, tool))
        os.chmod(wrapper, 0o755)
        task_env = dict(env, TESSARY_CONVERT=wrapper)

        listing = os.path.join(work, "series.txt")
        subprocess.run(["bash", "-c", "tessary-convert -q --list \"$1\" | grep -v '^ ' > \"$2\"", "list", source,
                        listing], env=env, check=True)
        with open(listing) as f:
            uids = f.read().splitlines()
        if len(uids) != 4 or ODD_UID not in uids:
            return report(["the list holds %r, not the four series with %s" % (uids, ODD_UID)])
        tasks = [1, 3]  # the odd UID sorts first

        for options in ([], ["-f", "nifti"]):
            name = " ".join(options) or "spm"
            array, single = os.path.join(work, "array-" + name), os.path.join(work, "one-" + name)
            for task, cpus in zip(tasks, [None, 2]):
                run = run_task(task, [listing, source, array] + options, task_env, cpus)
                if run.returncode != 0 or run.stdout or run.stderr:
                    problems.append("%s: task %d exited %d: %s%s" % (name, task, run.returncode, run.stdout,
                                                                    run.stderr))
            wanted = [argument for task in tasks for argument in ("--series", uids[task - 1])]
            subprocess.run([tool, "-q", "-j", "1", "-o", single] + wanted + options + [source], env=env, check=True)
            expected, written = tree(single), tree(array)
            if len(expected) < 4:
                problems.append("%s: one process wrote only %s" % (name, sorted(expected)))
            if sorted(written) != sorted(expected):
                problems.append("%s: the tasks wrote %s, one process %s" % (name, sorted(written), sorted(expected)))
            for path in sorted(set(written) & set(expected)):
                if written[path] != expected[path]:
                    problems.append("%s: %s differs from one process's" % (name, path))
            print("checked tasks %s in %s: %d files" % (tasks, name, len(written)))

        with open(calls) as f:
            jobs = [line.split()[:4] for line in f.read().splitlines()]
        if jobs != [["-q", "-j", "1", "-o"], ["-q", "-j", "2", "-o"]] * 2:
            problems.append("the tasks ran tessary-convert with %s, not -j 1 and -j 2" % jobs)

        past = os.path.join(work, "past")
        run = run_task(len(uids) + 1, [listing, source, past], env)
        expected_error = "%s: no series on line %d\n" % (listing, len(uids) + 1)
        if run.returncode != 1 or run.stderr != expected_error or os.path.exists(past):
            problems.append("a task past the end of the list exited %d with %r" % (run.returncode, run.stderr))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
