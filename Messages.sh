#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# Extracts the texts of the catalogue "kelmo_kcm_users" into
# $podir/kelmo_kcm_users.pot: those of the Designer forms through
# $EXTRACTRC, then those of the C++ sources through $XGETTEXT.
#
# KDE's translation tooling sets EXTRACTRC, XGETTEXT and podir and runs this
# script from the directory it is in. Run by hand (bash Messages.sh), it
# falls back to extractrc (Debian package kdesdk-scripts), xgettext and the
# po/ directory beside it, so that po/kelmo_kcm_users.pot can be regenerated
# here; po/ru/kelmo_kcm_users.po is then brought up to date with
#   msgmerge --update po/ru/kelmo_kcm_users.po po/kelmo_kcm_users.pot

set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

EXTRACTRC=${EXTRACTRC:-extractrc}
XGETTEXT=${XGETTEXT:-xgettext --from-code=UTF-8 -C --kde --package-name=kelmo_kcm_users}
podir=${podir:-$PWD/po}

for tool in "${EXTRACTRC%% *}" "${XGETTEXT%% *}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "Messages.sh: no $tool (extractrc is in the Debian package kdesdk-scripts, xgettext in gettext)" >&2
        exit 1
    fi
done

# The library, the command kelmo-limits and the demo tool share the
# catalogue; the demo is optional.
directories=(src tools)
[ -d examples/demo ] && directories+=(examples/demo)

# Exactly the translation calls of the sources. None names the catalogue:
# the build sets TRANSLATION_DOMAIN, which sends them all to it. extractrc
# writes the forms' texts as i18n() and i18nc().
calls=(ki18n:1 i18n:1 i18nc:1c,2)
keywords=("${calls[@]/#/--keyword=}")

mapfile -t forms < <(find "${directories[@]}" -name '*.ui' | LC_ALL=C sort)
mapfile -t sources < <(find "${directories[@]}" \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)

# A call of another kind (i18np, xi18nc, ...) would leave its text out of the
# template without a word: it needs its keyword above first.
known=$(printf '%s\n' "${calls[@]%%:*}")
unknown=$(grep -ohE '\b(k?x?i18n[a-z]*|tr2i18n[a-z]*)[[:space:]]*\(' "${sources[@]}" |
    sed -E 's/[[:space:]]*\($//' | LC_ALL=C sort -u | grep -vxF "$known" || true)
if [ -n "$unknown" ]; then
    echo "Messages.sh: no xgettext keyword for the calls of:" $unknown >&2
    exit 1
fi

# rc.cpp, as KDE's own extraction names it, holds the forms' texts; it is
# kept in a scratch directory, so that the source tree is only read. Its
# texts come first in the template.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: > "$scratch/rc.cpp"
if [ ${#forms[@]} -gt 0 ]; then
    # shellcheck disable=SC2086 # EXTRACTRC may carry options of its own
    $EXTRACTRC "${forms[@]}" >> "$scratch/rc.cpp"
fi

mkdir -p "$podir"
# shellcheck disable=SC2086 # so may XGETTEXT
$XGETTEXT "${keywords[@]}" --add-comments=i18n: --directory="$scratch" --directory=. \
    rc.cpp "${sources[@]}" -o "$scratch/kelmo_kcm_users.pot"

# xgettext's title comment gives way to the project's own.
{
    printf '%s\n' \
        "# Template of the catalogue kelmo_kcm_users, written by Messages.sh." \
        "# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers" \
        "# SPDX-License-Identifier: LGPL-2.1-or-later" \
        "#"
    sed -n '/^#, fuzzy$/,$p' "$scratch/kelmo_kcm_users.pot"
} > "$podir/kelmo_kcm_users.pot"
