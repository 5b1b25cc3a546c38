#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# pkgconfigclient.sh PREFIX LIBDIR PACKAGE SOURCE OUTPUT NSRUN
#
# Builds SOURCE the way a tool without CMake does, with nothing but the
# flags that the installed PACKAGE.pc (kelmo-users-qt or kelmo-users-qt6)
# gives (and CXXFLAGS, as a tool's build takes them), then runs it inside
# the test fixture.

set -euo pipefail

prefix=$1
libdir=$2
package=$3
source=$4
output=$5
nsrun=$6

# The library was installed into a scratch prefix, not the one the build was
# configured for, so the .pc file names the wrong prefix. Give pkg-config a
# copy that names the scratch prefix; everything else is as installed.
pcdir="$(dirname "$output")/pkgconfig"
mkdir -p "$pcdir"
sed "s|^prefix=.*|prefix=$prefix|" "$prefix/$libdir/pkgconfig/$package.pc" > "$pcdir/$package.pc"
export PKG_CONFIG_PATH="$pcdir"
read -r -a flags <<< "$(pkg-config --cflags --libs "$package")"
read -r -a cxxflags <<< "${CXXFLAGS:-}"

"${CXX:-c++}" "${cxxflags[@]}" -std=c++17 -fPIC "$source" "${flags[@]}" -Wl,-rpath,"$prefix/$libdir" -o "$output"
exec "$nsrun" "$output"
