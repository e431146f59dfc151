#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the includes of src/ run one way, without building anything:
# - a file of src/core includes no header of Qt's GUI modules (widgets, gui, printing) in any
#   spelling, and nothing of src/gui;
# - within each library a folder includes only its own files and those of lower folders, in the
#   ranks below;
# - no file outside src/gui/app includes the main window's header;
# - the zelmar_core library is built from src/core alone and links Qt Core only.
# Prints every offence as FILE:LINE: reason and fails when there is one.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT/src"

# The ranks of the folders: a folder may include from a lower rank, never from its own rank's
# other folders or from a higher one.
declare -A RANK=(
    [core/platform]=0 [core/editor]=1 [core/shell]=1 [core/settings]=2 [core/toolchain]=3
    [gui/platform]=10 [gui/editor]=11 [gui/pages]=12 [gui/toolchain]=13 [gui/dialogs]=13
    [gui/commands]=14 [gui/app]=15
)

# Qt Core's own headers, where Qt is installed: a core file may include those and no other Qt
# header. Without them, the headers of Qt's other modules and the GUI classes listed below are
# refused instead.
qt_core_dir=""
for query in "qtpaths6 --query QT_INSTALL_HEADERS" "qmake6 -query QT_INSTALL_HEADERS" \
    "qtpaths --query QT_INSTALL_HEADERS" "pkg-config --variable=includedir Qt6Core"; do
    dir="$($query 2>/dev/null || true)"
    if [ -n "$dir" ] && [ -d "$dir/QtCore" ]; then
        qt_core_dir="$dir/QtCore"
        break
    fi
done
if [ -z "$qt_core_dir" ]; then
    for dir in /usr/include/*/qt6/QtCore /usr/include/qt6/QtCore /usr/local/include/qt6/QtCore; do
        if [ -d "$dir" ]; then
            qt_core_dir="$dir"
            break
        fi
    done
fi
GUI_CLASSES=" QAbstractTextDocumentLayout QAccessible QAccessibleWidget QAction QApplication
    QBoxLayout QBrush QCheckBox QClipboard QCloseEvent QColor QCursor QDesktopServices QDialog
    QFileDialog QFont QFontDatabase QFontDialog QFontInfo QFontMetrics QFontMetricsF QFrame
    QGridLayout QGuiApplication QHBoxLayout QIcon QIconEngine QImage QKeyEvent QKeySequence
    QLabel QLayout QLineEdit QMainWindow QMenu QMenuBar QMessageBox QMouseEvent QPageRanges
    QPaintEvent QPainter QPalette QPen QPixmap QPlainTextEdit QPrintDialog QPrinter QPushButton
    QResizeEvent QScreen QScrollBar QShowEvent QStyle QTabBar QTabWidget QTextBlock
    QTextCharFormat QTextCursor QTextDocument QTextEdit QTextLayout QTextOption QToolButton
    QVBoxLayout QWheelEvent QWidget QWindow "

# An include line: its opening mark (" or <) and the name.
INCLUDE='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'

failures=0
fail() {
    echo "$1: $2"
    failures=$((failures + 1))
}

# The rank folder of a path below src/ ("core/toolchain/toolrun.h" -> core/toolchain).
folder_of() {
    local path="$1"
    case "$path" in
        core/*/* | gui/*/*) echo "${path%%/*}/$(echo "$path" | cut -d/ -f2)" ;;
        *) echo "" ;;
    esac
}

while IFS= read -r file; do
    own="$(folder_of "$file")"
    [ -n "$own" ] || continue
    [ -n "${RANK[$own]+x}" ] || { fail "src/$file" "folder $own has no rank in scripts/check-layers.sh"; continue; }
    line=0
    while IFS= read -r text; do
        line=$((line + 1))
        [[ "$text" =~ $INCLUDE ]] || continue
        kind="${BASH_REMATCH[1]}"
        name="${BASH_REMATCH[2]}"
        where="src/$file:$line"
        if [ "$kind" = "<" ]; then
            [[ "$own" == core/* ]] || continue
            case "$name" in
                Qt*/*)
                    [[ "$name" == QtCore/* ]] || fail "$where" "core includes <$name> of another Qt module"
                    ;;
                Qt*)
                    case "$name" in
                        QtCore | QtGlobal | QtEndian | QtMath | QtNumeric | QtAlgorithms | QtDebug) ;;
                        *) fail "$where" "core includes <$name>" ;;
                    esac
                    ;;
                Q*)
                    if [ -n "$qt_core_dir" ]; then
                        [ -e "$qt_core_dir/$name" ] || fail "$where" "core includes <$name>, which is no Qt Core header"
                    elif [[ "$GUI_CLASSES" == *" $name "* ]]; then
                        fail "$where" "core includes the GUI header <$name>"
                    fi
                    ;;
            esac
            continue
        fi
        # A quoted include: relative to the file's folder when it names no folder.
        if [[ "$name" == */* ]]; then
            target="$name"
        else
            target="$(dirname "$file")/$name"
        fi
        [[ "$target" == *.moc ]] && continue
        if [ "$target" = "gui/app/mainform.h" ] && [ "$own" != "gui/app" ]; then
            fail "$where" "only gui/app includes the main window's header"
            continue
        fi
        theirs="$(folder_of "$target")"
        [ -n "$theirs" ] || { fail "$where" "includes \"$name\", which is in no layer folder"; continue; }
        [ "$theirs" = "$own" ] && continue
        if [[ "$own" == core/* && "$theirs" == gui/* ]]; then
            fail "$where" "core includes \"$name\" of the GUI library"
        elif [ -z "${RANK[$theirs]+x}" ]; then
            fail "$where" "includes \"$name\" of $theirs, which has no rank"
        elif [ "${RANK[$theirs]}" -ge "${RANK[$own]}" ]; then
            fail "$where" "$own includes \"$name\" of $theirs, which is not below it"
        fi
    done <"$file"
done < <(find core gui -name '*.h' -o -name '*.cpp' | sort)

# Outside the two libraries only the executable stands in src/, and it does not reach past the
# application's start.
while IFS= read -r file; do
    if grep -q '#include "gui/app/mainform.h"' "$file"; then
        fail "src/${file#./}" "only gui/app includes the main window's header"
    fi
done < <(find . -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h')

# The core library: its sources are in core/, and it links Qt Core alone.
core_block="$(awk '/^add_library\(zelmar_core /,/^\)/' CMakeLists.txt)"
if echo "$core_block" | grep -q 'gui/'; then
    fail "src/CMakeLists.txt" "zelmar_core lists a file of src/gui"
fi
core_links="$(grep -E '^target_link_libraries\(zelmar_core ' CMakeLists.txt || true)"
[ -n "$core_links" ] || fail "src/CMakeLists.txt" "no target_link_libraries for zelmar_core"
for library in $(echo "$core_links" | sed -E 's/^target_link_libraries\(zelmar_core //; s/\)$//'); do
    case "$library" in
        PUBLIC | PRIVATE | INTERFACE | Qt6::Core | zelmar_cfg) ;;
        *) fail "src/CMakeLists.txt" "zelmar_core links $library; it may link Qt6::Core only" ;;
    esac
done

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures offence(s)"
    exit 1
fi
echo "check-layers: the includes of src/ run one way"
