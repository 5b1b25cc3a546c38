# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# The job runner of .ci/run, sourced by it. A job is a shell function; a
# lane runs its jobs one after the other in the background, and the lanes
# run side by side, so that while one job waits (on debootstrap, apt, a
# test that sleeps, the last test of a CTest run) another's build has the
# cores. Each job's output goes to a log of its own, printed whole when the
# job ends, so that the output of jobs that run at once never interleaves.
# The first job to fail stops every lane.
#
# Needs $ci_state, a directory of the run's own.

ci_start=$(date +%s)
ci_logs=$ci_state/logs
mkdir -p "$ci_logs"
lane_pids=()
# Every lane ever started: a finished lane's group may still hold what a
# failed job left running in the background.
lane_groups=()

# Each lane in a process group of its own, so that stopping it stops every
# process it started (a build, a test, a command in a chroot).
set -m

# Minutes and seconds since the run began, or of $1 seconds.
minutes()
{
    local seconds=${1:-$(($(date +%s) - ci_start))}
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

# Says why CI stops, in one line, and stops the job (or the run).
fail()
{
    echo "CI: $*" >&2
    exit 1
}

# Prints stdin whole, with no other job's output in between.
print_whole()
{
    flock "$ci_state/print.lock" cat
}

# run_job NAME: the job NAME in a subshell of its own, its output into its
# log; prints the log when it ends and records how long it took, and the
# processor time of all it ran (what counts on a machine of few cores).
# The subshell is waited for rather than tested with ||, under which bash
# would not stop it at its first failing command.
run_job()
{
    local name=$1 start status=0 cpu
    start=$(date +%s)
    echo "CI: $name starts at $(minutes)" | print_whole
    (
        set +m
        trap 'times >"$ci_logs/$name.times"' EXIT
        "$name"
    ) >"$ci_logs/$name.log" 2>&1 </dev/null &
    wait $! || status=$?
    local seconds=$(($(date +%s) - start))
    # times: the user and system time of the job's shell, then of all it
    # waited for.
    cpu=$(awk '{
        for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
    } END { printf "%d", total }' "$ci_logs/$name.times" 2>/dev/null)
    printf '%s %s %s %s %s\n' "$name" $((start - ci_start)) "$seconds" "$status" "${cpu:-0}" >>"$ci_state/times"
    {
        printf '\n===== %s (%s) =====\n' "$name" "$(minutes "$seconds")"
        cat "$ci_logs/$name.log"
        if [ "$status" -eq 0 ]; then
            printf '===== %s passed in %s =====\n\n' "$name" "$(minutes "$seconds")"
        else
            printf '===== %s FAILED (status %s) after %s =====\n\n' "$name" "$status" "$(minutes "$seconds")"
        fi
    } | print_whole
    return "$status"
}

# lane JOB...: the jobs one after the other, in the background, up to the
# first that fails. run_job is called plainly, so that errexit holds in it
# and in every job.
lane()
{
    (
        set +m
        for job; do
            run_job "$job"
        done
    ) &
    lane_pids+=($!)
    lane_groups+=($!)
}

# Waits for every lane; when one fails, stops the others and fails.
wait_for_lanes()
{
    local pid status left other
    while [ ${#lane_pids[@]} -gt 0 ]; do
        status=0
        wait -n -p pid "${lane_pids[@]}" || status=$?
        left=()
        for other in "${lane_pids[@]}"; do
            [ "$other" = "$pid" ] || left+=("$other")
        done
        lane_pids=("${left[@]}")
        [ "$status" -eq 0 ] || fail "a job failed (see above); the other jobs were stopped"
    done
}

# Stops the lanes that still run, and whatever the finished ones left:
# the whole process group of each.
stop_lanes()
{
    local pid
    for pid in "${lane_groups[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    for pid in "${lane_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    lane_pids=()
}

# What each job cost, in the order they started, and the whole run's time
# last.
print_times()
{
    [ -f "$ci_state/times" ] || return 0
    echo "CI: job                        start      took  processor"
    sort -k2,2n "$ci_state/times" | while read -r name start seconds status cpu; do
        printf 'CI: %-24s %8s %9s %10s%s\n' "$name" "$(minutes "$start")" "$(minutes "$seconds")" \
            "$(minutes "$cpu")" "$([ "$status" -eq 0 ] || echo "  (failed)")"
    done
}
