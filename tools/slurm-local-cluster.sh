#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, for the render farm's tests and
# benchmark: munged with a key of its own, slurmctld and slurmd on localhost,
# everything (configuration, key, sockets, state, spool, logs, pids) under DIR.
#
#   tools/slurm-local-cluster.sh start DIR   # prints the line to source: export SLURM_CONF=...
#   tools/slurm-local-cluster.sh stop DIR    # stops the three daemons it started
#
# The cluster takes two free ports of its own, so it runs beside a real
# installation or another test's cluster. It runs as root or as a plain user
# (then the daemons run as that user). Exit code 0 once `sinfo` shows the node
# idle; 1 with the reason (and the daemons stopped) when it cannot come up.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2
case "$action" in start | stop) ;; *) usage ;; esac
fail() {
  echo "slurm-local-cluster: $*" >&2
  exit 1
}
mkdir -p "$dir" 2>/dev/null || fail "cannot make the folder $dir"
dir=$(cd "$dir" && pwd -P)

# Stops the daemon whose pid file is given and waits (at most 10 s) for it.
stop_pid_file() {
  local file=$1 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file" 2>/dev/null || true)
  rm -f "$file"
  [[ "$pid" =~ ^[0-9]+$ ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# Jobs still on the cluster are cancelled first: their task processes run
# under slurmstepd, which outlives slurmd. The cluster is this script's own,
# so every job on it is one of its users'.
cancel_jobs() {
  [ -f "$dir/run/slurmctld.pid" ] && [ -f "$dir/slurm.conf" ] || return 0
  local conf=$dir/slurm.conf
  [ -n "$(SLURM_CONF=$conf squeue -h -o %i 2>/dev/null)" ] || return 0
  local jobs
  mapfile -t jobs < <(SLURM_CONF=$conf squeue -h -o %A 2>/dev/null | sort -u)
  [ ${#jobs[@]} -eq 0 ] || SLURM_CONF=$conf scancel --quiet --full "${jobs[@]}" 2>/dev/null || true
  for _ in $(seq 150); do
    [ -z "$(SLURM_CONF=$conf squeue -h -o %i 2>/dev/null)" ] && return 0
    sleep 0.1
  done
}

stop_all() {
  cancel_jobs
  stop_pid_file "$dir/run/slurmd.pid"
  stop_pid_file "$dir/run/slurmctld.pid"
  stop_pid_file "$dir/run/munged.pid"
}

if [ "$action" = stop ]; then
  stop_all
  exit 0
fi

for tool in munged slurmctld slurmd sinfo python3; do
  command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin:/sbin
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (Debian: slurm-wlm, munge)"
done

# A start over a cluster still running first stops it.
stop_all
trap 'stop_all' ERR
mkdir -p "$dir/munge" "$dir/run" "$dir/state" "$dir/spool" "$dir/log"
# munged refuses a key or socket folder others may write to.
chmod 0700 "$dir/munge"
chmod 0755 "$dir" "$dir/run"

# A key of this cluster's own, readable by its owner only.
key=$dir/munge/munge.key
if [ ! -s "$key" ]; then
  rm -f "$key"
  dd if=/dev/urandom of="$key" bs=1024 count=1 status=none
fi
chmod 0400 "$key"
socket=$dir/munge/munge.socket
munged --force --socket="$socket" --key-file="$key" --pid-file="$dir/run/munged.pid" \
  --log-file="$dir/log/munged.log" --seed-file="$dir/munge/munged.seed" ||
  { stop_all; fail "munged did not start: $(tail -n 1 "$dir/log/munged.log" 2>/dev/null)"; }

# Two free TCP ports on the loopback interface.
read -r ctld_port slurmd_port < <(python3 - <<'EOF'
import socket
ports = []
held = []
for _ in range(2):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    held.append(s)
    ports.append(s.getsockname()[1])
print(*ports)
EOF
)

node=$(hostname -s)
cpus=$(nproc)
user=$(id -un)
memory=$(awk '/MemTotal/ { print int($2 / 1024 * 0.8) }' /proc/meminfo)
conf=$dir/slurm.conf
cat >"$conf" <<EOF
# A one-node cluster on localhost, written by tools/slurm-local-cluster.sh.
ClusterName=orvlocal
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
# Processes tracked by their parents, no cgroups, no affinity: several tasks
# share the one node's cores.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MinJobAge=600
SlurmdTimeout=60
InactiveLimit=0
KillWait=5
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP OverSubscribe=NO
EOF

export SLURM_CONF=$conf
slurmctld -f "$conf" -i ||
  { stop_all; fail "slurmctld did not start: $(tail -n 1 "$dir/log/slurmctld.log" 2>/dev/null)"; }
slurmd -f "$conf" -N "$node" ||
  { stop_all; fail "slurmd did not start: $(tail -n 1 "$dir/log/slurmd.log" 2>/dev/null)"; }

# The node joins within a few seconds; 60 s at most.
for _ in $(seq 120); do
  state=$(sinfo -h -n "$node" -o '%t' 2>/dev/null || true)
  if [ "$state" = idle ]; then
    echo "export SLURM_CONF=$conf"
    exit 0
  fi
  sleep 0.5
done
stop_all
fail "the node did not become idle (state '${state:-none}'; logs in $dir/log)"
