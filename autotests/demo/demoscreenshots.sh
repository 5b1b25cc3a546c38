#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# demoscreenshots.sh DEMO DATA_DIR OUTPUT_DIR
#
# Run through nsrun: puts the accounts, groups and limits of DATA_DIR/limits,
# the drop-in of DATA_DIR/demo and a stock face in place of the system's,
# lets DEMO save a picture of each tab into OUTPUT_DIR, and fails unless it
# exits 0, writes one PNG per tab and prints nothing on stderr beyond what
# Qt's offscreen platform always says.

set -euo pipefail

demo=$1
data=$2
output=$3

# Only inside nsrun's namespace is each real path a read-only mount of the
# fixture's file: anywhere else the writes below could reach the host's.
fixture_in_place() {
    [ -n "${KELMO_FIXTURE_ROOT:-}" ] || return 1
    local pair real fixture
    for pair in "/etc/passwd etc/passwd" "/etc/group etc/group" \
        "/etc/security/limits.conf etc/security/limits.conf" \
        "/etc/security/limits.d etc/security/limits.d" "/usr/share/nuv/faces faces"; do
        read -r real fixture <<< "$pair"
        [ "$real" -ef "$KELMO_FIXTURE_ROOT/$fixture" ] && [ ! -w "$real" ] || return 1
    done
}
if ! fixture_in_place; then
    echo "SKIP: demoscreenshots.sh: run me through autotests/support/nsrun" >&2
    exit 77
fi

# In place, through the fixture root: the real paths are read-only mounts.
cat "$data/limits/passwd" > "$KELMO_FIXTURE_ROOT/etc/passwd"
cat "$data/limits/group" > "$KELMO_FIXTURE_ROOT/etc/group"
cat "$data/limits/limits.conf" > "$KELMO_FIXTURE_ROOT/etc/security/limits.conf"
cat "$data/demo/50-groups.conf" > "$KELMO_FIXTURE_ROOT/etc/security/limits.d/50-groups.conf"
cat "$data/icons/exif-rotate90.jpg" > "$KELMO_FIXTURE_ROOT/faces/face.jpg"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Qt warns when it has no runtime directory of its own.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

rm -rf "$output"
status=0
"$demo" --screenshots "$output" --user alice --group users > "$scratch/stdout" 2> "$scratch/stderr" || status=$?

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

[ "$status" -eq 0 ] || fail "the demo exited with status $status"

expected=(1-users.png 2-groups.png 3-limits.png 4-new-account.png 5-picture.png)
for name in "${expected[@]}"; do
    if [ ! -s "$output/$name" ]; then
        fail "no $output/$name"
    elif [ "$(head -c 8 "$output/$name" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        fail "$output/$name is no PNG file"
    fi
    grep -qxF "$output/$name" "$scratch/stdout" || fail "the demo did not say that it wrote $output/$name"
done
written=$(find "$output" -type f | wc -l)
[ "$written" -eq ${#expected[@]} ] || fail "$written files in $output, not ${#expected[@]}"

# The offscreen platform cannot pass a window's size limits on to a window
# system and says so whenever a layout sets them.
unexpected=$(grep -vxF 'This plugin does not support propagateSizeHints()' "$scratch/stderr" || true)
if [ -n "$unexpected" ]; then
    fail "unexpected messages on stderr:"
    printf '%s\n' "$unexpected" >&2
fi

[ "$failed" -eq 0 ] || exit 1
echo "PASS: ${#expected[@]} pictures in $output"
