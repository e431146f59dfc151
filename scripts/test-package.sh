#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package (scripts/package.sh) and proves it as a user would meet it:
# - its desktop entry, metainfo and MIME type are valid, and its control fields name the
#   libraries, translations, font and plugins Zelmar needs;
# - the build tree's program shows its window with its icon under a real X server and a window
#   manager, loads Qt's Russian translations and ends cleanly on a close request;
# - as root: the package goes into a freshly made Debian 12 root, where apt has to find every
#   dependency; the installed program does the same there; opening prog.asm through the desktop
#   (xdg-open) starts Zelmar on it; and purging the package leaves none of its files behind.
# Not as root, the last part cannot run (debootstrap and chroot need root) and is skipped with a
# message.
set -euo pipefail
started=$SECONDS
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
APP_ID="org.example.zelmar"
PACKAGES+=(dpkg-dev file desktop-file-utils appstream x11-utils strace lintian)
[ "$(id -u)" -eq 0 ] && PACKAGES+=(debootstrap)
install_missing

fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

# No program started here may reach a session bus: one that finds none starts its own
# (dbus-launch, where dbus-x11 is installed), a daemon that outlives the program and that
# strace -f would wait for. An address of no known kind makes every connection fail at once.
NO_BUS="DBUS_SESSION_BUS_ADDRESS=disabled:"
export "${NO_BUS?}"
# The longest a traced Zelmar may take from its start to its end.
ZELMAR_RUN_LIMIT=120

work="$(mktemp -d)"
chroot_dir=""
# Processes of this script still running: the X server, the window manager, a Zelmar under test.
pids=()
cleanup() {
    set +e
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${zelmar_pid:-}" ] && kill "$zelmar_pid" 2>/dev/null
    # strace's child is the traced program, which ending strace alone would leave running.
    [ -n "${tracer_pid:-}" ] && { pkill -P "$tracer_pid"; kill "$tracer_pid"; } 2>/dev/null
    if [ -n "$chroot_dir" ]; then
        mountpoint -q "$chroot_dir/proc" && umount "$chroot_dir/proc"
        # A mount left inside would be emptied too: stay on the chroot's own file system.
        rm -rf --one-file-system "$chroot_dir"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

bash "$ROOT/scripts/package.sh" | tee "$work/package.log"
deb="$(tail -n 1 "$work/package.log")"
[ -f "$deb" ] || fail "no package was built"
BUILD_DIR="$(dirname "$deb")"
ok "built $(basename "$deb")"

# Debian's own checks of a package: no error, no warning.
findings="$(lintian --no-tag-display-limit "$deb" 2>/dev/null | grep -E '^[EW]: ' || true)"
[ -z "$findings" ] || fail "lintian: $findings"
ok "lintian finds no error or warning"

# --- The package's files and fields --------------------------------------------------------
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/?|usr/(bin|share)/.*)?$' || true)"
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"
for f in usr/bin/zelmar "usr/share/applications/$APP_ID.desktop" \
    "usr/share/metainfo/$APP_ID.metainfo.xml" "usr/share/mime/packages/$APP_ID.xml" \
    "usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" usr/share/doc/zelmar/copyright \
    usr/share/doc/zelmar/changelog.gz usr/share/man/man1/zelmar.1.gz \
    usr/share/man/ru/man1/zelmar.1.gz; do
    [ -f "$tree/$f" ] || fail "the package has no /$f"
done
for size in 16 22 24 32 48 64 128 256; do
    png="$tree/usr/share/icons/hicolor/${size}x$size/apps/$APP_ID.png"
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "no $size-pixel icon"
done
desktop-file-validate "$tree/usr/share/applications/$APP_ID.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$APP_ID.metainfo.xml" >/dev/null \
    || fail "metainfo: $(appstreamcli validate --no-net "$tree/usr/share/metainfo/$APP_ID.metainfo.xml")"
appstreamcli validate-tree --no-net "$tree" >/dev/null || fail "metainfo and desktop entry"
mkdir -p "$work/mime/packages"
cp "$tree/usr/share/mime/packages/$APP_ID.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME package"
[ -f "$work/mime/text/x-asm.xml" ] || fail "the MIME package defines no text/x-asm"
grep -qx 'text/x-asm text/plain' "$work/mime/subclasses" || fail "text/x-asm is no text/plain"
for glob in '*.asm' '*.inc'; do
    grep -qxF "50:text/x-asm:$glob" "$work/mime/globs2" || fail "no glob $glob"
done
ok "desktop entry, metainfo and MIME type are valid"

field() { dpkg-deb -f "$deb" "$1"; }
depends="$(field Depends)"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 \
    qt6-translations-l10n fonts-dejavu-core; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
[ "$(field Recommends)" = dosbox ] || fail "Recommends: $(field Recommends)"
[ "$(field Section)" = devel ] || fail "Section: $(field Section)"
release="$(grep -o '<release version="[^"]*"' "$tree/usr/share/metainfo/$APP_ID.metainfo.xml" \
    | head -n 1 | cut -d'"' -f2)"
[ "$release" = "$(field Version)" ] \
    || fail "the metainfo's newest release is $release, the package is $(field Version)"
ok "Depends: $depends; Recommends: dosbox"

# --- A real window ---------------------------------------------------------------------------
# One X server and window manager for every run below. A program in the chroot reaches the
# server through its abstract socket, which a chroot does not hide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# Whether a process runs (one that has ended but is not yet reaped counts as ended).
alive() {
    local state
    state="$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

zelmar_window() { wmctrl -l 2>/dev/null | awk '$NF == "Zelmar" { print $1; exit }'; }

# Waits for Zelmar's window, checks that it carries the icon at its smallest and largest size,
# asks it to close and waits until the program whose id the window names has ended.
check_window() {
    local what="$1" wid="" icons pid class wmclass
    for _ in $(seq 200); do wid="$(zelmar_window)"; [ -n "$wid" ] && break; sleep 0.05; done
    [ -n "$wid" ] || fail "$what: no Zelmar window"
    icons="$(xprop -id "$wid" _NET_WM_ICON | grep -F 'Icon (' || true)"
    [[ "$icons" == *"Icon (16 x 16)"* && "$icons" == *"Icon (128 x 128)"* ]] \
        || fail "$what: the window carries no Zelmar icon: ${icons:-none}"
    # The desktop entry's StartupWMClass names the window's class, so that a dock groups the
    # window under the entry.
    class="$(xprop -id "$wid" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')"
    wmclass="$(sed -n 's/^StartupWMClass=//p' "$tree/usr/share/applications/$APP_ID.desktop")"
    [ -n "$wmclass" ] && [ "$class" = "$wmclass" ] \
        || fail "$what: the window's class \"$class\" is not the entry's \"$wmclass\""
    pid="$(xprop -id "$wid" _NET_WM_PID | awk '{ print $3 }')"
    zelmar_pid="$pid"
    window_cwd="$(readlink "/proc/$pid/cwd")"
    wmctrl -i -c "$wid"
    for _ in $(seq 200); do alive "$pid" || break; sleep 0.05; done
    ! alive "$pid" || fail "$what: the close request was ignored"
    zelmar_pid=""
}

# Runs Zelmar (the command given) with prog.asm, traced for the files it opens; checks its
# window, its clean end, its settings file and that it read Qt's Russian translations.
run_zelmar() {
    local what="$1" home="$2"
    shift 2
    rm -f "$home/zelmar.ini" "$work/trace"
    timeout "$ZELMAR_RUN_LIMIT" strace -f -qq -e trace=openat -o "$work/trace" "$@" \
        >"$work/zelmar.log" 2>&1 &
    tracer_pid=$!
    check_window "$what"
    local rc=0
    wait "$tracer_pid" || rc=$?
    [ $rc -ne 124 ] || fail "$what: zelmar, or a process it left behind, still ran after" \
        "$ZELMAR_RUN_LIMIT s: $(cat "$work/zelmar.log")"
    [ $rc -eq 0 ] || fail "$what: zelmar exited $rc: $(cat "$work/zelmar.log")"
    tracer_pid=""
    [ "$window_cwd" = "$home/work" ] || fail "$what: not working in the file's folder: $window_cwd"
    grep -q '^\[Main\]' "$home/zelmar.ini" 2>/dev/null || fail "$what: no settings file written"
    grep -E 'qtbase_ru\.qm", O_RDONLY' "$work/trace" | grep -qv ENOENT \
        || fail "$what: Qt's Russian translations were not read"
}

# The folder the program starts in, with its file in work/ below it.
prepare_home() {
    mkdir -p "$1/work" "$1/runtime"
    chmod 700 "$1/runtime"
    printf 'start:\r\n  mov ax, 4C00h\r\n  int 21h\r\n' >"$1/work/prog.asm"
}

home="$work/home"
prepare_home "$home"
run_zelmar "build tree" "$home" env -C "$home" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb "$BUILD_DIR/src/zelmar" work/prog.asm
ok "the build tree's program showed its window with its icon, read Qt's Russian translations and closed"

if [ "$(id -u)" -ne 0 ]; then
    echo "Not root: skipped installing the package into a clean Debian 12 root (debootstrap and" \
        "chroot need root); the package's files and fields were checked."
    echo "package checks passed in $((SECONDS - started)) s"
    exit 0
fi

# --- A clean Debian 12 -----------------------------------------------------------------------
chroot_dir="$(mktemp -d /var/tmp/zelmar-root.XXXXXX)"
step=$SECONDS
debootstrap --variant=minbase bookworm "$chroot_dir" >"$work/debootstrap.log" 2>&1 \
    || fail "debootstrap: $(tail -n 5 "$work/debootstrap.log")"
mount -t proc proc "$chroot_dir/proc"
ok "a clean Debian 12 root in $((SECONDS - step)) s"

in_root() {
    chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$NO_BUS" "$@"
}
apt_in_root() { in_root apt-get install -y -q --no-install-recommends "$@" >>"$work/apt.log" 2>&1; }

step=$SECONDS
cp "$deb" "$chroot_dir/tmp/"
# No recommended packages: what Zelmar needs must come from its own Depends.
apt_in_root "/tmp/$(basename "$deb")" || fail "apt-get install: $(tail -n 20 "$work/apt.log")"
ok "apt-get installed the package and its dependencies in $((SECONDS - step)) s"
in_root dpkg-query -L zelmar >"$work/files"
[ -f "$chroot_dir/usr/share/qt6/translations/qtbase_ru.qm" ] || fail "no Qt Russian translations"

prepare_home "$chroot_dir/tmp/home"
run_zelmar "installed" "$chroot_dir/tmp/home" chroot "$chroot_dir" env -i PATH=/usr/bin:/bin \
    HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/tmp/home/runtime "$NO_BUS" \
    QT_QPA_PLATFORM=xcb sh -c 'cd /tmp/home && exec zelmar /tmp/home/work/prog.asm'
ok "the installed program showed its window with its icon, read Qt's Russian translations and closed"

# What a desktop does with a double-click: find the file's type, the type's default program,
# and start it on the file (GNOME's way, through gio).
apt_in_root desktop-file-utils libglib2.0-bin xdg-utils || fail "apt-get: $(tail -n 20 "$work/apt.log")"
desktop() { in_root XDG_CURRENT_DESKTOP=GNOME DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/tmp/home/runtime "$@"; }
type="$(desktop xdg-mime query filetype /tmp/home/work/prog.asm)"
[ "$type" = text/x-asm ] || fail "prog.asm is of type $type"
handler="$(desktop xdg-mime query default text/x-asm)"
[ "$handler" = "$APP_ID.desktop" ] || fail "text/x-asm opens with ${handler:-nothing}"
rm -f "$chroot_dir/tmp/home/zelmar.ini"
desktop sh -c 'cd /tmp/home && xdg-open /tmp/home/work/prog.asm' || fail "xdg-open failed"
check_window "xdg-open"
[ "$window_cwd" = "$chroot_dir/tmp/home/work" ] || fail "xdg-open: Zelmar works in $window_cwd"
ok "xdg-open prog.asm started Zelmar on it (text/x-asm, $handler)"

# Purging leaves none of the package's files, and the desktop forgets the type and the entry.
step=$SECONDS
in_root apt-get purge -y -q zelmar >>"$work/apt.log" 2>&1 || fail "apt-get purge: $(tail -n 20 "$work/apt.log")"
left=""
while IFS= read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$chroot_dir$path" ]; then
        [ -n "$(ls -A "$chroot_dir$path")" ] || left+=" $path/"
    elif [ -e "$chroot_dir$path" ] || [ -L "$chroot_dir$path" ]; then
        left+=" $path"
    fi
done <"$work/files"
[ -z "$left" ] || fail "left behind after purge:$left"
[ ! -e "$chroot_dir/usr/share/mime/text/x-asm.xml" ] || fail "text/x-asm still known after purge"
! grep -rqs "$APP_ID" "$chroot_dir/usr/share/applications" || fail "desktop entry still listed after purge"
[ -z "$(in_root dpkg-query -W -f='${db:Status-Abbrev}' zelmar 2>/dev/null || true)" ] \
    || fail "dpkg still knows zelmar after purge"
ok "purged in $((SECONDS - step)) s, nothing left behind"

echo "package checks passed in $((SECONDS - started)) s"
