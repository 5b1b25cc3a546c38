#!/bin/sh
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# privatenscdcheck.sh NSRUN
#
# nsrun --private-nscd gives the command an empty, writable /run/nscd of its
# own, whether the host has that directory or not, and leaves the host's
# /run as it was: run as root, nsrun has no user namespace between it and
# the host, and a directory made in the wrong place would stay there.
# Without the option, the command finds no /run/nscd with anything in it.

set -u
nsrun=$1

host_view() {
    if [ -d /run/nscd ]; then
        printf 'directory:'
        ls -A /run/nscd
    else
        printf 'none\n'
    fi
}

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

before=$(host_view)

status=0
"$nsrun" --private-nscd sh -c '
    [ -d /run/nscd ] || { echo "no /run/nscd" >&2; exit 1; }
    [ -z "$(ls -A /run/nscd)" ] || { echo "/run/nscd is not empty" >&2; exit 1; }
    : > /run/nscd/probe || { echo "/run/nscd is not writable" >&2; exit 1; }
' || status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "nsrun --private-nscd: exit status $status"
[ "$(host_view)" = "$before" ] || fail "the host's /run/nscd changed: was \"$before\", is \"$(host_view)\""

status=0
"$nsrun" sh -c '[ ! -d /run/nscd ] || [ -z "$(ls -A /run/nscd)" ] || { echo "/run/nscd shows the host'"'"'s daemon" >&2; exit 1; }' || status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "nsrun without --private-nscd: exit status $status"
[ "$(host_view)" = "$before" ] || fail "the host's /run/nscd changed without --private-nscd"
exit 0
