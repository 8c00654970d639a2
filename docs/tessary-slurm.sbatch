#!/bin/bash
# A Slurm array job that converts one series per task with tessary-convert.
#
# List the series once, then submit one task per line of the list:
#
#   tessary-convert -q --list /archive/study7 | grep -v '^ ' > series.txt
#   sbatch --array=1-$(wc -l < series.txt) tessary-slurm.sbatch series.txt /archive/study7 out [OPTION...]
#
# Task k converts the series on line k of the list (counted from 1) from the input folder into
# the output root, with the options given after it (-f nifti, --flat, ...). Each task converts
# with as many jobs as it has cores (--cpus-per-task; 1 without it), so that tasks do not
# overload the nodes they share. tessary-convert is taken from PATH, or from $TESSARY_CONVERT.
#
# Outside Slurm the #SBATCH lines are comments; a task runs as
#   SLURM_ARRAY_TASK_ID=3 bash tessary-slurm.sbatch series.txt /archive/study7 out
#
#SBATCH --job-name=tessary
#SBATCH --cpus-per-task=1
#SBATCH --output=tessary-%A_%a.log
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: sbatch --array=1-N $0 LIST INPUT OUTPUT [OPTION...]" >&2
  exit 2
fi
list=$1 input=$2 output=$3
shift 3
task=${SLURM_ARRAY_TASK_ID:?"not an array task: SLURM_ARRAY_TASK_ID is not set"}

uid=$(sed -n "${task}p" "$list")
if [ -z "$uid" ]; then
  echo "$list: no series on line $task" >&2
  exit 1
fi
exec "${TESSARY_CONVERT:-tessary-convert}" -q -j "${SLURM_CPUS_PER_TASK:-1}" -o "$output" --series "$uid" "$@" "$input"
