#!/bin/sh
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# directorycheck.sh NSRUN
#
# nsrun --directory: the command meets slapd and sssd in namespaces of its
# own (only a loopback link; a /run of its own for sssd's PID file, so that
# the host's /run stays as it was), its exit status is passed on, and after
# it no daemon of the unpacked tree is left. A directory that cannot start
# fails the run (125), it is not skipped (77).

set -u
nsrun=$1
[ -n "${KELMO_DIRECTORY_TREE:-}" ] || { echo 'FAIL: KELMO_DIRECTORY_TREE is not set' >&2; exit 1; }

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# The processes whose command line names the run's state directory $1
# (other tests may run directories of their own meanwhile). It only reads
# the process list.
daemons_of_run() {
    for proc in /proc/[0-9]*; do
        tr '\0' ' ' < "$proc/cmdline" 2>/dev/null | grep -F -e "$1" && echo
    done
}

scratch=$(mktemp -d) || fail "no scratch directory"
trap 'rm -rf -- "$scratch"' EXIT

sssd_pid() {
    cat /run/sssd.pid 2>/dev/null || echo none
}
pid_before=$(sssd_pid)

status=0
"$nsrun" --directory sh -c '
    set -e
    grep -qx "passwd:         files sss" /etc/nsswitch.conf || { echo "nsswitch.conf does not ask sss" >&2; exit 1; }
    [ "$(getent passwd duser1)" = "duser1:*:100001:200000:Directory User 1:/home/duser1:/bin/sh" ] || { echo "duser1 does not resolve" >&2; exit 1; }
    [ "$(ip -o link show | wc -l)" -eq 1 ] || { echo "more links than the loopback one" >&2; ip -o link show >&2; exit 1; }
    [ -s /run/sssd.pid ] || { echo "sssd wrote no /run/sssd.pid" >&2; exit 1; }
    printf "%s\n" "$KELMO_DIRECTORY_STATE" > "$1/state"
    exit 3
' sh "$scratch" || status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 3 ] || fail "nsrun --directory: exit status $status, not the command's 3"
[ "$(sssd_pid)" = "$pid_before" ] || fail "the host's /run/sssd.pid changed: was $pid_before, is $(sssd_pid)"
state=$(cat "$scratch/state") && [ -n "$state" ] || fail "the command did not say where the directory's state was"
left=$(daemons_of_run "$state")
[ -z "$left" ] || fail "daemons left after the run: $left"

status=0
KELMO_DIRECTORY_TREE=/nonexistent "$nsrun" --directory true 2>/dev/null || status=$?
[ "$status" -eq 125 ] || fail "nsrun --directory without the packages: exit status $status, not 125"
echo "nsrun --directory: checked"
