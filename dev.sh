#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# The developer's entry point: installs what the build needs, configures,
# builds, and runs the demo or the tests, on Debian 12 (bookworm) or
# Debian 13 (trixie).
#
#   ./dev.sh [--qt6] COMMAND [ARGS]
#                            --qt6: the Qt 6 build of the library (Debian 13
#                            only), in $BUILD_DIR-qt6; without it, Qt 5
#
#   ./dev.sh demo [ARGS]     build and run the demo on this machine's accounts
#                            (without a display: save a PNG of each tab);
#                            ARGS go to it, e.g. --user NAME --group NAME;
#                            in the language of LANGUAGE or LANG, or of
#                            --lang LANGUAGE given first (e.g. --lang ru)
#   ./dev.sh test [ARGS]     build and run the whole test suite (ARGS go to ctest);
#                            fetches slapd and sssd into $BUILD_DIR/directory-root
#                            for the tests over a real directory, unpacked,
#                            never installed
#   ./dev.sh test --sanitize [ARGS]
#                            the same with AddressSanitizer and UndefinedBehavior-
#                            Sanitizer, in $BUILD_DIR-sanitize (a Debug build
#                            unless BUILD_TYPE is set)
#   ./dev.sh test --valgrind [ARGS]
#                            the same with every test program under Valgrind's
#                            memcheck, in $BUILD_DIR (installs valgrind)
#   ./dev.sh bench [ARGS]    build and run the benchmarks, print their table
#                            (ARGS go to Google Benchmark, e.g. --benchmark_filter=crop);
#                            fetches nscd into $BUILD_DIR/nscd for its rows, and
#                            slapd and sssd as ./dev.sh test does
#   ./dev.sh build           configure and build only
#   ./dev.sh abi-baseline    build, and write the ABI baseline of this release
#                            from it (autotests/crosscutting/abidiff/), at a
#                            release only (README.md, "The binary interface")
#   ./dev.sh fuzz [SECONDS]  build the fuzz targets with clang in BUILD_DIR-fuzz
#                            and run each for SECONDS (default 60)
#   ./dev.sh install PREFIX  build and install into PREFIX
#   ./dev.sh docs [--qch]    build the API reference with Doxygen, in
#                            $BUILD_DIR/docs/api/html; --qch also the QCH file
#                            for Qt Creator and KDevelop (-DBUILD_QCH=ON)
#   ./dev.sh deps            install the missing build packages only
#   ./dev.sh package         build the Debian packages of this tree (debian/) with
#                            dpkg-buildpackage into $BUILD_DIR-packages/, installing
#                            their build packages where missing, and check them with
#                            lintian; on Debian 12 without the Qt 6 ones (build
#                            profile noqt6)
#
# BUILD_DIR (default: build) and BUILD_TYPE (default: RelWithDebInfo) may be
# set in the environment.

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${BUILD_DIR:-$here/build}
qt_major=5
# Absolute, for the paths handed to programs: Qt skips a relative entry of
# XDG_DATA_DIRS, and the demo would not find the build's catalogues.
case $build_dir in
    /*) ;;
    *) build_dir=$PWD/$build_dir ;;
esac
build_type=${BUILD_TYPE:-RelWithDebInfo}
# Debug keeps the assertions, which a sanitized run should check as well.
sanitize_build_type=${BUILD_TYPE:-Debug}

# Packages for building, testing and running, by the names that Debian 12
# and Debian 13 share; those of the Qt version and of the release follow.
# libpam0g-dev builds the probe that runs the system's pam_limits.so in the
# tests; libaudit-dev, because pkg-config will not give libpam's flags
# without the audit.pc that pam.pc requires; doxygen, for the test that
# fails on a public symbol without a doc comment; abigail-tools compares the
# library's ABI with its baseline; nlohmann-json3-dev (headers only) writes
# the JSON of kelmo-limits. Qt's tag files (qtbase5-doc-dev,
# qt6-base-doc-dev) are for the API reference's test, which checks the
# noise they bring into the lists of inherited members.
packages=(
    abigail-tools
    binutils
    cmake
    doxygen
    extra-cmake-modules
    fonts-dejavu-core
    g++
    gettext
    kdesdk-scripts
    libcrypt-dev
    libaudit-dev
    libgcrypt20-dev
    libpam0g-dev
    libbenchmark-dev
    locales
    iproute2
    mount
    ninja-build
    nlohmann-json3-dev
    openssl
    pkgconf
    util-linux
)
qt5_packages=(
    libkf5i18n-dev
    qtbase5-dev
    qtbase5-doc-dev
)
qt6_packages=(
    libkf6i18n-dev
    qt6-base-dev
    qt6-base-doc-dev
)
# ./dev.sh docs: Qt's tag files, for links to Qt's classes; with --qch,
# qhelpgenerator (and for Qt 6 the CMake package that finds it).
qt5_docs_packages=(qtbase5-doc-dev)
qt6_docs_packages=(qt6-base-doc-dev)
qt5_qch_packages=(qhelpgenerator-qt5)
qt6_qch_packages=(qt6-documentation-tools qt6-tools-dev)

say() {
    printf '==> %s\n' "$*" >&2
}

# The Debian release of this machine, 12 or 13, from /etc/os-release; on
# any other system the commands would fail half-way, so it stops here.
debian_release() {
    local found= id version
    if [ -r /etc/os-release ]; then
        found=$(. /etc/os-release && printf '%s:%s' "${ID:-}" "${VERSION_ID:-}")
    fi
    id=${found%%:*}
    version=${found#*:}
    case $id:$version in
        debian:12 | debian:13) printf '%s\n' "$version" ;;
        *)
            say "this is ${id:-an unknown system}${version:+ $version}; ./dev.sh knows Debian 12 (bookworm) and Debian 13 (trixie) only"
            exit 2
            ;;
    esac
}

# Sets the packages, the clang of the fuzz build and the build directory
# for the release $1 and the Qt version of --qt6.
choose_platform() {
    local release=$1
    # clang with the libFuzzer and sanitizer runtimes of the same version.
    case $release in
        12) clang_version=14 ;;
        13) clang_version=19 ;;
    esac
    fuzz_packages=("clang-$clang_version" "libclang-rt-$clang_version-dev")
    if [ "$qt_major" = 6 ]; then
        if [ "$release" = 12 ]; then
            say "the Qt 6 build needs Qt 6 and KDE Frameworks 6, which Debian 12 does not have: use Debian 13, or leave out --qt6"
            exit 2
        fi
        packages+=("${qt6_packages[@]}")
        build_dir=$build_dir-qt6
    else
        packages+=("${qt5_packages[@]}")
    fi
}

# True if the locale $1 (e.g. ru_RU.UTF-8) is installed here.
locale_installed() {
    local wanted
    wanted=$(printf '%s' "$1" | tr '[:upper:]' '[:lower:]' | tr -d -- -)
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d -- - | grep -qxF -- "$wanted"
}

# gettext ignores LANGUAGE under the "C" locale (which glibc 2.39 and later,
# on Debian 13, take C.UTF-8 for as well), and a locale that is not
# installed falls back to "C". Then the build's own en_US.UTF-8 stands in,
# and the language of the locale asked for goes on in LANGUAGE. Sets
# message_environment to what the program's environment needs for it
# (env "${message_environment[@]}" PROGRAM), which the shell's own must not
# get: bash switches to LC_ALL's locale as soon as it is set, and fails
# with a warning, since it looks for it by the LOCPATH it started with.
use_message_language() {
    message_environment=()
    case $asked_locale in
        "" | C | POSIX | C.*) ;;
        *)
            locale_installed "$asked_locale" && return 0
            message_environment+=("LANGUAGE=${LANGUAGE:-${asked_locale%%[.@]*}}")
            ;;
    esac
    message_environment+=("LOCPATH=$build_dir/localedata" LC_ALL=en_US.UTF-8)
}

# Qt warns where there is none (a container, su, a console without a login
# session): one of the build's, of the mode Qt wants, for the Qt programs
# that dev.sh starts.
give_runtime_directory() {
    [ -z "${XDG_RUNTIME_DIR:-}" ] || return 0
    mkdir -p "$build_dir/runtime"
    chmod 0700 "$build_dir/runtime"
    export XDG_RUNTIME_DIR=$build_dir/runtime
}

# What a program would say over and over that is no fault: Qt's offscreen
# platform, each time a window's size limits change, having no window
# system to tell (the test demoscreenshots lets this line alone pass).
noise=(-e 'This plugin does not support propagateSizeHints()')

# Runs COMMAND... with the lines of its standard error that are one of the
# noise strings left out; its exit status is the command's.
without_noise() {
    { "$@" 2>&1 >&3 3>&- | { grep --line-buffered -vxF "${noise[@]}" || true; } >&2; } 3>&1
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        say "need root to run: $*"
        return 1
    fi
}

install_deps() {
    local missing=()
    local package
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        say "missing packages, and no apt-get to install them: ${missing[*]}"
        return 1
    fi
    say "installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure() {
    cmake -S "$here" -B "$build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE="$build_type" \
        -DBUILD_TESTING=ON \
        -DQT_MAJOR_VERSION="$qt_major" \
        "$@"
}

build() {
    install_deps
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        configure
    fi
    cmake --build "$build_dir"
}

# The build type of the build directory $1: the one it was configured with
# (which may be none), or the one that ./dev.sh will configure it with.
build_type_of() {
    if [ -f "$1/CMakeCache.txt" ]; then
        sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt"
    else
        printf '%s\n' "$build_type"
    fi
}

# ./dev.sh demo [--lang LANGUAGE] [ARGS]
demo() {
    local language=${LANGUAGE:-}
    if [ "${1:-}" = --lang ]; then
        language=${2:?usage: ./dev.sh demo --lang LANGUAGE [ARGS]}
        shift 2
    fi
    build
    [ -z "$language" ] || export LANGUAGE=$language
    # The catalogues of the build before the installed ones.
    export XDG_DATA_DIRS="$build_dir:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    use_message_language
    # With the build's own libgost.so.2, which no RUNPATH points to.
    export LD_LIBRARY_PATH="$build_dir/gost/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    give_runtime_directory
    # The library says it for every account it reads.
    if ! getent group kelmo-admin >/dev/null; then
        say "this machine has no group kelmo-admin (the administrators), which the library warns of for every account it reads: those warnings are left out here"
        noise+=(-e 'GroupInfo: unable to find group entry by name: kelmo-admin')
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        local shots=$build_dir/demo-screenshots
        say "no display: saving a picture of each tab of the demo, over this machine's accounts"
        without_noise env "${message_environment[@]}" QT_QPA_PLATFORM=offscreen \
            "$build_dir/bin/kelmo-users-demo" --screenshots "$shots" "$@"
        say "the pictures are in $shots"
    else
        say "the demo, over this machine's accounts and limits; it writes nothing"
        without_noise env "${message_environment[@]}" "$build_dir/bin/kelmo-users-demo" "$@"
    fi
}

# ./dev.sh test [--sanitize | --valgrind] [CTEST ARGS]
run_tests() {
    local memcheck=
    case ${1:-} in
        --sanitize)
            shift
            # A build directory of its own, configured again only when it
            # is not a sanitized one yet.
            build_dir=$build_dir-sanitize
            build_type=$sanitize_build_type
            if ! grep -qs '^KELMO_SANITIZE:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
                install_deps
                configure -DKELMO_SANITIZE=ON
            fi
            ;;
        --valgrind)
            shift
            # The plain build's own tests, each program under memcheck
            # (autotests/support/memcheck).
            packages+=(valgrind)
            memcheck=valgrind
            ;;
    esac
    build
    fetch_directory || exit 1
    cd "$build_dir"
    KELMO_MEMCHECK=$memcheck ctest --output-on-failure --parallel "$(nproc)" "$@"
}

# The directory of the tests and benchmarks over a real directory
# (autotests/support/ldapdirectory): slapd, its tools and sssd with its NSS
# module, unpacked into the build directory, never installed. Installing
# them would change this machine: libnss-sss adds "sss" to
# /etc/nsswitch.conf, slapd makes and starts a database, sssd starts a
# daemon. apt computes what they need beyond what is installed here, which
# is all that the tree has to hold: the namespace lays it over /usr, where
# the machine's own libraries stay visible beneath it.
readonly directory_packages=(slapd ldap-utils sssd-common sssd-ldap libnss-sss)

fetch_directory() {
    local root=$build_dir/directory-root
    local stamp=$root/.packages
    if [ -f "$stamp" ] && [ -x "$root/usr/sbin/slapd" ] && [ -x "$root/usr/sbin/sssd" ]; then
        return 0
    fi
    local download
    download=$(mktemp -d)
    mkdir -p "$download/partial"
    local -a apt_options=(-q -o "Dir::Cache::archives=$download" -o Debug::NoLocking=1)
    # apt's download user could not write into a directory of ours.
    [ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
    say "fetching ${directory_packages[*]} and what they need into $root (unpacked, not installed)"
    # The named packages themselves even where one is installed here, so
    # that the tree always has the programs; their dependencies only where
    # they are missing.
    fetch_directory_packages() {
        apt-get "${apt_options[@]}" install -y --download-only --no-install-recommends             "${directory_packages[@]}" >&2 &&
            (cd "$download" && apt-get "${apt_options[@]}" download "${directory_packages[@]}" >&2)
    }
    if ! fetch_directory_packages; then
        say "retrying after apt-get update"
        as_root apt-get update -q
        fetch_directory_packages || { rm -rf -- "$download"; say "could not fetch the directory's packages"; return 1; }
    fi
    rm -rf -- "$root"
    mkdir -p "$root"
    local package
    for package in "$download"/*.deb; do
        dpkg-deb -x "$package" "$root" || { rm -rf -- "$download"; return 1; }
        basename -- "$package" >> "$stamp.part"
    done
    rm -rf -- "$download"
    # Debian 12's packages still put libraries, libnss_sss.so.2 among them,
    # under /lib, which is a link to /usr/lib on the machines they run on.
    if [ -d "$root/lib" ] && [ ! -L "$root/lib" ]; then
        cp -a "$root/lib/." "$root/usr/lib/" && rm -rf -- "$root/lib" || return 1
    fi
    mv "$stamp.part" "$stamp"
}

# glibc's name service cache daemon for the benchmarks, which run their own
# in their namespace: the nscd binary of this machine's libc6, unpacked into
# the build directory. Never installed: the package's scripts would start
# the machine's own daemon, which every lookup on the host would then ask.
# Prints the binary's path, or nothing when it cannot be had.
fetch_nscd() {
    local root=$build_dir/nscd
    local binary=$root/usr/sbin/nscd
    if [ ! -x "$binary" ]; then
        local version download
        version=$(dpkg-query -W -f='${Version}' libc6)
        download=$(mktemp -d)
        # apt's download user could not write into a directory of ours.
        local -a apt_options=(-q)
        [ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
        say "fetching nscd $version (libc6's version) into $root"
        if ! (cd "$download" && apt-get "${apt_options[@]}" download "nscd=$version" >&2); then
            say "no nscd $version on the mirror; trying the newest"
            (cd "$download" && apt-get "${apt_options[@]}" download nscd >&2) || true
        fi
        local package
        for package in "$download"/nscd_*.deb; do
            [ -f "$package" ] && dpkg-deb -x "$package" "$root"
        done
        rm -rf -- "$download"
    fi
    if [ -x "$binary" ]; then
        printf '%s\n' "$binary"
    else
        say "no nscd: the benchmarks with nscd will say so"
    fi
}

# ./dev.sh bench [BENCHMARK ARGS]
bench() {
    # Timings of a build without optimisation mean nothing: what counts is
    # the build type of the build that runs, which is the environment's
    # only while the build directory is not configured yet.
    local type
    type=$(build_type_of "$build_dir")
    case $type in
        Release | RelWithDebInfo) ;;
        *)
            say "benchmarks need a Release or RelWithDebInfo build, not ${type:-one of no build type} ($build_dir): use another BUILD_DIR, or configure that one with -DCMAKE_BUILD_TYPE=RelWithDebInfo"
            exit 2
            ;;
    esac
    # Standard output is the table alone. nscd's libraries, beside libc6.
    packages+=(libaudit1 libcap2 libselinux1)
    build >&2
    local nscd
    nscd=$(fetch_nscd)
    fetch_directory >&2 || exit 1
    if [ ! -x "$build_dir/bin/kelmo-benchmarks" ]; then
        say "no kelmo-benchmarks in $build_dir: was Google Benchmark found?"
        exit 1
    fi
    say "benchmarks over generated accounts; this takes a few minutes"
    # Inside the harness's namespace, over generated fixture files; with the
    # build's own libgost.so.2 for the GOST hashes, a /run/nscd of the
    # namespace's own for the benchmarks' nscd, and a directory of 50,000
    # accounts and 5,000 groups beside it, which only the directory rows ask.
    give_runtime_directory
    without_noise env LD_LIBRARY_PATH="$build_dir/gost/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
        QT_QPA_PLATFORM=offscreen \
        KELMO_BENCH_NSCD="$nscd" \
        KELMO_DIRECTORY_TREE="$build_dir/directory-root" \
        KELMO_DIRECTORY_USERS=50000 KELMO_DIRECTORY_GROUPS=5000 \
        "$here/autotests/support/nsrun" --private-nscd --directory "$build_dir/bin/kelmo-benchmarks" "$@"
}

# ./dev.sh fuzz [SECONDS]
fuzz() {
    local seconds=${1:-60}
    local fuzz_dir=$build_dir-fuzz
    packages+=("${fuzz_packages[@]}")
    install_deps
    # A build of its own: the library there is instrumented for libFuzzer.
    # The compilers by CC and CXX: without the tests no C is built, and
    # CMake warns of a CMAKE_C_COMPILER that the project did not use.
    if [ ! -f "$fuzz_dir/CMakeCache.txt" ]; then
        CC="clang-$clang_version" CXX="clang++-$clang_version" cmake -S "$here" -B "$fuzz_dir" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DBUILD_TESTING=OFF \
            -DBUILD_EXAMPLES=OFF \
            -DQT_MAJOR_VERSION="$qt_major" \
            -DKELMO_BUILD_FUZZERS=ON
    fi
    cmake --build "$fuzz_dir"
    "$here/fuzz/run-fuzzers" "$fuzz_dir" "$seconds"
}

# ./dev.sh docs [--qch]
docs() {
    local qch=
    local docs_packages="qt${qt_major}_docs_packages[@]"
    local qch_packages="qt${qt_major}_qch_packages[@]"
    packages+=("${!docs_packages}")
    if [ "${1:-}" = --qch ]; then
        qch=ON
        packages+=("${!qch_packages}")
    fi
    install_deps
    # Again each time: a build directory configured before Doxygen or the
    # tag files were installed has no target docs, or no links to Qt.
    configure ${qch:+-DBUILD_QCH=ON}
    cmake --build "$build_dir" --target docs
    say "the API reference: $build_dir/docs/api/html/index.html"
    if [ -n "$qch" ]; then
        local package=KelmoUsersQt
        [ "$qt_major" = 5 ] || package=KelmoUsersQt$qt_major
        cmake --build "$build_dir" --target "${package}_QCH"
        say "the QCH file: $build_dir/docs/api/$package.qch, installed with the development files"
    fi
}

# ./dev.sh install PREFIX
install_into() {
    local prefix=${1:?usage: ./dev.sh install PREFIX}
    install_deps
    configure -DCMAKE_INSTALL_PREFIX="$prefix"
    cmake --build "$build_dir"
    cmake --install "$build_dir"
}

# ./dev.sh package
debian_packages() {
    if [ "$qt_major" = 6 ]; then
        say "the packages hold the Qt 5 and (on Debian 13) the Qt 6 library alike: leave out --qt6"
        exit 2
    fi
    local out=$build_dir-packages
    local profiles=()
    [ "$release" = 12 ] && profiles=(noqt6)
    packages=(dpkg-dev lintian)
    install_deps
    # A copy of the tree, for dpkg-buildpackage writes the packages beside
    # the tree it builds and leaves its build directories in it.
    say "copying the tree into $out/src"
    rm -rf "$out"
    mkdir -p "$out/src"
    if git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$here" ls-files -z --cached --others --exclude-standard |
            tar -C "$here" --null --files-from=- --ignore-failed-read -cf - | tar -C "$out/src" -xf -
    else
        tar -C "$here" --exclude='./build*' -cf - . | tar -C "$out/src" -xf -
    fi
    cd "$out/src"
    if ! dpkg-checkbuilddeps ${profiles:+-P "${profiles[*]}"} >/dev/null 2>&1; then
        say "installing the build packages of debian/control"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends \
            ${profiles:+--build-profiles="${profiles[*]}"} "$out/src"
    fi
    local jobs=()
    case " ${DEB_BUILD_OPTIONS:-} " in
        *" parallel="*) ;;
        *) jobs=(-jauto) ;;
    esac
    dpkg-buildpackage -us -uc -b "${jobs[@]}" ${profiles:+--build-profiles="${profiles[*]}"}
    cd "$out"
    rm -rf "$out/src"
    say "lintian on the packages"
    # Run as root, as dev.sh is to install packages, it would warn that it
    # should not be; it only reads our own packages.
    local lintian_options=(--fail-on 'error,warning')
    [ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
    lintian "${lintian_options[@]}" "$out"/*.changes
    say "the packages are in $out:"
    ls "$out"/*.deb >&2
}

# ./dev.sh abi-baseline
abi_baseline() {
    build
    cmake --build "$build_dir" --target abi-baseline
}

usage() {
    # The comment block at the top is the usage text.
    awk 'NR > 4 && /^#/ { sub(/^# ?/, ""); print; next } NR > 4 { exit }' "$0"
}

# The locale that the environment asks for, which the demo speaks. Where
# this machine does not have it, every program falls back to "C" anyway,
# and perl (apt's and dpkg's scripts, lintian) and Qt 6 warn of that each
# time one starts: they run under C.UTF-8, which every Debian system has,
# instead. locale(1) complains of each category it cannot set.
asked_locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}
if [ -n "$(locale 2>&1 >/dev/null)" ]; then
    export LC_ALL=C.UTF-8
fi

if [ "${1:-}" = --qt6 ]; then
    qt_major=6
    shift
fi
cmd=${1:-}
[ $# -gt 0 ] && shift
case $cmd in
    deps | build | demo | test | bench | fuzz | install | docs | package | abi-baseline)
        release=$(debian_release) || exit
        choose_platform "$release"
        ;;
esac

case "$cmd" in
    deps) install_deps ;;
    build) build ;;
    demo) demo "$@" ;;
    test) run_tests "$@" ;;
    bench) bench "$@" ;;
    fuzz) fuzz "$@" ;;
    install) install_into "$@" ;;
    docs) docs "$@" ;;
    package) debian_packages ;;
    abi-baseline) abi_baseline ;;
    *)
        usage
        [ -z "$cmd" ] || exit 2
        ;;
esac
