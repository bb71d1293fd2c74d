#!/bin/bash
# Renders one shot with brimvale as a Slurm job array: task k renders frames
# F + k*S to F + k*S + S - 1 (the last task what is left), each with one
# `brimvale render ... --range A-B`.
#
#   render-shot.sh --frames N [--first-frame F] [--task-size S] [--logs DIR]
#                  [--brimvale PATH] [SBATCH-OPTION]... -- RENDER-OPTION...
#
# Example: a 96-frame shot in 4 tasks of 24 frames, waiting for the array:
#
#   examples/slurm/render-shot.sh --frames 96 --first-frame 1001 --task-size 24 \
#     --partition=render --wait -- \
#     -o shot/grad.####.exr --size 2048x1080 --input plates/bg.####.exr \
#     --set model=organic --set scatter=40 --animate "scatter evolution=0..1800"
#
# RENDER-OPTIONs are those of `brimvale render` except --frames, --first-frame
# and --range, which this script sets. Other options before `--` go to sbatch
# as they are (in their --name=value form) and override the #SBATCH lines
# below. Relative paths are taken from the folder the shot is submitted from,
# which the tasks run in; on a real farm it and the brimvale binary must be
# on storage every node sees.
#
# Each task writes its log to DIR/NAME-JOB_TASK.log (DIR: ./logs unless
# given; NAME: the job name, brimvale unless given): one line naming its
# frames and attempt, then brimvale's line per finished frame. A task
# exits with brimvale's status, so the array has succeeded (with --wait,
# sbatch exits 0) only when every frame is on disk.
#
# Retries: SKIP_EXISTING (default --skip-existing) is passed to brimvale, so a
# task that is requeued (scontrol requeue JOB_TASK) or submitted again renders
# only the frames whose files are not complete. Set it empty to render every
# frame again.
#
#SBATCH --job-name=brimvale
# The threads of one task: a render node's cores, or a share of them.
#SBATCH --cpus-per-task=4
# A requeued task adds to its log rather than replacing it.
#SBATCH --open-mode=append
# Tasks whose node fails go back to the queue.
#SBATCH --requeue
set -euo pipefail

# Inside the array: the spooled copy of this script runs the task given by
# SLURM_ARRAY_TASK_ID with the command the submission built.
if [[ ${1:-} == --run-task ]]; then
  first=$2 frames=$3 size=$4
  shift 5  # --run-task F N S --
  start=$((first + SLURM_ARRAY_TASK_ID * size))
  end=$((start + size - 1))
  last=$((first + frames - 1))
  ((end <= last)) || end=$last
  echo "task $SLURM_ARRAY_TASK_ID: frames $start-$end on $(uname -n)," \
       "attempt $((${SLURM_RESTART_COUNT:-0} + 1))"
  # OpenMP would otherwise start a thread per core of the node, not per CPU
  # Slurm gave the task.
  cpus=${SLURM_CPUS_PER_TASK:-${SLURM_CPUS_ON_NODE:-}}
  [[ -z $cpus ]] || export OMP_NUM_THREADS=$cpus
  exec "$@" --range "$start-$end"
fi

usage() { sed -n '6,7s/^# //p' "${BASH_SOURCE[0]}" >&2; exit 2; }
fail() { echo "render-shot: $*" >&2; exit 2; }

frames='' first=0 size=10 logs=logs brimvale=${BRIMVALE:-brimvale}
sbatch_options=()
while (($#)); do
  case $1 in
    --frames|--first-frame|--task-size|--logs|--brimvale)
      (($# >= 2)) || fail "$1 needs a value"
      case $1 in
        --frames) frames=$2 ;; --first-frame) first=$2 ;; --task-size) size=$2 ;;
        --logs) logs=$2 ;; --brimvale) brimvale=$2 ;;
      esac
      shift 2 ;;
    --) shift; break ;;
    -h|--help) usage ;;
    -*) sbatch_options+=("$1"); shift ;;
    *) fail "unexpected argument '$1' (render options go after --)" ;;
  esac
done
(($# > 0)) || usage
for arg in "$@"; do
  case $arg in
    --frames|--frames=*|--first-frame|--first-frame=*|--range|--range=*)
      fail "$arg is set by this script; give --frames/--first-frame/--task-size before --" ;;
  esac
done
[[ $frames =~ ^[1-9][0-9]*$ ]] || fail "--frames must be a positive whole number, got '$frames'"
[[ $first =~ ^[0-9]+$ ]] || fail "--first-frame must be a whole number, got '$first'"
[[ $size =~ ^[1-9][0-9]*$ ]] || fail "--task-size must be a positive whole number, got '$size'"
path=$(command -v -- "$brimvale") || fail "cannot find brimvale ('$brimvale'); give --brimvale PATH"
[[ $path == /* ]] || path=$PWD/$path

tasks=$(((frames + size - 1) / size))
mkdir -p -- "$logs"
logs=$(cd -- "$logs" && pwd)
skip=()
[[ -z ${SKIP_EXISTING---skip-existing} ]] || skip=("${SKIP_EXISTING---skip-existing}")
exec sbatch --array="0-$((tasks - 1))" --output="$logs/%x-%A_%a.log" "${sbatch_options[@]}" \
  "${BASH_SOURCE[0]}" --run-task "$first" "$frames" "$size" -- \
  "$path" render --frames "$frames" --first-frame "$first" "${skip[@]}" "$@"
