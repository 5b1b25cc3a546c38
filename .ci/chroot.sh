# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# Fresh Debian systems for CI, sourced by .ci/run: each a minimal
# debootstrap of Debian 12 (bookworm) or 13 (trixie) from this machine's
# mirror, made for one run alone, mounted as a real machine's root would be,
# and taken down when its job ends, however it ends. Nothing of this
# machine's (packages, caches, build trees) is in there, so a build package
# that dev.sh forgets to install, or a test that leans on this machine,
# fails in there.
#
# A system is a directory; the functions that act on one take it as their
# first argument. Every system made is listed in $ci_state/systems, so
# that the run's cleanup takes down what a job left behind.

# The mirror this machine's apt installs Debian from, so that the new
# systems come from the same archive (and the same proxy or snapshot, if apt
# is set up for one): the first one of a suite without a dash, the release
# itself, not -updates or -security, which live elsewhere or hold only part
# of the archive. apt reads its own sources, whichever format they are in.
host_mirror()
{
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
        awk '$2 !~ /-/ { print $1; exit }' | grep .
}

# The base system of release $1, debootstrapped once a run into a tarball
# of $ci_state, from which each system of that release is unpacked: the
# systems of a run are the same as if each had been debootstrapped, at a
# fraction of the time. Made under a lock, so that jobs which want the same
# release at once make it once.
base_tarball()
{
    local release=$1 tarball=$ci_state/base-$1.tar
    (
        flock 9
        [ -s "$tarball" ] && exit 0
        local mirror dir
        mirror=$(host_mirror) || fail "found no Debian mirror in this machine's apt sources"
        dir=$(mktemp -d "$ci_state/debootstrap-$release.XXXXXXXX") || fail "no directory for debootstrap"
        echo "CI: debootstrapping $release from $mirror"
        if ! debootstrap --variant=minbase "$release" "$dir" "$mirror" >"$dir.log" 2>&1; then
            tail -n 20 "$dir.log" "$dir/debootstrap/debootstrap.log" >&2 2>/dev/null || true
            fail "debootstrap of $release from $mirror failed (network, or mirror)"
        fi
        tar -C "$dir" --numeric-owner --xattrs --xattrs-include='*' -cf "$tarball.part" . && mv "$tarball.part" "$tarball" ||
            fail "could not pack the $release system"
        rm -rf --one-file-system "$dir" "$dir.log"
    ) 9>"$ci_state/base-$release.lock"
}

# Makes a fresh system of release $1 in a new directory under /var/tmp (the
# disk of the build trees, with room; /tmp may be a small tmpfs), mounts
# it, and prints its path.
new_system()
{
    local release=$1 dir
    base_tarball "$release" >&2
    dir=$(mktemp -d "/var/tmp/kelmo-ci-$release.XXXXXXXX") || fail "could not make a directory for the $release system"
    echo "$dir" >>"$ci_state/systems"
    tar -C "$dir" --numeric-owner --xattrs --xattrs-include='*' -xf "$ci_state/base-$release.tar" || fail "could not unpack the $release system"
    # apt in there resolves the mirror's name as this machine does.
    cp -L --remove-destination /etc/resolv.conf "$dir/etc/resolv.conf" ||
        fail "could not copy /etc/resolv.conf into $dir"
    # No package may start a daemon in there: it would outlive the run and
    # hold the mounts.
    printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d" &&
        chmod +x "$dir/usr/sbin/policy-rc.d" || fail "could not write policy-rc.d in $dir"
    mount_system "$dir"
    printf '%s\n' "$dir"
}

# Mounts onto $2 inside the system $1 with mount's arguments $3....
system_mount()
{
    local target=$1${2%/}
    shift 2
    mount "$@" "$target" || fail "could not mount $* on $target"
}

# Its root a mount point of its own, as on a real machine: the test harness
# makes its namespace private from "/" down, which needs a mount there. And
# the kernel's file systems that the tests and apt use.
mount_system()
{
    local dir=$1
    system_mount "$dir" / --bind "$dir"
    # Nothing mounted in there shows up anywhere else.
    mount --make-private "$dir" || fail "could not make $dir private"
    system_mount "$dir" /proc -t proc proc
    system_mount "$dir" /sys -t sysfs sysfs
    system_mount "$dir" /dev --bind /dev
    system_mount "$dir" /dev/pts --bind /dev/pts
    # Not this machine's shared memory, which the bind of /dev leaves out.
    system_mount "$dir" /dev/shm -t tmpfs tmpfs
}

# What is mounted on $1 or below it, innermost last. Read from the kernel's
# table rather than kept as they are made: a killed job leaves its mounts
# behind.
system_mounts()
{
    findmnt -rn -o TARGET | awk -v dir="$1" '$0 == dir || index($0, dir "/") == 1'
}

# The PIDs of the processes whose root is $1 ("/" for this machine's own),
# one a line.
system_processes()
{
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$1" ] && echo "${proc#/proc/}"
    done
    return 0
}

# Ends what still runs inside the system $1 (a daemon some package started,
# a test left behind): such a process keeps its mounts alive. Only
# processes whose root is that directory, which CI alone started.
end_system_processes()
{
    local signal pids
    for signal in TERM KILL; do
        mapfile -t pids < <(system_processes "$1")
        [ ${#pids[@]} -gt 0 ] || return 0
        kill "-$signal" "${pids[@]}" 2>/dev/null || true
        sleep 1
    done
}

# Takes the system $1 down: its mounts last made first off, lazily where
# one is busy, then the directory; but never deletes while anything is still
# mounted there, where rm would reach into /proc, /dev or this machine's
# own root.
remove_system()
{
    local dir=$1 target
    [ -d "$dir" ] || return 0
    end_system_processes "$dir"
    system_mounts "$dir" | tac | while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target" || true
    done
    if [ -n "$(system_mounts "$dir")" ]; then
        echo "CI: still mounted in $dir, not deleting it:" $(system_mounts "$dir") >&2
        return 1
    fi
    rm -rf --one-file-system "$dir"
}

# Takes down every system of the run that is still there.
remove_all_systems()
{
    local dir status=0
    [ -f "$ci_state/systems" ] || return 0
    while read -r dir; do
        remove_system "$dir" || status=1
    done <"$ci_state/systems"
    return "$status"
}

# The commit CI runs on, cloned into $2 of the system $1 by this machine's
# git (the system needs none): a clone, not a copy of this tree, so that
# nothing untracked or built here goes in.
clone_into_system()
{
    local dir=$1 path=$2 head
    head=$(git rev-parse HEAD) || fail "could not read the HEAD of $PWD"
    git clone --quiet --no-hardlinks --no-checkout "$PWD" "$dir$path" &&
        git -C "$dir$path" checkout --quiet --detach "$head" ||
        fail "could not clone $PWD into $dir$path"
}

# in_system DIR PATH COMMAND...: runs COMMAND in the directory PATH of the
# system DIR, as root, with a clean environment: nothing of this machine's
# (its locale, which is not installed there; its PATH) leaks in but the
# builds' width that the run sets.
in_system()
{
    local dir=$1 path=$2
    shift 2
    chroot "$dir" /usr/bin/env -i \
        HOME=/root \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 \
        TERM="${TERM:-dumb}" \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL"} \
        ${DEB_BUILD_OPTIONS:+DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS"} \
        /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$path" "$@"
}
