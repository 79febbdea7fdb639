#!/usr/bin/env bash
# The include check itself, on small source trees made here: each case adds one file with
# one include to a tree of the program's folders and says whether the check must pass it.
# Usage: include_direction_cases.sh PATH_TO_include_direction.sh
set -u
check=${1:?usage: $0 PATH_TO_include_direction.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# case FILE INCLUDE-LINE pass|fail
case_() {
    local file=$1 line=$2 want=$3 tree
    tree=$(mktemp -d "$work/tree.XXXX")
    for d in resources platform topics window session authoring maintenance help app companion; do
        mkdir -p "$tree/$d"
        printf '#pragma once\n' >"$tree/$d/some.h"
    done
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$line" >>"$tree/$file"
    local out rc
    out=$("$check" "$tree" 2>&1)
    rc=$?
    if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; }; then
        echo "WRONG: $file with '$line' should $want, exit $rc: $out"
        failures=$((failures + 1))
    else
        echo "ok: $file with '$line' must $want"
    fi
}

# The form knows no activity and no program.
case_ window/frm_pr.cpp '#include "session/session_controller.h"' fail
case_ window/frm_pr.h '#include "help/help_controller.h"' fail
case_ window/frm_pr.cpp '#include "app/program.h"' fail
# The activities never reach up to the program, nor across to each other.
case_ session/session_controller.cpp '#include "app/program.h"' fail
case_ authoring/authoring_controller.cpp '#include "session/frm_mb.h"' fail
case_ maintenance/print_sheet.h '#include "session/answers.h"' fail
case_ help/help_controller.cpp '#include <app/program.h>' fail
case_ session/chart.h '#  include   "maintenance/some.h"' fail
case_ session/frm_grf.cpp '#include "../app/program.h"' fail
# The lower layers never reach up.
case_ topics/frm_cuadro_lista.h '#include "window/program_dialog.h"' fail
case_ platform/qt_prompter.cpp '#include "topics/modarch.h"' fail
case_ platform/qt_prompter.cpp '#include "resources/pictures.h"' fail
case_ topics/regpre.cpp '#include "companion/csv_questions.h"' fail
# Neither program includes the other.
case_ companion/main_temario.cpp '#include "app/program.h"' fail
case_ app/program.cpp '#include "companion/some.h"' fail
# A folder of src/ outside every layer.
case_ extras/thing.cpp '#include "topics/regpre.h"' fail
case_ extras/thing.h '#pragma once' fail
# Downward and within a folder is what the layers are for.
case_ session/session_controller.cpp '#include "window/frm_pr.h"' pass
case_ window/frm_pr.cpp '#include "topics/modarch.h"' pass
case_ resources/pictures.cpp '#include "platform/services.h"' pass
case_ app/program.cpp '#include "maintenance/some.h"' pass
case_ main.cpp '#include "app/program.h"' pass
case_ companion/csv_questions.cpp '#include "authoring/some.h"' pass
case_ help/help_controller.cpp '#include "help/some.h"' pass
case_ window/frm_pr.cpp '#include <QMainWindow>' pass
case_ session/frm_mb.cpp '#include "frm_mb.h"' pass

if [ $failures -gt 0 ]; then
    echo "$failures case(s) judged wrongly"
    exit 1
fi
echo "every case judged rightly"
