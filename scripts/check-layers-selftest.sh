#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks scripts/check-layers.sh itself: each row below plants one change in a fresh copy of
# src/ and of the project's CMake files, runs the check on the copy and expects it to reject the
# copy with the reason given, or, for the rows whose reason is "-", to pass it (forms that are
# no offence, read as such). The untouched copy must pass first. Fails when any row does not
# come out as expected, printing what the check said.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CHECK="$ROOT/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The tree the check reads: src/ and every CMake file, as they stand.
base="$work/base"
mkdir -p "$base"
(
    cd "$ROOT"
    { find src -type f; find . \( -path ./.git -o -path './build*' \) -prune -o -type f \
        \( -name CMakeLists.txt -o -name '*.cmake' \) -print; } | sed 's|^\./||' | sort -u \
        | tar -cf - -T - | tar -C "$base" -xf -
)

# Appends the text to a file of the copy (printf's %b: \n is a line break).
add() { printf '%b\n' "$2" >>"$1"; }

# name | the change, run in the copy's root | what the check must say ("-": it must pass)
ROWS=$(cat <<'EOF'
untouched tree|true|-
core: angle include of a GUI header|add src/core/toolchain/toolrun.cpp '#include <gui/app/globals.h>'|core includes <gui/app/globals.h> of the GUI library
core: quoted include of a GUI header|add src/core/settings/inifile.h '#include "gui/app/globals.h"'|core includes "gui/app/globals.h" of the GUI library
core: climbs into the GUI by a relative path|add src/core/toolchain/toolrun.cpp '#include "../../gui/app/globals.h"'|core includes "../../gui/app/globals.h" of the GUI library
core: blanks after the hash and the word|add src/core/editor/caretrules.cpp '  #  include   "gui/app/globals.h"'|core includes "gui/app/globals.h" of the GUI library
core: include over a line splice|add src/core/editor/caretrules.cpp '#include \\\n"gui/app/globals.h"'|core includes "gui/app/globals.h" of the GUI library
core: include_next of a GUI header|add src/core/editor/caretrules.cpp '#include_next <gui/app/globals.h>'|core includes <gui/app/globals.h> of the GUI library
core: include after a string holding a comment mark|add src/core/editor/caretrules.cpp 'static const char *mark = "/*";\n#include "gui/app/globals.h"'|core includes "gui/app/globals.h" of the GUI library
core: include after a block comment on one line|add src/core/editor/caretrules.cpp '/* a note */ #include "gui/app/globals.h"'|core includes "gui/app/globals.h" of the GUI library
core: include of a macro|add src/core/editor/caretrules.cpp '#define HEADER "gui/app/globals.h"\n#include HEADER'|an include the check cannot follow (HEADER)
core: a widget class header|add src/core/toolchain/messages/runoutcome.cpp '#include <QWidget>'|core includes <QWidget> of QtWidgets
core: a widget header by module path|add src/core/toolchain/messages/runoutcome.cpp '#include <QtWidgets/QWidget>'|core includes <QtWidgets/QWidget> of QtWidgets
core: a widget header in lower case|add src/core/toolchain/messages/runoutcome.cpp '#include <qwidget.h>'|core includes <qwidget.h> of QtWidgets
core: a GUI module header|add src/core/toolchain/messages/runoutcome.cpp '#include <QtGui>'|core includes <QtGui> of QtGui
core: a file directly in src/core|add src/core/stray.cpp '#include <QString>'|src/core/stray.cpp: lies directly in core/, in no layer folder
core: a file in an unranked folder|mkdir -p src/core/extra && add src/core/extra/x.cpp '#include <QString>'|folder core/extra has no rank
core: a GUI include in a .hpp file|add src/core/toolchain/extra.hpp '#include "gui/app/globals.h"'|src/core/toolchain/extra.hpp:1: core includes "gui/app/globals.h" of the GUI library
core: a lower folder includes a higher one|add src/core/platform/paths.cpp '#include "core/toolchain/toolrun.h"'|core/platform includes "core/toolchain/toolrun.h" of core/toolchain, which is not below it
gui: a page includes the main window|add src/gui/pages/pageslots.cpp '#include "gui/app/mainform.h"'|only gui/app includes the main window's header
gui: the executable includes the main window|add src/main.cpp '#include "gui/app/mainform.h"'|only gui/app includes the main window's header
src: a library file beside main.cpp|add src/helper.cpp '#include <QString>'|src/ holds main.cpp alone
cmake: a link split over lines brings in Widgets|add src/CMakeLists.txt 'target_link_libraries(zelmar_core\n    PRIVATE\n        Qt6::Widgets)'|zelmar_core links Qt6::Widgets; it may link Qt6::Core only
cmake: a link in a quoted list|add src/CMakeLists.txt 'target_link_libraries(zelmar_core PUBLIC "Qt6::Core;Qt6::Gui")'|zelmar_core links Qt6::Gui
cmake: a link from another CMake file|add tests/CMakeLists.txt 'target_link_libraries( zelmar_core # the GUI\n PUBLIC Qt6::Gui )'|tests/CMakeLists.txt:
cmake: a link through a variable|add src/CMakeLists.txt 'set(gui Qt6::Widgets)\ntarget_link_libraries(zelmar_core PRIVATE ${gui})'|zelmar_core links ${gui}
cmake: target_sources adds a GUI file|add src/CMakeLists.txt 'target_sources(zelmar_core\n    PRIVATE\n        gui/app/globals.cpp)'|zelmar_core lists gui/app/globals.cpp, which is no file of src/core
cmake: a GUI file in the library's list|sed -i 's#^    core/platform/codepage.cpp #    gui/app/globals.cpp core/platform/codepage.cpp #' src/CMakeLists.txt|zelmar_core lists gui/app/globals.cpp
cmake: a source reached through ..|add src/CMakeLists.txt 'target_sources(zelmar_core PRIVATE core/../gui/app/globals.cpp)'|which is no file of src/core
cmake: the core sees src/|add src/CMakeLists.txt 'target_include_directories(zelmar_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})'|zelmar_core sees ${CMAKE_CURRENT_SOURCE_DIR}
cmake: the include root moved into the sources|sed -i 's#^set(ZELMAR_CORE_INCLUDE_ROOT .*#set(ZELMAR_CORE_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR})#' src/CMakeLists.txt|no folder of the build tree
cmake: include folders for a whole directory|add CMakeLists.txt 'include_directories(${PROJECT_SOURCE_DIR}/src)'|include_directories() reaches every target of a directory
cmake: a link set as a property|add src/CMakeLists.txt 'set_property(TARGET zelmar_core APPEND PROPERTY\n    INTERFACE_LINK_LIBRARIES Qt6::Widgets)'|sets INTERFACE_LINK_LIBRARIES of zelmar_core
cmake: an include folder set as a target property|add src/CMakeLists.txt 'set_target_properties(zelmar_gui zelmar_core PROPERTIES INCLUDE_DIRECTORIES /tmp)'|sets INCLUDE_DIRECTORIES of zelmar_core
clean: every include form of a Qt Core header|add src/core/editor/caretrules.cpp '#  include  <QString>\n# include "core/platform/paths.h"\n#include <QtCore/QList>\n#include <QtCore>\n#include "../platform/paths.h"'|-
clean: includes in comments and strings|add src/core/editor/caretrules.cpp '// #include "gui/app/globals.h"\n/* #include <QWidget>\n#include "gui/app/mainform.h" */\nstatic const char *text = "#include <QWidget>";'|-
clean: a core link over lines, with comments|add src/CMakeLists.txt '# target_link_libraries(zelmar_core PRIVATE Qt6::Widgets)\ntarget_link_libraries(zelmar_core\n    PRIVATE # Qt6::Widgets\n        Qt6::Core\n    #[[ Qt6::Gui ]])'|-
clean: the GUI links widgets and sees src/|add src/CMakeLists.txt 'target_link_libraries(zelmar_gui PRIVATE Qt6::Gui)\ntarget_include_directories(zelmar_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gui)'|-
EOF
)

failed=0
rows=0
while IFS='|' read -r name change expected; do
    [ -n "$name" ] || continue
    rows=$((rows + 1))
    tree="$work/tree"
    rm -rf "$tree"
    cp -a "$base" "$tree"
    (cd "$tree" && eval "$change") || { echo "FAIL: $name: the change did not apply"; failed=1; continue; }
    rc=0
    output="$(bash "$CHECK" "$tree" 2>&1)" || rc=$?
    if [ "$expected" = - ]; then
        [ $rc -eq 0 ] && continue
        echo "FAIL: $name: the check refused a clean tree:"
    else
        [ $rc -eq 1 ] && [[ "$output" == *"$expected"* ]] && continue
        echo "FAIL: $name: expected exit 1 and \"$expected\", got exit $rc:"
    fi
    echo "$output" | sed 's/^/    /'
    failed=1
done <<<"$ROWS"

if [ $failed -ne 0 ]; then
    echo "check-layers-selftest: some rows failed"
    exit 1
fi
echo "check-layers-selftest: $rows rows, each refused or passed as it must be"
