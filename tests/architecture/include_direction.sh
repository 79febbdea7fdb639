#!/usr/bin/env bash
# Checks that the program's includes run one way, from the bottom up:
#
#   platform      the services and their real implementations (includes nothing of ours)
#   resources     the message catalogue, colours, pictures, the version
#   topics        topic records and files, the placement of a record's answers
#   window  journal   the main window (a form) and what every activity shares with it;
#                     beside it, the study journal, which knows no window
#   explanations      the teacher's explanations, kept by the journal's identity of a question
#   banks  study      beside each other, the question banks and the study's reckoning
#                     (the scheduler, the review, the report, mock exams) on the journal
#   session  authoring  maintenance  help      the activities, side by side
#   study                                      beside them, the study's reckoning (no widgets)
#   study_window                               beside them, the study window's widgets, which
#                                              only the study window's program includes
#   app (with main.cpp)  companion  study_app  the programs: Trasvelo, trasvelo-temario and
#                                              the study window (trasvelo-estudio)

# A file may include its own folder and any folder of a lower layer; never one of a higher
# layer, and never another folder of its own layer (an activity never includes another
# activity, so the main window's controllers meet only in app/). Nothing includes window/
# but the activities and the program (app/). A folder of src/ that is in no layer fails too,
# so that a new one is given its place here.
#
# Usage: include_direction.sh SRC_DIR. Exit 0 when every include keeps the direction,
# 1 (with one line per wrong include) when not, 2 on a wrong call.
set -u

src=${1:-}
if [ -z "$src" ] || [ ! -d "$src" ]; then
    echo "usage: $0 SRC_DIR" >&2
    exit 2
fi

# Every C++ file of src/ ("F path"), and every include of it ("I path:line"); then one pass
# of awk over them all.
cd "$src" || exit 2
sources() { find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) "$@"; }
{
    sources -printf 'F %P\n'
    sources -exec grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' {} + | sed 's|^\./|I |'
} | LC_ALL=C sort |
    awk -v folders="$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | tr '\n' ' ')" '
    BEGIN {
        layer["platform"] = 0; layer["resources"] = 1; layer["topics"] = 2; layer["window"] = 3
        layer["journal"] = 3; layer["explanations"] = 3.5; layer["banks"] = 4; layer["study"] = 4
        layer["session"] = 5; layer["authoring"] = 5; layer["maintenance"] = 5; layer["help"] = 5
        layer["app"] = 6; layer["companion"] = 6
        # The form is known to the activities and the program alone.
        windowUsers["session"] = 1; windowUsers["authoring"] = 1; windowUsers["maintenance"] = 1
        windowUsers["help"] = 1; windowUsers["app"] = 1
        layer["study_window"] = 5; layer["study_app"] = 6
        # The widgets of the study window are known to the study window alone.
        studyWindowUsers["study_app"] = 1
        n = split(folders, list, " ")
        for (i = 1; i <= n; ++i) isFolder[list[i]] = 1
        problems = 0
    }
    function report(text) { print text; ++problems }
    function folderOf(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "app" } # main.cpp: app
    /^F / {
        rel = substr($0, 3)
        if (!(folderOf(rel) in layer))
            report(rel ": the folder \x27" folderOf(rel) "\x27 is in no layer of this check")
        next
    }
    {
        colon = index($0, ":")
        rel = substr($0, 3, colon - 3)
        line = substr($0, colon + 1)
        folder = folderOf(rel)
        if (!(folder in layer)) next
        if (!match(line, /["<][^">]*[">]/)) next
        target = substr(line, RSTART + 1, RLENGTH - 2)
        while (sub(/^\.\.?\//, "", target)) {} # "../app/x.h" reaches app/ all the same
        slash = index(target, "/")
        if (!slash) next # a file of the same folder, or a system header
        to = substr(target, 1, slash - 1)
        if (!(to in isFolder) || to == folder) next # a library header (Qt, libcsv, ...)
        if ((folder " " target) in borrowed) next
        if (!(to in layer))
            report(rel ": includes " target ", of \x27" to "\x27, which is in no layer of this check")
        else if (layer[to] > layer[folder])
            report(rel ": includes " target ": " folder "/ lies below " to "/")
        else if (layer[to] == layer[folder])
            report(rel ": includes " target ": " folder "/ and " to "/ are side by side")
        else if (to == "window" && !(folder in windowUsers))
            report(rel ": includes " target ": only the activities and the program know the form")
        else if (to == "study_window" && !(folder in studyWindowUsers))
            report(rel ": includes " target ": only the study window knows its widgets")
    }
    END {
        if (problems > 0) {
            print problems " include(s) against the direction platform, resources, topics, window and journal, explanations, banks and study, activities, programs"
            exit 1
        }
        print "every include keeps the direction"
    }'
