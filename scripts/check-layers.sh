#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the layers of src/ run one way, without building anything:
# - every C++ file of src/core and src/gui lies in a ranked folder (none directly in core/ or
#   gui/), and src/ itself holds main.cpp alone;
# - every include is read, in every form: quoted or angle, with blanks after the # or the word,
#   over a line splice, past comments; one the check cannot follow (a macro) is refused. An
#   include of one of our files (quoted: beside the including file, else below src/; angle: below
#   src/) must stay in src/ and go to the file's own folder or a folder ranked below it, never
#   from the core into the GUI; only gui/app includes the main window's header;
# - a core file includes no header of Qt's other modules, in any spelling (<QWidget>,
#   <QtWidgets/QWidget>, <qwidget.h>, <QtWidgets>);
# - every CMake file of the project is read call by call, each call whole (over lines, comments
#   left out, lists split): the zelmar_core library's sources (add_library, target_sources) are
#   files of src/core, it links Qt6::Core (and zelmar_cfg) only, its include folder is
#   ZELMAR_CORE_INCLUDE_ROOT alone, a folder of the build tree; none of those is set on it as a
#   property, and no call adds include folders or libraries to a whole directory.
# Prints every offence as FILE:LINE: reason and fails when there is one.
#   check-layers.sh [ROOT]   ROOT: the tree to check, by default this repository
# scripts/check-layers-selftest.sh plants offences in copies of the tree and checks the check.
set -euo pipefail
ROOT="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
SRC="$ROOT/src"

# The ranks of the folders: a folder may include from a lower rank, never from its own rank's
# other folders or from a higher one. main.cpp stands above them all.
declare -A RANK=(
    [core/platform]=0 [core/editor]=1 [core/shell]=1 [core/settings]=2 [core/toolchain]=3
    [gui/platform]=10 [gui/editor]=11 [gui/pages]=12 [gui/toolchain]=13 [gui/dialogs]=13
    [gui/commands]=14 [gui/app]=15 [main]=16
)
MAIN_WINDOW="gui/app/mainform.h"

# Qt's headers, where Qt is installed: a core file may include Qt Core's and no other module's.
# Without them, the names of Qt's other modules and the GUI classes listed below are refused.
qt_headers=""
for query in "qtpaths6 --query QT_INSTALL_HEADERS" "qmake6 -query QT_INSTALL_HEADERS" \
    "qtpaths --query QT_INSTALL_HEADERS" "pkg-config --variable=includedir Qt6Core"; do
    dir="$($query 2>/dev/null || true)"
    if [ -n "$dir" ] && [ -d "$dir/QtCore" ]; then
        qt_headers="$dir"
        break
    fi
done
if [ -z "$qt_headers" ]; then
    for dir in /usr/include/*/qt6 /usr/include/qt6 /usr/local/include/qt6; do
        if [ -d "$dir/QtCore" ]; then
            qt_headers="$dir"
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
CORE_MODULE_HEADERS=" QtCore QtGlobal QtEndian QtMath QtNumeric QtAlgorithms QtDebug "

failures=0
fail() {
    echo "$1: $2"
    failures=$((failures + 1))
}

# REPLY: a path with its "." and ".." steps taken ("core/a/../b.h" -> core/b.h); a ".." that
# climbs above the start is kept in front. (Results go through REPLY: no subshell per include.)
normalize() {
    local IFS=/ part
    local -a out=()
    for part in $1; do
        case "$part" in
            "" | .) ;;
            ..)
                if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then
                    unset 'out[-1]'
                else
                    out+=(..)
                fi
                ;;
            *) out+=("$part") ;;
        esac
    done
    REPLY="${out[*]}"
}

# REPLY: the ranked folder of a path below src/: core/toolchain for core/toolchain/dos/plan.h,
# main for main.cpp; empty for a path in no such folder.
folder_of() {
    local path="$1" first rest
    REPLY=""
    [ "$path" != main.cpp ] || { REPLY=main; return 0; }
    first="${path%%/*}"
    rest="${path#*/}"
    if [[ ("$first" == core || "$first" == gui) && "$path" == */* && "$rest" == */* ]]; then
        REPLY="$first/${rest%%/*}"
    fi
    return 0
}

# --- The files ----------------------------------------------------------------------------
SOURCE_NAME='.*\.(h|hh|hpp|hxx|h\+\+|inl|ipp|tpp|c|cc|cpp|cxx|c\+\+|C)$'
files=()
while IFS= read -r file; do
    file="${file#./}"
    case "$file" in
        core/*/* | gui/*/*)
            folder_of "$file"
            own="$REPLY"
            [ -n "${RANK[$own]+x}" ] || fail "src/$file" "folder $own has no rank in scripts/check-layers.sh"
            ;;
        core/* | gui/*) fail "src/$file" "lies directly in ${file%%/*}/, in no layer folder" ;;
        main.cpp) ;;
        *) fail "src/$file" "src/ holds main.cpp alone; a file of a library belongs in its folder" ;;
    esac
    files+=("$file")
done < <(cd "$SRC" && find . -type f -regextype posix-extended -regex "$SOURCE_NAME" | sort)

# --- The includes -------------------------------------------------------------------------
# Every include directive of the files, one a line: file, line, kind (" or <, ? for a form that
# names no file) and name. Line splices are joined and comments left out first; string and
# character literals are skipped, so that a "/*" in one opens no comment.
read_includes() {
    awk '
    FNR == 1 { incomment = 0; pending = ""; start = 0 }
    {
        line = $0
        if (pending == "") start = FNR
        if (line ~ /\\$/) { pending = pending substr(line, 1, length(line) - 1); next }
        line = pending line
        pending = ""
        text = ""
        i = 1
        n = length(line)
        while (i <= n) {
            c = substr(line, i, 1)
            two = substr(line, i, 2)
            if (incomment) {
                if (two == "*/") { incomment = 0; i += 2; text = text " " } else i++
                continue
            }
            if (two == "/*") { incomment = 1; i += 2; continue }
            if (two == "//") break
            if (c == "\"" || c == "\047") {
                quote = c
                text = text c
                i++
                while (i <= n) {
                    c = substr(line, i, 1)
                    text = text c
                    if (c == "\\") { text = text substr(line, i + 1, 1); i += 2; continue }
                    i++
                    if (c == quote) break
                }
                continue
            }
            text = text c
            i++
        }
        if (match(text, /^[ \t]*#[ \t]*(include_next|include|import)/)) {
            rest = substr(text, RSTART + RLENGTH)
            sub(/^[ \t]+/, "", rest)
            kind = "?"
            name = rest
            if (match(rest, /^"[^"]*"/)) { kind = "\""; name = substr(rest, 2, RLENGTH - 2) }
            else if (match(rest, /^<[^>]*>/)) { kind = "<"; name = substr(rest, 2, RLENGTH - 2) }
            sub(/^[.]\//, "", FILENAME)
            printf "%s\t%d\t%s\t%s\n", FILENAME, start, kind, name
        }
    }' "$@"
}

# REPLY: the Qt module other than Qt Core whose header a core file's angle include names, when
# it is no file of ours; empty for a header of Qt Core or of no Qt module.
declare -A QT_MODULE_OF=()
other_qt_module() {
    local name="$1" module
    REPLY=""
    if [[ "$name" == Qt*/* ]]; then
        module="${name%%/*}"
        [ "$module" = QtCore ] || REPLY="$module"
        return 0
    fi
    if [ -n "${QT_MODULE_OF[$name]+x}" ]; then
        REPLY="${QT_MODULE_OF[$name]}"
        return 0
    fi
    if [ -n "$qt_headers" ]; then
        if [ ! -e "$qt_headers/QtCore/$name" ]; then
            for module in "$qt_headers"/Qt*/; do
                module="${module%/}"
                module="${module##*/}"
                if [ -e "$qt_headers/$module/$name" ]; then
                    REPLY="$module"
                    break
                fi
            done
            [[ -n "$REPLY" || "$name" != Q* ]] || REPLY="no Qt module's header at all"
        fi
    else
        case "$name" in
            Qt*) [[ "$CORE_MODULE_HEADERS" == *" $name "* ]] || REPLY="$name" ;;
            *) [[ "$GUI_CLASSES" != *" $name "* ]] || REPLY="a GUI module" ;;
        esac
    fi
    QT_MODULE_OF[$name]="$REPLY"
    return 0
}

if [ ${#files[@]} -gt 0 ]; then
    while IFS=$'\t' read -r file line kind name; do
        where="src/$file:$line"
        folder_of "$file"
        own="$REPLY"
        [ -n "$own" ] && [ -n "${RANK[$own]+x}" ] || continue
        if [ "$kind" = "?" ]; then
            fail "$where" "an include the check cannot follow ($name): name the file"
            continue
        fi
        dir="${file%/*}"
        [ "$dir" != "$file" ] || dir=.
        target=""
        if [ "$kind" = '"' ]; then
            normalize "$dir/$name"
            if [[ "$REPLY" != ../* && -e "$SRC/$REPLY" ]]; then
                target="$REPLY"
            else
                normalize "$name"
                target="$REPLY"
            fi
        else
            normalize "$name"
            target="$REPLY"
            # An angle include of no file of ours is a system or Qt header.
            if [[ "$target" != core/* && "$target" != gui/* && "$target" != main.cpp ]] \
                && ! [[ "$target" != ../* && -e "$SRC/$target" ]]; then
                if [[ "$own" == core/* ]]; then
                    other_qt_module "$name"
                    [ -z "$REPLY" ] || fail "$where" "core includes <$name> of $REPLY"
                fi
                continue
            fi
        fi
        [[ "$target" == *.moc ]] && continue
        if [ "$kind" = '<' ]; then shown="<$name>"; else shown="\"$name\""; fi
        if [[ "$target" == ../* ]]; then
            fail "$where" "includes $shown, which lies outside src/"
            continue
        fi
        if [ "$target" = "$MAIN_WINDOW" ] && [ "$own" != gui/app ]; then
            fail "$where" "only gui/app includes the main window's header"
            continue
        fi
        folder_of "$target"
        theirs="$REPLY"
        if [[ "$own" == core/* && "$target" == gui/* ]]; then
            fail "$where" "core includes $shown of the GUI library"
        elif [ -z "$theirs" ]; then
            fail "$where" "includes $shown, which is in no layer folder"
        elif [ "$theirs" = "$own" ]; then
            :
        elif [ -z "${RANK[$theirs]+x}" ]; then
            fail "$where" "includes $shown of $theirs, which has no rank"
        elif [ "${RANK[$theirs]}" -ge "${RANK[$own]}" ]; then
            fail "$where" "$own includes $shown of $theirs, which is not below it"
        fi
    done < <(cd "$SRC" && read_includes "${files[@]}")
fi

# --- The CMake files ------------------------------------------------------------------------
# Every command call of a CMake file, one a line: file, line, the command in lower case, then its
# arguments, separated by the unit separator; quoted, bracket and unquoted arguments are read as
# CMake reads them (comments and line ends between them do not count), and lists are split.
read_cmake_calls() {
    awk '
    function flush_arg(    count, parts, k) {
        if (havearg) {
            count = split(arg, parts, ";")
            for (k = 1; k <= count; k++) if (parts[k] != "") args = args "\037" parts[k]
        }
        arg = ""; havearg = 0
    }
    function bracket_close(s, i,    eq) {
        # the "]=*]" closing a bracket opened at s[i] ("[=*["): its length of "=" must match
        eq = substr(s, i + 1, 64)
        match(eq, /^=*/)
        return "]" substr(eq, 1, RLENGTH) "]"
    }
    { all = all $0 "\n" }
    END {
        s = all; n = length(s); i = 1; line = 1; depth = 0; cmd = ""; args = ""; arg = ""; havearg = 0
        while (i <= n) {
            c = substr(s, i, 1)
            if (c == "\n") { line++; if (depth > 0) flush_arg(); i++; continue }
            if (c == "#") {
                if (substr(s, i + 1, 64) ~ /^\[=*\[/) {
                    close_mark = bracket_close(s, i + 1)
                    end = index(substr(s, i), close_mark)
                    skipped = end ? substr(s, i, end + length(close_mark) - 1) : substr(s, i)
                    line += gsub(/\n/, "", skipped)
                    i += end ? end + length(close_mark) - 1 : n
                } else {
                    while (i <= n && substr(s, i, 1) != "\n") i++
                }
                continue
            }
            if (depth == 0) {
                if (match(substr(s, i, 256), /^[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
                    word = substr(s, i, RLENGTH)
                    sub(/[ \t]*\($/, "", word)
                    cmd = tolower(word); cmdline = line; args = ""; depth = 1
                    i += RLENGTH
                    continue
                }
                i++
                continue
            }
            if (c == " " || c == "\t" || c == "\r") { flush_arg(); i++; continue }
            if (c == "(") { flush_arg(); depth++; i++; continue }
            if (c == ")") {
                flush_arg(); depth--; i++
                if (depth == 0) printf "%s\t%d\t%s%s\n", FILENAME, cmdline, cmd, args
                continue
            }
            if (c == "\"") {
                i++
                while (i <= n) {
                    c = substr(s, i, 1)
                    if (c == "\\") { nc = substr(s, i + 1, 1); if (nc != "\n") arg = arg nc; else line++; i += 2; continue }
                    if (c == "\"") { i++; break }
                    # A line end inside an argument would end the record: a blank stands for it.
                    if (c == "\n") { line++; c = " " }
                    arg = arg c; i++
                }
                havearg = 1
                continue
            }
            if (c == "[" && substr(s, i, 64) ~ /^\[=*\[/) {
                close_mark = bracket_close(s, i)
                open_len = length(close_mark)
                end = index(substr(s, i + open_len), close_mark)
                body = end ? substr(s, i + open_len, end - 1) : substr(s, i + open_len)
                line += gsub(/\n/, " ", body)
                arg = arg body; havearg = 1
                i += end ? open_len + end - 1 + length(close_mark) : n
                continue
            }
            if (c == "\\") { arg = arg substr(s, i, 2); havearg = 1; i += 2; continue }
            arg = arg c; havearg = 1; i++
        }
    }' "$1"
}

CORE=zelmar_core
CORE_LINKS=" PUBLIC PRIVATE INTERFACE LINK_PUBLIC LINK_PRIVATE Qt6::Core zelmar_cfg "
CORE_INCLUDES=' PUBLIC PRIVATE INTERFACE SYSTEM BEFORE AFTER ${ZELMAR_CORE_INCLUDE_ROOT} '
# The target properties that the calls above set; set on the core directly, they would pass by.
GUARDED_PROPERTIES=" SOURCES INTERFACE_SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES
    INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "

# A source the core lists: relative to the CMake file's folder, it must be a file of src/core.
check_core_source() {
    local where="$1" cmake_dir="$2" source="$3" path
    if [[ "$source" == *'$'* ]]; then
        fail "$where" "zelmar_core lists $source, which the check cannot read: name the file"
        return
    fi
    if [[ "$source" == /* ]]; then
        normalize "$source"
    else
        normalize "${cmake_dir#/}/$source"
    fi
    path="$REPLY"
    [[ "/$path" == "${SRC}/core/"* ]] || fail "$where" "zelmar_core lists $source, which is no file of src/core"
}

core_defined=0
core_linked=0
while IFS= read -r cmake_file; do
    cmake_dir="$(dirname "$cmake_file")"
    while IFS=$'\t' read -r file line call; do
        where="${file#"$ROOT/"}:$line"
        IFS=$'\037' read -ra words <<<"$call"
        command="${words[0]}"
        args=("${words[@]:1}")
        case "$command" in
            include_directories | link_libraries)
                fail "$where" "$command() reaches every target of a directory, the core's too"
                continue
                ;;
        esac
        [ ${#args[@]} -gt 0 ] || continue
        case "$command" in
            add_library | qt_add_library)
                [ "${args[0]}" = "$CORE" ] || continue
                core_defined=1
                for source in "${args[@]:1}"; do
                    case "$source" in
                        STATIC | SHARED | OBJECT | MODULE | EXCLUDE_FROM_ALL) ;;
                        *) check_core_source "$where" "$cmake_dir" "$source" ;;
                    esac
                done
                ;;
            target_sources)
                [ "${args[0]}" = "$CORE" ] || continue
                skip=0
                for source in "${args[@]:1}"; do
                    if [ $skip -eq 1 ]; then skip=0; continue; fi
                    case "$source" in
                        PUBLIC | PRIVATE | INTERFACE | FILES | BASE_DIRS | HEADERS) ;;
                        FILE_SET | TYPE) skip=1 ;;
                        *) check_core_source "$where" "$cmake_dir" "$source" ;;
                    esac
                done
                ;;
            target_link_libraries)
                [ "${args[0]}" = "$CORE" ] || continue
                core_linked=1
                for library in "${args[@]:1}"; do
                    [[ "$CORE_LINKS" == *" $library "* ]] \
                        || fail "$where" "zelmar_core links $library; it may link Qt6::Core only"
                done
                ;;
            target_include_directories)
                [ "${args[0]}" = "$CORE" ] || continue
                for folder in "${args[@]:1}"; do
                    [[ "$CORE_INCLUDES" == *" $folder "* ]] \
                        || fail "$where" "zelmar_core sees $folder; its include root is \${ZELMAR_CORE_INCLUDE_ROOT} alone"
                done
                ;;
            set)
                [ "${args[0]}" = ZELMAR_CORE_INCLUDE_ROOT ] || continue
                case "${args[1]:-}" in
                    '${CMAKE_CURRENT_BINARY_DIR}'/* | '${CMAKE_BINARY_DIR}'/* | '${PROJECT_BINARY_DIR}'/*) ;;
                    *) fail "$where" "ZELMAR_CORE_INCLUDE_ROOT is ${args[1]:-empty}, no folder of the build tree" ;;
                esac
                ;;
            set_target_properties)
                targets=" "
                properties=0
                for word in "${args[@]}"; do
                    if [ $properties -eq 0 ]; then
                        [ "$word" = PROPERTIES ] && properties=1 || targets+="$word "
                    elif [[ "$targets" == *" $CORE "* && "$GUARDED_PROPERTIES" == *[[:space:]]"$word"[[:space:]]* ]]; then
                        fail "$where" "sets $word of zelmar_core, which the check reads from its own calls"
                    fi
                done
                ;;
            set_property)
                [ "${args[0]}" = TARGET ] || continue
                targets=" "
                mode=targets
                for word in "${args[@]:1}"; do
                    case "$mode:$word" in
                        targets:PROPERTY) mode=property ;;
                        targets:APPEND | targets:APPEND_STRING) ;;
                        targets:*) targets+="$word " ;;
                        property:*)
                            if [[ "$targets" == *" $CORE "* && "$GUARDED_PROPERTIES" == *[[:space:]]"$word"[[:space:]]* ]]; then
                                fail "$where" "sets $word of zelmar_core, which the check reads from its own calls"
                            fi
                            break
                            ;;
                    esac
                done
                ;;
        esac
    done < <(read_cmake_calls "$cmake_file")
done < <(find "$ROOT" \( -path "$ROOT/.git" -o -path "$ROOT/build*" \) -prune -o -type f \
    \( -name CMakeLists.txt -o -name '*.cmake' \) -print | sort)
[ $core_defined -eq 1 ] || fail "src/CMakeLists.txt" "no add_library(zelmar_core ...)"
[ $core_linked -eq 1 ] || fail "src/CMakeLists.txt" "no target_link_libraries for zelmar_core"

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures offence(s)"
    exit 1
fi
echo "check-layers: the includes of src/ and the core's CMake calls run one way"
