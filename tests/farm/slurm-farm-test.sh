#!/bin/bash
# Renders a shot through examples/slurm/render-shot.sh on a one-node Slurm
# cluster that this script starts (munged, slurmctld, slurmd, everything in a
# temporary folder, nothing of the system's configuration used) and stops
# when it ends, whatever happens. Checks that
#  1. the 24-frame shot, split into tasks of 5 frames, comes out byte-identical
#     to one brimvale run, with each task's log in its Slurm output file and
#     sbatch --wait reporting success;
#  2. a task cancelled after its first frame, then requeued (the example runs
#     brimvale with --skip-existing), leaves no frame missing, partial or
#     different, keeps the frames the cancelled attempt finished (same inode,
#     same modification time) and says so in its log;
#  3. the finished shot submitted again renders nothing.
#
#   slurm-farm-test.sh BRIMVALE EXAMPLE [--keep DIR]
#
# --keep DIR renders into DIR (replacing what an earlier run left there) and
# leaves the frames, the one-run render and the task logs there. Exit
# status: 0 passed, 77 skipped (a program of Slurm or munge is not installed;
# the reason is printed), anything else failed: a daemon that does not start
# is a fault, of this script's configuration or of the machine, and says why.
set -euo pipefail
# The daemons live in sbin, which an ordinary user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin

usage() { echo "usage: $0 BRIMVALE EXAMPLE [--keep DIR]" >&2; exit 2; }
(($# == 2 || $# == 4)) || usage
brimvale=$(realpath -- "$1") example=$(realpath -- "$2") keep=''
if (($# == 4)); then [[ $3 == --keep ]] || usage; keep=$4; fi

work=''
skip() { echo "SKIP: $*"; exit 77; }
started=$SECONDS
say() { printf '[%3d s] %s\n' $((SECONDS - started)) "$*"; }

for tool in munged slurmctld slurmd sbatch scontrol squeue sinfo scancel; do
  command -v "$tool" >/dev/null ||
    skip "$tool is not installed (scripts/install-deps.sh test installs slurm-wlm and munge)"
done

# --- the cluster -------------------------------------------------------------
# A short path: the munge socket's name must fit a Unix socket address.
cluster=$(mktemp -d /tmp/brimvale-slurm.XXXXXX)
# munged refuses a socket folder that others cannot reach.
chmod 711 "$cluster"
mkdir -m 711 "$cluster/munge"
mkdir "$cluster"/{ctld,spool,log}
stopped_pid=''

stop_daemons() {  # the daemons of these pid files: TERM together, KILL after 10 s
  local file pids=() i
  for file; do [[ -s $file ]] && pids+=("$(<"$file")"); done
  ((${#pids[@]})) || return 0
  kill "${pids[@]}" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    kill -0 "${pids[@]}" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "${pids[@]}" 2>/dev/null || true
}

cleanup() {
  local rc=$? i
  trap - EXIT
  if [[ -n $stopped_pid ]]; then kill -CONT "$stopped_pid" 2>/dev/null || true; fi
  if [[ -s $cluster/slurmctld.pid ]]; then
    timeout 10 scancel --quiet --user="$(id -un)" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
      [[ -z $(timeout 2 squeue -h 2>/dev/null) ]] && break
      sleep 0.2
    done
  fi
  stop_daemons "$cluster/slurmd.pid" "$cluster/slurmctld.pid"
  stop_daemons "$cluster/munge/munged.pid"
  rm -rf "$cluster"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

daemon_log_tail() {  # the last lines of a daemon's log that say what went wrong
  grep -hiE 'error|fatal' "$@" 2>/dev/null | grep -v 'pmix' | tail -n 3 || true
}
show_logs() {
  echo "--- slurmctld.log (last lines)"; tail -n 15 "$cluster/log/slurmctld.log" 2>/dev/null || true
  echo "--- slurmd.log (last lines)"; tail -n 15 "$cluster/log/slurmd.log" 2>/dev/null || true
  local f
  for f in "$work"/logs/*/*.log; do
    [[ -e $f ]] || continue
    echo "--- ${f#"$work"/}"; cat "$f"
  done
}
fail() { echo "FAIL: $*" >&2; show_logs >&2; exit 1; }

head -c 1024 /dev/urandom >"$cluster/munge/munge.key"
chmod 400 "$cluster/munge/munge.key"
munge_socket=$cluster/munge/socket
munged --key-file="$cluster/munge/munge.key" --socket="$munge_socket" \
  --pid-file="$cluster/munge/munged.pid" --log-file="$cluster/munge/munged.log" \
  --seed-file="$cluster/munge/munged.seed" </dev/null >"$cluster/munge/munged.out" 2>&1 ||
  fail "munged would not start: $(tail -n 1 "$cluster/munge/munged.out")"

# Two free TCP ports: nothing answers on them.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
while ((${#ports[@]} < 2)); do
  port=$((20000 + RANDOM % 40000))
  [[ " ${ports[*]} " != *" $port "* ]] && port_free "$port" && ports+=("$port")
done

# This machine as slurmd sees it: its name, processors and memory.
node_line=$(slurmd -C 2>/dev/null | head -n 1)
[[ $node_line =~ ^NodeName=([^ ]+)\  ]] || fail "slurmd -C does not describe this machine: '$node_line'"
node=${BASH_REMATCH[1]}
user=$(id -un)

export SLURM_CONF=$cluster/slurm.conf
: >"$cluster/plugstack.conf"
cat >"$SLURM_CONF" <<EOF
ClusterName=brimvale-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=$user
SlurmdUser=$user
# A requeued job waits cred_expire + 1 seconds before it may start again.
AuthType=auth/munge
AuthInfo=socket=$munge_socket,cred_expire=5
CredType=cred/munge
StateSaveLocation=$cluster/ctld
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd.log
PlugStackConfig=$cluster/plugstack.conf
MailProg=/bin/true
# No cgroups: processes are tracked by process group, tasks are not bound.
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
# Look at pending jobs every second, not every minute: a requeued task waits
# for its begin time, which no event announces.
SchedulerParameters=sched_interval=1,bf_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
KillWait=5
$node_line NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=farm Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF

slurmctld </dev/null >"$cluster/log/slurmctld.out" 2>&1 ||
  fail "slurmctld would not start: $(daemon_log_tail "$cluster/log/slurmctld.out" "$cluster/log/slurmctld.log")"
slurmd -N "$node" </dev/null >"$cluster/log/slurmd.out" 2>&1 ||
  fail "slurmd would not start: $(daemon_log_tail "$cluster/log/slurmd.out" "$cluster/log/slurmd.log")"
for ((i = 0;; i++)); do
  state=$(sinfo -h -n "$node" -o %T 2>/dev/null || true)
  [[ $state == idle ]] && break
  ((i < 150)) || fail "the node did not become idle (state '$state'): $(daemon_log_tail "$cluster"/log/*)"
  sleep 0.2
done
say "one-node cluster up: $node_line, controller port ${ports[0]}"

# --- the shot ----------------------------------------------------------------
if [[ -n $keep ]]; then
  mkdir -p -- "$keep"
  work=$(realpath -- "$keep")
  rm -rf -- "$work"/{plates,reference,farm,broken,retry,logs}
else
  work=$cluster/shot
  mkdir "$work"
fi
mkdir -p "$work"/{plates,reference,farm,broken,retry,logs}
first=1001 frames=24 task_size=5
tasks=$(((frames + task_size - 1) / task_size))
last=$((first + frames - 1))
sequence=(--frames "$frames" --first-frame "$first")
shot=(--size 640x360 --input "$work/plates/plate.####.png"
      --set model=organic --set scatter=40 --set "blend mode=overlay"
      --animate "scatter evolution=0..1800" --animate "color mood=-40..40")

# The input plates: another gradient, half transparent, moving.
"$brimvale" render -o "$work/plates/plate.####.png" "${sequence[@]}" --size 640x360 \
  --fill 30,60,90,160 --set model=mineral --set "ramp shape=radial" --set scatter=60 \
  --animate "scatter evolution=0..360" 2>"$work/logs/plates.log" ||
  fail "cannot render the input plates: $(tail -n 1 "$work/logs/plates.log")"
"$brimvale" render -o "$work/reference/grad.####.png" "${sequence[@]}" "${shot[@]}" 2>"$work/logs/reference.log" ||
  fail "cannot render the reference: $(tail -n 1 "$work/logs/reference.log")"
say "rendered $frames input plates and the reference in one run"

# The example's default: brimvale renders with --skip-existing.
unset SKIP_EXISTING

submit() {  # submit the shot into folder $1 with its logs in logs/$1; more sbatch options follow
  local out=$1
  shift
  (cd "$work" && timeout 150 "$example" --frames "$frames" --first-frame "$first" --task-size "$task_size" \
     --brimvale "$brimvale" --logs "$work/logs/$out" --cpus-per-task=1 --job-name=shot "$@" -- \
     -o "$work/$out/grad.####.png" "${shot[@]}")
}

# The state of each task of an array: "TASK STATE EXITCODE RESTARTS" lines.
task_states() {
  scontrol -o show job "$1" | sed -E 's/.*ArrayTaskId=([0-9]+).*JobState=([A-Z_]+).*Restarts=([0-9]+).*ExitCode=([0-9:]+).*/\1 \2 \4 \3/' |
    sort -n
}
wait_for_job() {  # until nothing of job $1 is pending, running or completing
  local i
  for ((i = 0; i < 600; i++)); do
    [[ -z $(squeue -h -j "$1" 2>/dev/null) ]] && return 0
    sleep 0.2
  done
  fail "job $1 did not finish within 120 s:"$'\n'"$(squeue -r -j "$1" 2>&1)"
}
same_as_reference() {  # frame $2 of folder $1 exists and is byte-identical to the reference
  cmp -s "$work/reference/grad.$2.png" "$work/$1/grad.$2.png"
}
check_folder() {  # every frame of folder $1 identical to the reference, and nothing else there
  local f missing=() differ=()
  for ((f = first; f <= last; f++)); do
    if [[ ! -e $work/$1/grad.$f.png ]]; then missing+=("$f")
    elif ! same_as_reference "$1" "$f"; then differ+=("$f"); fi
  done
  ((${#missing[@]} == 0)) || fail "$1: frames missing: ${missing[*]}"
  ((${#differ[@]} == 0)) || fail "$1: frames differ from the one-run render: ${differ[*]}"
  local others
  others=$(cd "$work/$1" && ls -A | grep -vxE "grad\.[0-9]{4}\.png" || true)
  [[ -z $others ]] || fail "$1: files besides the frames: $others"
}

# --- 1. the shot across the array ----------------------------------------------
t0=$SECONDS
out=$(submit farm --wait --parsable) || fail "the array did not succeed (sbatch --wait: status $?): $out"
job=${out%%;*}
states=$(task_states "$job")
expected=$(for ((k = 0; k < tasks; k++)); do echo "$k COMPLETED 0:0 0"; done)
[[ $states == "$expected" ]] || fail "task states of job $job:"$'\n'"$states"
check_folder farm
for ((k = 0; k < tasks; k++)); do
  log=$work/logs/farm/shot-${job}_$k.log
  a=$((first + k * task_size)) b=$((first + k * task_size + task_size - 1))
  ((b <= last)) || b=$last
  grep -q "^task $k: frames $a-$b on .*, attempt 1$" "$log" || fail "$log does not name the task's frames"
  logged=$(grep -oE '^frame [0-9]+:' "$log" | grep -oE '[0-9]+' | tr '\n' ' ')
  [[ $logged == "$(seq -s ' ' "$a" "$b") " ]] || fail "$log logs frames '$logged', not $a-$b"
done
say "1. $frames frames in $tasks tasks of $task_size: sbatch --wait 0, each task COMPLETED, its frames logged in its output file, every frame byte-identical to the one-run render ($((SECONDS - t0)) s)"

# A task whose input frame is missing fails, and so does the array: task 3
# alone (a later --array overrides the script's), without plate 1018.
t0=$SECONDS
k=3 missing_plate=$((first + 17))
mv "$work/plates/plate.$missing_plate.png" "$work/plates/away.png"
if out=$(submit broken --wait --parsable --array="$k"); then
  fail "sbatch --wait succeeded without an input frame"
else
  status=$?
fi
job=${out%%;*}
mv "$work/plates/away.png" "$work/plates/plate.$missing_plate.png"
[[ $(task_states "$job") == "$k FAILED 2:0 0" ]] || fail "task states of job $job:"$'\n'"$(task_states "$job")"
[[ ! -e $work/broken/grad.$missing_plate.png ]] || fail "frame $missing_plate written without its input"
grep -q '^brimvale: ' "$work/logs/broken/shot-${job}_$k.log" || fail "the failed task's log has no error line"
say "   task $k without its input frame $missing_plate: FAILED with status 2, its line in the log, sbatch --wait $status ($((SECONDS - t0)) s)"

# --- 2. a task cancelled mid-way and requeued ------------------------------------
t0=$SECONDS
k=2
a=$((first + k * task_size)) b=$((first + k * task_size + task_size - 1))
# Files left under two of its frames' names before it starts: a complete frame
# of other settings (frame 1001's) and a truncated one. Neither is complete
# for this command, so both must be rendered again.
cp "$work/reference/grad.$first.png" "$work/retry/grad.$((b - 1)).png"
head -c 2000 "$work/reference/grad.$b.png" >"$work/retry/grad.$b.png"
planted_other=$(cksum <"$work/retry/grad.$((b - 1)).png")
planted_truncated=$(cksum <"$work/retry/grad.$b.png")

out=$(submit retry --parsable) || fail "cannot submit: $out"
job=${out%%;*}

# Catch task k's brimvale, stop it, and let it run in steps of a few
# milliseconds until its first frame is on disk: a frame at this size takes
# about fifty milliseconds, so the task is then stopped early in its range,
# and the frames left take long enough that the cancel reaches it first.
pid=''
for ((i = 0; i < 3000; i++)); do
  for p in /proc/[0-9]*; do
    mapfile -d '' -t argv 2>/dev/null <"$p/cmdline" || continue
    [[ " ${argv[*]} " == *" --range $a-$b "* && " ${argv[*]} " == *" $work/retry/"* ]] || continue
    pid=${p#/proc/}
    break
  done
  [[ -z $pid ]] || break
  sleep 0.01
done
[[ -n $pid ]] || fail "task $k's brimvale did not appear within 30 s"
kill -STOP "$pid" 2>/dev/null || fail "task $k's brimvale ended before it could be stopped"
stopped_pid=$pid
for ((i = 0; i < 20000; i++)); do
  [[ -e $work/retry/grad.$a.png ]] && break
  kill -CONT "$pid" 2>/dev/null || break
  sleep 0.002
  kill -STOP "$pid" 2>/dev/null || break
done
kill -0 "$pid" 2>/dev/null || fail "task $k's brimvale ended before it could be cancelled"
[[ -e $work/retry/grad.$a.png ]] || fail "task $k wrote no frame"
scancel "${job}_$k" || fail "scancel ${job}_$k failed"
# Slurm wakes the task and sends it SIGTERM; the tool removes the file it was
# writing and ends.
for ((i = 0; i < 300; i++)); do
  [[ $(task_states "$job" | awk -v k="$k" '$1 == k { print $2 }') == CANCELLED ]] && break
  sleep 0.1
done
stopped_pid=''
state=$(task_states "$job" | awk -v k="$k" '$1 == k { print $2 }')
[[ $state == CANCELLED ]] || fail "task $k is $state after scancel"
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done

# What the cancelled attempt left: frames identical to the reference, the
# planted files untouched or rendered anew, nothing else.
done_frames=() file_id=()  # file_id[f]: the inode and modification time of frame f
for ((f = a; f <= b; f++)); do
  file=$work/retry/grad.$f.png
  [[ -e $file ]] || continue
  if same_as_reference retry "$f"; then
    done_frames+=("$f")
    file_id[f]=$(stat -c '%i %y' "$file")
  elif [[ $f == $((b - 1)) && $(cksum <"$file") == "$planted_other" ]] ||
       [[ $f == "$b" && $(cksum <"$file") == "$planted_truncated" ]]; then
    :
  else
    fail "task $k left frame $f neither complete nor as it was"
  fi
done
hidden=$(cd "$work/retry" && ls -A | grep -vxE "grad\.[0-9]{4}\.png" || true)
[[ -z $hidden ]] || fail "the cancelled task left files behind: $hidden"
same_as_reference retry "$b" && fail "task $k finished its frames before the cancel reached it"
say "2. task $k (frames $a-$b) cancelled with frames ${done_frames[*]} complete, no partial file left"

scontrol requeue "${job}_$k" || fail "scontrol requeue ${job}_$k failed"
wait_for_job "$job"
state=$(task_states "$job" | awk -v k="$k" '$1 == k { print $2, $3, $4 }')
[[ $state == "COMPLETED 0:0 1" ]] || fail "task $k after the requeue: $state (state, exit code, restarts)"
check_folder retry
log=$work/logs/retry/shot-${job}_$k.log
grep -q "^task $k: frames $a-$b on .*, attempt 2$" "$log" || fail "$log shows no second attempt"
for f in "${done_frames[@]}"; do
  [[ $(stat -c '%i %y' "$work/retry/grad.$f.png") == "${file_id[f]}" ]] ||
    fail "the requeued task rendered frame $f again, which the first attempt had finished"
  grep -Fqx "frame $f: $work/retry/grad.$f.png kept (complete)" "$log" ||
    fail "$log does not say that frame $f was kept"
done
grep -q "^frame $b: .*, replaced a file that does not " "$log" ||
  fail "$log does not say that the truncated frame $b was replaced"
say "   requeued: COMPLETED on attempt 2, frames ${done_frames[*]} kept, the planted frames replaced, all $frames frames byte-identical ($((SECONDS - t0)) s)"

# --- 3. the finished shot submitted again renders nothing -----------------------
t0=$SECONDS
before=$(stat -c '%n %i %y' "$work"/farm/grad.*.png)
out=$(submit farm --wait --parsable) || fail "the second submission did not succeed: $out"
[[ $(stat -c '%n %i %y' "$work"/farm/grad.*.png) == "$before" ]] ||
  fail "submitting the finished shot again rendered frames again"
say "3. the finished shot submitted again: every task COMPLETED, no frame rendered again ($((SECONDS - t0)) s)"

if [[ -n $keep ]]; then
  say "frames: $work/farm/grad.####.png and $work/retry/grad.####.png; the one-run render: $work/reference; task logs: $work/logs"
fi
say "passed"
