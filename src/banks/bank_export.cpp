/*
 * Turns a topic into the bytes of a bank file, with notes that tell the user what was left out or
 * changed. exportTopic first reports the parts of the file that do not go, then takes the texts
 * and, except for CSV, checks that the format can hold them. Last it gathers the explanations and
 * hands everything to writeBank. Nothing goes to disk here: the result is an Export, and a refused
 * one has notes but no bytes.
 */
#include "banks/bank_export.h"

#include "banks/question_bank.h"

namespace trasvelo::banks {

Export exportTopic(const TopicFile& topic, const ExportRequest& request) {
    Export out;
    const QString& path = request.shownPath;
    if (topic.strayBytes() > 0)
        out.notes << Note::notice(
            QStringLiteral("aviso: %1 tiene una cola suelta de %2 bytes, que no se exporta")
                .arg(path, QString::number(topic.strayBytes())));
    if (topic.beyondCount())
        out.notes << Note::notice(QStringLiteral("aviso: %1 tiene %2; solo se exportan las %3 "
                                                 "primeras")
                                      .arg(path, questionCount(topic.wholeRecords()),
                                           QString::number(MaxQuestionsInFile)));
    QList<TopicTexts> texts = topic.allTexts();
    out.questions = int(texts.size());
    // CSV skips this whole block, so joinLines has no effect on it and its line breaks stay.
    if (request.format != BankFormat::Csv) {
        QList<std::pair<QString, QString>> problems;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString where =
                QStringLiteral("%1, pregunta %2").arg(path, QString::number(i + 1));
            if (request.joinLines) {
                bool joined = false;
                // Joined before exportProblems looks, so the check sees the texts as they would be
                // written.
                texts[i] = joinedLines(texts.at(i), &joined);
                if (joined)
                    out.notes << Note::line(
                        QStringLiteral("%1: sus saltos de línea se cambian por espacios "
                                       "(--unir-lineas)")
                            .arg(where));
            }
            for (const QString& problem :
                 exportProblems(texts.at(i), request.format, request.joinLines))
                problems.append({where, problem});
        }
        // Tested after the loop, so one run lists the problems of all the questions and not just
        // of the first bad one.
        if (!problems.isEmpty()) {
            out.notes << Note::listed(problems)
                      << Note::notice(QStringLiteral("no se ha escrito nada"));
            out.refused = true;
            return out;
        }
    }
    QStringList explanations;
    if (request.explanations && !request.explanations->isEmpty()) {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A question without an explanation still adds an empty string, which keeps this list
            // in step with texts.
            explanations.append(request.explanations->ofRecord(topic.record(i)));
            out.explained += explanations.last().isEmpty() ? 0 : 1;
        }
    }
    if (out.explained > 0 && !formatEntry(request.format).holdsExplanations) {
        out.notes << Note::notice(
            QStringLiteral("aviso: %1 no tiene sitio para las explicaciones: no se %2 de %3 de %4 "
                           "(gift, moodle-xml y csv las escriben)")
                .arg(formatTitle(request.format),
                     out.explained == 1 ? QStringLiteral("exporta la")
                                        : QStringLiteral("exportan las"),
                     questionCount(out.explained), path));
        // Only the count goes back to 0, after the note has used it; the list is still passed on,
        // and Aiken's entry ignores it.
        out.explained = 0;
    }
    out.bytes = writeBank(request.format, texts, request.options, explanations);
    return out;
}

} // namespace trasvelo::banks
