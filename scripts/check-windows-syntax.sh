#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks, without a Windows machine, that every C++ file a Windows build of Zelmar compiles is
# valid there: CMake configures the project for Windows (so its WIN32 branches choose the
# files, the *_windows.cpp ones in place of *_posix.cpp) against this machine's Qt headers, and
# Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64, installed when missing) reads each
# file with -fsyntax-only, the definitions and switches CMake passes, the definitions Qt's own
# CMake adds on Windows with MinGW, and warnings as errors. The Win32 headers are MinGW's, so a
# Win32 call that does not exist or is called wrongly fails, and so does a POSIX header or call
# in a file that Windows compiles. MinGW brings a few POSIX headers that Windows' own compiler
# lacks; a file of the Windows build that includes one of those directly fails too.
# Nothing is linked and no Windows Qt is used: what differs in Qt's Windows build itself (its
# configuration, its platform plugin) is not checked. Prints each failing file with the
# compiler's messages and fails when there is one.
set -euo pipefail
export ZELMAR_BUILD_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-windows-syntax"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PACKAGES+=(g++-mingw-w64-x86-64-posix)
install_missing
started=$SECONDS

# The POSIX-threads flavour, as Qt's own MinGW builds use.
CXX=x86_64-w64-mingw32-g++-posix
command -v "$CXX" >/dev/null || { echo "check-windows-syntax: $CXX is missing" >&2; exit 1; }
qt_headers="$(qtpaths6 --query QT_INSTALL_HEADERS)"
qt_libs="$(qtpaths6 --query QT_INSTALL_LIBS)"
qt_mkspecs="$(qtpaths6 --query QT_HOST_DATA)/mkspecs"
moc="$(qtpaths6 --query QT_HOST_LIBEXECS)/moc"
# What Qt's CMake puts on every target that links Qt on Windows with MinGW.
QT_WINDOWS_DEFINES=(-DUNICODE -D_UNICODE -DWIN32 -DWIN64 -D_ENABLE_EXTENDED_ALIGNED_STORAGE
    -DMINGW_HAS_SECURE_API=1)
# Headers MinGW has and Windows' own compiler has not: reaching for one is reaching for POSIX.
POSIX_ONLY_HEADERS=(unistd.h dirent.h pthread.h sched.h semaphore.h strings.h libgen.h
    getopt.h sys/time.h sys/param.h sys/file.h)

rm -rf "$BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_BUILD_TYPE=Debug -DQT_HOST_PATH=/usr -DQt6_DIR="$qt_libs/cmake/Qt6" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_PROJECT_INCLUDE="$ROOT/cmake/windows-syntax.cmake" \
    >"$BUILD_DIR.log" 2>&1 || { cat "$BUILD_DIR.log" >&2; exit 1; }
mv "$BUILD_DIR.log" "$BUILD_DIR/configure.log"

# The include lists CMake wrote carry the host's Qt platform folder and its system include
# folder, whose C headers are glibc's: Windows gets Qt's MinGW platform folder and none.
find "$BUILD_DIR" -name 'includes_CXX.rsp' -print0 | xargs -0 sed -i \
    -e "s|$qt_mkspecs/linux-g++|$qt_mkspecs/win32-g++|g" -e 's#-isystem /usr/include\( \|$\)##g'

# One line per source file of ours: its folder, the command that reads it for syntax only,
# and the file. The generated files in the build tree are left out.
mkdir -p "$BUILD_DIR/moc"
perl -e '
    my ($json, $root, $mocdir, @defines) = @ARGV;
    open(my $in, "<", $json) or die "$json: $!";
    my ($dir, $cmd);
    sub unjson { my $s = shift; $s =~ s/\\(["\\\/])/$1/g; return $s; }
    while (<$in>) {
        $dir = unjson($1) if /^\s*"directory":\s*"(.*)",?$/;
        $cmd = unjson($1) if /^\s*"command":\s*"(.*)",?$/;
        if (/^\s*"file":\s*"(.*)",?$/) {
            my $file = unjson($1);
            next unless index($file, "$root/") == 0 && index($file, "$root/build") != 0;
            $cmd =~ s/ -o \S+ -c / -fsyntax-only -Werror -I$mocdir @defines /
                or die "no -o ... -c in: $cmd";
            print "$dir\t$cmd\t$file\n";
        }
    }' "$BUILD_DIR/compile_commands.json" "$ROOT" "$BUILD_DIR/moc" "${QT_WINDOWS_DEFINES[@]}" \
    >"$BUILD_DIR/commands.tsv"
[ -s "$BUILD_DIR/commands.tsv" ] || { echo "check-windows-syntax: no files to check" >&2; exit 1; }

failures=0
fail() {
    echo "$1: $2"
    failures=$((failures + 1))
}

# Every Windows file of the tree is one of the build's, and no POSIX one is.
compiled="$(cut -f3 "$BUILD_DIR/commands.tsv")"
while IFS= read -r file; do
    grep -qxF "$ROOT/$file" <<<"$compiled" || fail "$file" "is not compiled by a Windows build"
done < <(cd "$ROOT" && git ls-files '*_windows.cpp' 2>/dev/null || find src tests -name '*_windows.cpp')
while IFS= read -r file; do
    fail "${file#"$ROOT/"}" "a POSIX file in the Windows build"
done < <(grep -E '_posix\.cpp$' <<<"$compiled" || true)

# Direct includes of the POSIX-only headers, in what Windows compiles and in the headers of
# src/ and tests/ (the POSIX files' own headers aside).
header_pattern="$(printf '%s|' "${POSIX_ONLY_HEADERS[@]}" | sed 's/\./\\./g; s/|$//')"
while IFS= read -r hit; do
    fail "${hit%%:*}" "includes a POSIX header that Windows lacks: ${hit#*:}"
done < <(cd "$ROOT" && {
    grep -v '_windows\.cpp$' <<<"$compiled" | sed "s|^$ROOT/||"
    find src tests -name '*.h' ! -name '*_posix.h'
} | sort -u | xargs grep -nHE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($header_pattern)>" \
    | sed -E 's/^([^:]*):([0-9]*):[[:space:]]*/\1:\2:/' || true)

# The files that include their own moc output ("name.moc") get it from moc, run with the same
# definitions, so that the generated code is read for Windows too.
while IFS=$'\t' read -r dir cmd file; do
    grep -qE '^#include "[^"]*\.moc"' "$file" || continue
    read -ra words <<<"$cmd"
    moc_args=()
    for word in "${words[@]}"; do
        case "$word" in -D*) moc_args+=("$word") ;; esac
    done
    name="$(basename "$file" .cpp).moc"
    "$moc" "${moc_args[@]}" -D_WIN32 -D_WIN64 -I"$ROOT/src" -I"$qt_headers" \
        -I"$qt_headers/QtCore" "$file" -o "$BUILD_DIR/moc/$name" \
        || fail "${file#"$ROOT/"}" "moc failed"
done <"$BUILD_DIR/commands.tsv"

# Each file read on its own, as many at once as there are processors.
mkdir -p "$BUILD_DIR/out"
check_one() {
    local dir="$1" cmd="$2" file="$3" log
    log="$BUILD_DIR/out/$(echo "${file#"$ROOT/"}" | tr '/' '_').log"
    (cd "$dir" && eval "$cmd") >"$log" 2>&1 && rm -f "$log"
    return 0
}
export -f check_one
export BUILD_DIR ROOT
tr '\t' '\0' <"$BUILD_DIR/commands.tsv" | sed 's/$/\x00/' | tr -d '\n' \
    | xargs -0 -n 3 -P "$(nproc)" bash -c 'check_one "$@"' _
count=$(wc -l <"$BUILD_DIR/commands.tsv")
for log in "$BUILD_DIR"/out/*.log; do
    [ -e "$log" ] || continue
    echo "--- $(basename "$log" .log)"
    cat "$log"
    failures=$((failures + 1))
done

if [ "$failures" -gt 0 ]; then
    echo "check-windows-syntax: $failures failure(s) among $count files"
    exit 1
fi
echo "check-windows-syntax: the $count files of a Windows build pass MinGW-w64's syntax check" \
    "($((SECONDS - started)) s)"
