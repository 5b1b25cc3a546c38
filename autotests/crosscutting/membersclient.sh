#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# membersclient.sh NSRUN CLIENT
#
# Runs the example kelmo-group-members, built against the installed
# library, inside the test fixture over accounts, a group and limits of its
# own: it ticks bob among the members of staff and opens the dialog on his
# row, both through the dialog's own calls, accepts it and prints the
# members and bob's limits. The fixture has no group kelmo-admin, whose
# warnings the client drops.

set -euo pipefail

nsrun=$1
client=$2

exec "$nsrun" sh -c '
    printf "%s\n" "root:x:0:0:root:/root:/bin/sh" "alice:x:1000:1000::/home/alice:/bin/sh" "bob:x:1001:1001::/home/bob:/bin/sh" \
        >"$KELMO_FIXTURE_ROOT/etc/passwd"
    printf "%s\n" "root:x:0:" "alice:x:1000:" "bob:x:1001:" "staff:x:2000:alice" >"$KELMO_FIXTURE_ROOT/etc/group"
    printf "%s\n" "bob soft nofile 1024" "bob hard nofile 4096" "bob - fsize 1024" "bob - cpu 10" \
        >"$KELMO_FIXTURE_ROOT/etc/security/limits.conf"
    exec "$@"' sh "$client" staff --tick bob --current bob --accept
