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
    for d in resources platform topics window journal explanations banks study session authoring maintenance \
        help app companion study_window study_app; do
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
# The journal knows no window, no activity and no program, and the window knows no journal.
case_ journal/study_journal.cpp '#include "window/frm_pr.h"' fail
case_ window/frm_pr.h '#include "journal/study_journal.h"' fail
case_ journal/study_journal.h '#include "session/session_controller.h"' fail
case_ journal/journal_reader.cpp '#include "companion/some.h"' fail
case_ journal/journal_file.cpp '#include "app/program.h"' fail
case_ topics/modarch.cpp '#include "journal/question_identity.h"' fail
# Neither program includes the other.
case_ companion/main_temario.cpp '#include "app/program.h"' fail
case_ app/program.cpp '#include "companion/some.h"' fail
# The study library knows no window, activity or program; neither the journal nor the window
# knows it.
case_ study/fsrs_optimizer.h '#include "companion/review_plan.h"' fail
case_ study/fsrs_optimizer.cpp '#include "app/program.h"' fail
case_ study/fsrs_optimizer.cpp '#include "session/session_controller.h"' fail
case_ journal/journal_reader.cpp '#include "study/fsrs_optimizer.h"' fail
case_ window/frm_pr.cpp '#include "study/fsrs_optimizer.h"' fail
case_ study/study_answers.h '#include "companion/fsrs.h"' fail
case_ study/fsrs_optimizer.cpp '#include "journal/journal_reader.h"' pass
case_ study/fsrs_optimizer.cpp '#include "topics/cp1252.h"' pass
case_ companion/command_ajustar.cpp '#include "study/fsrs_optimizer.h"' pass
case_ session/session_controller.cpp '#include "study/fsrs_optimizer.h"' pass
# The bank library and the study library, beside each other below the activities and the
# programs: neither includes the other, nor anything of the programs or of the form.
case_ banks/question_bank.cpp '#include "study/some.h"' fail
case_ study/review_plan.h '#include "banks/topic_check.h"' fail
case_ banks/csv_questions.cpp '#include "companion/command_line.h"' fail
case_ study/review_plan.cpp '#include "companion/named_topics.h"' fail
case_ banks/bank_import.cpp '#include "authoring/some.h"' fail
case_ study/study_figures.cpp '#include "session/some.h"' fail
case_ banks/html_text.cpp '#include "app/program.h"' fail
case_ banks/gift_questions.cpp '#include "window/frm_pr.h"' fail
case_ study/study_report_html.cpp '#include "window/some.h"' fail
case_ banks/csv_questions.cpp '#include "topics/topic_file.h"' pass
case_ banks/csv_questions.cpp '#include "resources/catalogue.h"' pass
case_ study/review_plan.cpp '#include "journal/journal_reader.h"' pass
case_ study/review_plan.h '#include "topics/topic_file.h"' pass
case_ companion/command_importar.cpp '#include "banks/bank_import.h"' pass
case_ companion/command_repaso.cpp '#include "study/review_plan.h"' pass
case_ authoring/some.cpp '#include "banks/bank_import.h"' pass
# Nothing below the companion includes it.
case_ session/session_controller.cpp '#include "companion/some.h"' fail
case_ platform/safe_write.cpp '#include "companion/command_line.h"' fail
case_ topics/topic_file.cpp '#include "companion/named_topics.h"' fail
# Only the activities and the program know the form: not the companion, nor the libraries.
case_ companion/command_listar.cpp '#include "window/frm_pr.h"' fail
case_ journal/study_journal.cpp '#include "window/some.h"' fail
case_ app/wiring.cpp '#include "window/frm_pr.h"' pass
case_ maintenance/print_sheet.h '#include "window/some.h"' pass
# Nothing but the study window's program knows its widgets, and they know no program.
case_ study/exam_sitting.cpp '#include "study_window/some.h"' fail
case_ session/some.cpp '#include "study_window/some.h"' fail
case_ window/frm_pr.cpp '#include "study_window/some.h"' fail
case_ companion/main_temario.cpp '#include "study_window/some.h"' fail
case_ app/program.cpp '#include "study_window/some.h"' fail
case_ study_window/some.cpp '#include "companion/some.h"' fail
case_ study_window/some.cpp '#include "app/program.h"' fail
case_ study_window/some.cpp '#include "study_app/some.h"' fail
case_ study_window/some.cpp '#include "window/frm_pr.h"' fail
case_ study_window/some.cpp '#include "session/some.h"' fail
case_ study_window/some.cpp '#include "study/exam_sitting.h"' pass
case_ study_window/some.cpp '#include "banks/bank_import.h"' pass
# The study window's program, beside the other two: it knows neither, nor the form; it stands
# on its widgets, the libraries and the services.
case_ study_app/study_window.cpp '#include "study_window/exam_sitting_view.h"' pass
case_ study_app/study_window.cpp '#include "banks/bank_import.h"' pass
case_ study_app/study_window.cpp '#include "study/own_topics.h"' pass
case_ study_app/study_window.cpp '#include "help/assistant_viewer.h"' pass
case_ study_app/main_estudio.cpp '#include "platform/qt_texts.h"' pass
case_ study_app/study_window.cpp '#include "app/program.h"' fail
case_ study_app/study_window.cpp '#include "companion/own_topics.h"' fail
case_ study_app/study_window.cpp '#include "window/frm_pr.h"' fail
case_ app/program.cpp '#include "study_app/some.h"' fail
case_ companion/command_repaso.cpp '#include "study_app/some.h"' fail
case_ study/own_topics.cpp '#include "study_app/some.h"' fail
# The teacher's explanations: above the journal, whose identity of a question keys them,
# below the bank and study libraries, which import, export and show them; they know neither
# the form nor the journal's neighbour the window.
case_ explanations/explanation_store.cpp '#include "journal/question_identity.h"' pass
case_ explanations/explanation_store.cpp '#include "platform/safe_write.h"' pass
case_ banks/bank_import.cpp '#include "explanations/explanation_store.h"' pass
case_ study/study_figures.cpp '#include "explanations/explanation_store.h"' pass
case_ authoring/authoring_controller.cpp '#include "explanations/explanation_store.h"' pass
case_ explanations/explanation_store.cpp '#include "banks/question_bank.h"' fail
case_ explanations/explanation_store.cpp '#include "study/some.h"' fail
case_ explanations/explanation_store.cpp '#include "window/some.h"' fail
case_ journal/study_journal.cpp '#include "explanations/explanation_store.h"' fail
case_ topics/topic_file.cpp '#include "explanations/explanation_text.h"' fail
# A folder of src/ outside every layer.
case_ extras/thing.cpp '#include "topics/regpre.h"' fail
case_ extras/thing.h '#pragma once' fail
# Downward and within a folder is what the layers are for: the session activity, editing and
# the companion use the journal, which uses the topic files and the services.
case_ session/session_controller.cpp '#include "journal/study_journal.h"' pass
case_ authoring/authoring_controller.cpp '#include "journal/study_journal.h"' pass
case_ companion/estadisticas.cpp '#include "journal/journal_reader.h"' pass
case_ app/program.h '#include "journal/study_journal.h"' pass
case_ journal/question_identity.cpp '#include "topics/cp1252.h"' pass
case_ journal/journal_file.cpp '#include "platform/file_system.h"' pass
case_ session/session_controller.cpp '#include "window/frm_pr.h"' pass
case_ window/frm_pr.cpp '#include "topics/modarch.h"' pass
case_ resources/pictures.cpp '#include "platform/services.h"' pass
case_ app/program.cpp '#include "maintenance/some.h"' pass
case_ main.cpp '#include "app/program.h"' pass
case_ companion/command_importar.cpp '#include "authoring/some.h"' pass
case_ help/help_controller.cpp '#include "help/some.h"' pass
case_ window/frm_pr.cpp '#include <QMainWindow>' pass
case_ session/frm_mb.cpp '#include "frm_mb.h"' pass

if [ $failures -gt 0 ]; then
    echo "$failures case(s) judged wrongly"
    exit 1
fi
echo "every case judged rightly"
