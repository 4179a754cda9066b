# What every test script shares: clean-up at exit, processes it starts,
# waiting, checks and their count, and the failure report.
#
#   source "$(dirname "$0")/lib/common.sh"          (from tests/)
#   source "$(dirname "$0")/../tests/lib/common.sh" (from scripts/ or bench/)
#
# Sourcing it sets -euo pipefail and traps EXIT, INT and TERM: a script
# registers its clean-up with at_exit and sets no trap of its own. It sets a
# UTF-8 locale of the test's own, C.UTF-8, whatever the host has (a minimal
# system has no LANG); a script may choose another after it.
#
#   $sources                  the root of the source tree
#   at_exit COMMAND [ARG...]  run COMMAND at exit; the last registered runs first
#   make_work_dir             $work: a new temporary folder, removed at exit;
#                             XDG_DATA_HOME points into it, so that what a
#                             program keeps for the user (the editor's backup
#                             copies) stays in the test's folder
#   start_process LOG CMD...  CMD in the background, its output in LOG, its
#                             process id in $started_pid; ended at exit if it
#                             still runs
#   stop_process PID          end a process started so (TERM) and reap it
#   stop_process_tree PID     the same for a process started so that starts
#                             others (a launcher, a namespace, a chroot),
#                             and every process it started, and theirs;
#                             waits until all have ended
#   wait_process PID          wait for its end; returns its exit status
#   expect_exit PID WHAT      checks WHAT: a process started so ends within
#                             10 s, with status 0 (two checks)
#   within_10s CMD...         CMD until it succeeds, every 0.1 s for up to
#                             10 s; only the last try's errors are shown
#   same_bytes FOUND EXPECTED succeeds if the two files are equal; otherwise
#                             lists the first bytes that differ
#   same_list EXPECTED FOUND  succeeds if the two lists (one item a line) hold
#                             the same items in any order; otherwise shows
#                             the difference (< expected, > found)
#   poke FILE POSITION VALUE  the byte at POSITION (counted from 1) := VALUE
#   make_save FILE            a save at FILE (also $save): 8192 random bytes,
#                             with health 17 and 34, items left 51 and armor
#                             hits left 68; $expected, a copy beside it
#   expect_saved WHAT [POSITION VALUE]...
#                             sets those bytes of $expected, then checks WHAT:
#                             within 10 s, $save holds what $expected holds
#   check WHAT CMD...         one check: CMD must succeed, or the test fails
#                             with WHAT; counted
#   checks_passed             prints how many checks were made and passed
#   fail MESSAGE              FAIL: MESSAGE on stderr, the screen as it stood
#                             saved beside the test's output when there is a
#                             display (NAME-failure.png), exit 1
#
# A predicate passed to check or within_10s may explain itself on stderr
# when it fails (what it found); within_10s shows that only for the last try.
set -euo pipefail

export LC_ALL=C.UTF-8
unset LANGUAGE
sources=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")

_exit_commands=()
_started_pids=()
checks=0

at_exit() {
    _exit_commands+=("$(printf '%q ' "$@")")
}

_run_exit_commands() {
    local pids i
    pids=("${_started_pids[@]}")
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || continue
        wait "${pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#_exit_commands[@]} - 1; i >= 0; i--)); do
        eval "${_exit_commands[i]}" || true
    done
}
trap '_run_exit_commands' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

make_work_dir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-test.XXXXXX")
    at_exit rm -rf "$work"
    export XDG_DATA_HOME="$work/data"
}

start_process() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 &
    started_pid=$!
    _started_pids+=("$started_pid")
}

_forget_process() {
    local i
    for i in "${!_started_pids[@]}"; do
        [[ ${_started_pids[i]} == "$1" ]] && unset '_started_pids[i]'
    done
    return 0
}

stop_process() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    _forget_process "$1"
}

# The processes PID started, and theirs, one a line: each process's parent
# read from /proc in one pass (cat goes on past a process that ends while
# it reads).
descendants() {
    { cat /proc/[0-9]*/stat 2>/dev/null || true; } | awk -v root="$1" '
        { pid = $1; rest = $0; sub(/.*\) /, "", rest); split(rest, field, " "); parent[pid] = field[2] }
        END {
            count = 1
            queue[1] = root
            for (i = 1; i <= count; i++)
                for (pid in parent)
                    if (parent[pid] == queue[i]) { queue[++count] = pid; print pid }
        }'
}

# Whether the processes have all ended: gone, or left to be reaped.
_processes_ended() {
    local pid state
    for pid; do
        state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1) || continue
        [[ -z $state || $state == Z ]] || { echo "process $pid still runs" >&2; return 1; }
    done
}

stop_process_tree() {
    local others=()
    # Listed before any ends: a process whose parent ends is no longer
    # found below it.
    mapfile -t others < <(descendants "$1")
    ((${#others[@]} == 0)) || kill "${others[@]}" 2>/dev/null || true
    stop_process "$1"
    within_10s _processes_ended "${others[@]}" ||
        fail "the processes started by $1 did not end: ${others[*]}"
}

wait_process() {
    local status=0
    wait "$1" || status=$?
    _forget_process "$1"
    return "$status"
}

_process_ended() {
    ! kill -0 "$1" 2>/dev/null
}

expect_exit() {
    local pid=$1 what=$2 status=0
    check "$what (it still runs after 10 s)" within_10s _process_ended "$pid"
    wait_process "$pid" || status=$?
    check "$what (it exited with status $status)" test "$status" -eq 0
}

within_10s() {
    local _
    for _ in $(seq 99); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    "$@"
}

same_bytes() {
    cmp -s "$1" "$2" && return 0
    echo "differences (position, found, expected; octal):" >&2
    cmp -l "$1" "$2" 2>&1 | head -n 20 >&2 || true
    return 1
}

same_list() {
    local expected found
    expected=$(LC_ALL=C sort <<<"$1")
    found=$(LC_ALL=C sort <<<"$2")
    [[ $expected == "$found" ]] && return 0
    diff <(echo "$expected") <(echo "$found") >&2 || true
    return 1
}

poke() {
    printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek=$(($2 - 1)) conv=notrunc status=none
}

make_save() {
    save=$1
    expected=$1.expected
    head -c 8192 /dev/urandom >"$save"
    poke "$save" 7113 17   # health, left
    poke "$save" 7114 34   # health, right
    poke "$save" 7106 51   # items left
    poke "$save" 7117 68   # armor hits left
    cp "$save" "$expected"
}

expect_saved() {
    local what=$1
    shift
    while (($# >= 2)); do
        poke "$expected" "$1" "$2"
        shift 2
    done
    check "$what" within_10s same_bytes "$save" "$expected"
}

check() {
    local what=$1
    shift
    "$@" || fail "$what"
    checks=$((checks + 1))
}

checks_passed() {
    echo "$checks checks passed"
}

fail() {
    local shot
    shot="$PWD/$(basename "$0" .sh)-failure.png"
    echo "FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null && import -window root "$shot" 2>/dev/null; then
        echo "screen at the failure: $shot" >&2
    fi
    exit 1
}
