#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# checkcatalogue.sh translation PO POT
#   PO is complete against the template POT: every message translated, none
#   fuzzy, and each translation has the placeholders (%1, %2, ...) of its
#   source text and a valid header.
#
# checkcatalogue.sh template MESSAGES_SH POT
#   POT holds exactly the texts that MESSAGES_SH extracts from the sources
#   today (texts and contexts; their places in the sources may have moved).

set -euo pipefail

mode=$1
shift

case $mode in
    translation)
        po=$1
        pot=$2
        status=0
        msgfmt --check --output-file=/dev/null "$po" || status=1
        # Without --use-untranslated and --use-fuzzy, msgcmp counts an
        # untranslated or fuzzy message as missing.
        msgcmp "$po" "$pot" || status=1
        if [ $status -ne 0 ]; then
            echo "FAIL: $po is not a complete translation of $pot" >&2
            echo "      (msgmerge --update $po $pot, then translate what is untranslated or fuzzy)" >&2
            exit 1
        fi
        echo "$po: every message of $pot is translated"
        ;;
    template)
        messages_sh=$1
        pot=$2
        scratch=$(mktemp -d)
        trap 'rm -rf "$scratch"' EXIT
        podir=$scratch bash "$messages_sh"
        current=$scratch/kelmo_kcm_users.pot
        status=0
        msgcmp --use-untranslated "$pot" "$current" || status=1
        msgcmp --use-untranslated "$current" "$pot" || status=1
        if [ $status -ne 0 ]; then
            echo "FAIL: $pot is not what $messages_sh extracts from the sources today" >&2
            echo "      (run bash $messages_sh, then msgmerge --update each po/*/kelmo_kcm_users.po)" >&2
            exit 1
        fi
        echo "$pot: matches the texts of the sources"
        ;;
    *)
        echo "usage: checkcatalogue.sh translation PO POT | template MESSAGES_SH POT" >&2
        exit 2
        ;;
esac
