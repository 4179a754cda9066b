# Minimal Debian systems to start a program in, as a desktop without Qt has
# them. Source tests/lib/common.sh first. Needs root (debootstrap, chroot,
# mount namespaces).
#
#   debian_root SUITE         prints the path of a root of Debian SUITE
#                             (bookworm, trixie), made the first time with
#                             debootstrap --variant=minbase from Debian's
#                             mirror, with nothing but the desktop libraries
#                             below, and kept for later runs in
#                             $KESTRANE_ROOT_CACHE (default
#                             ${XDG_CACHE_HOME:-~/.cache}/kestrane4-editor/roots);
#                             a new list of packages makes a new root
#   in_root ROOT SHARED CMD...
#                             CMD inside ROOT, in a mount namespace of its
#                             own: the root read-only, /proc, the host's
#                             /dev, an empty /tmp, and the folder SHARED at
#                             /shared, the one place to write to. Ended with
#                             CMD when unshare, its parent, is ended (see
#                             stop_process_tree). The host's X server is
#                             reached through its abstract socket, which the
#                             namespace keeps; a Wayland socket must lie in
#                             SHARED. Run in a chroot too, where "/" is no
#                             mount point.
#
# The mirror is $KESTRANE_DEBIAN_MIRROR (default http://deb.debian.org/debian).

# What a desktop has, and no Qt: X11 and the xcb libraries the X server's
# extensions come with, xkbcommon, the Wayland client libraries,
# fontconfig, freetype, harfbuzz and a font, GL and EGL, D-Bus and GLib.
# xcb-util's helpers (icccm, image, keysyms, render-util) are left out on
# purpose: the download brings its own.
_root_packages() {
    local glib=libglib2.0-0
    [[ $1 == bookworm ]] || glib=libglib2.0-0t64
    echo libx11-6 libx11-xcb1 libxcb1 libxcb-randr0 libxcb-render0 libxcb-shape0 \
        libxcb-shm0 libxcb-sync1 libxcb-xfixes0 libxcb-xkb1 libsm6 libice6 \
        libxkbcommon0 libxkbcommon-x11-0 \
        libwayland-client0 libwayland-cursor0 libwayland-egl1 \
        libfontconfig1 libfreetype6 libharfbuzz0b fonts-dejavu-core \
        libgl1 libegl1 libopengl0 libdbus-1-3 "$glib"
}

debian_root() {
    local suite=$1 cache packages tag root partial log
    cache=${KESTRANE_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrane4-editor/roots}
    packages=$(_root_packages "$suite")
    tag=$(echo "$packages" | sha256sum | cut -c1-12)
    root=$cache/$suite-$tag
    mkdir -p "$cache"
    # One maker at a time: a second test run waits for the first's root.
    (
        flock 9
        [[ -f $root/.complete ]] && exit 0
        partial=$root.partial
        log=$cache/$suite-$tag.log
        rm -rf "$partial"
        echo "making a minimal Debian $suite in $root (once; later runs reuse it)" >&2
        if ! debootstrap --variant=minbase --include="${packages// /,}" "$suite" "$partial" \
            "${KESTRANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}" >"$log" 2>&1; then
            tail -n 20 "$log" >&2
            rm -rf "$partial"
            exit 1
        fi
        # The package cache is of no further use.
        rm -rf "$partial"/var/cache/apt/archives/*.deb
        mkdir -p "$partial/shared"
        echo "$packages" >"$partial/.complete"
        mv "$partial" "$root"
    ) 9>"$cache/.lock" || return 1
    echo "$root"
}

# unshare makes every mount of the new namespace private, so that nothing
# mounted in it reaches the system outside; it starts at "/", which must be
# a mount point. In a system entered with chroot (say one made with
# debootstrap) it is none, and unshare fails. There the root is made a
# private mount of its own instead (once; it stays so), and the namespace
# keeps the propagation it inherits: all that in_root mounts lies inside
# the root, where nothing propagates.
_private_root() {
    local root=$1
    # --make-private fails on a folder that is no mount point.
    mount --make-private "$root" 2>/dev/null && return 0
    mount --bind "$root" "$root" && mount --make-private "$root"
}

in_root() {
    local root=$1 shared=$2 propagation=()
    shift 2
    if ! unshare --mount true 2>/dev/null; then
        _private_root "$root" || { echo "cannot make $root a private mount" >&2; return 1; }
        propagation=(--propagation unchanged)
    fi
    unshare --mount "${propagation[@]}" --fork --kill-child -- /bin/sh -euc '
        root=$1 shared=$2
        shift 2
        mount --bind "$root" "$root"
        mount -o remount,bind,ro "$root"
        mount --rbind /dev "$root/dev"
        mount -t proc proc "$root/proc"
        mount -t tmpfs tmpfs "$root/tmp"
        mount --bind "$shared" "$root/shared"
        exec chroot "$root" "$@"' in_root "$root" "$shared" "$@"
}
