// What every reader of question banks must hold on any bytes: problems and notices name
// lines of the input; a refused import builds nothing; an accepted one is whole records, with
// explanations made plain and within their bound; and the topic that the first options giving
// one make comes back record for record through the export and import of each format that its
// texts fit, with its explanations where the format holds them.
#pragma once

#include "banks/bank_format.h"
#include "banks/question_bank.h"
#include "explanations/explanation_text.h"
#include "topics/regpre.h"

#include <cstdlib>

namespace trasvelo::banks::fuzz {

inline void checkNotes(const QList<LineNote>& notes, int lines) {
    for (const LineNote& n : notes) {
        if (n.line < 1 || n.line > lines || n.text.isEmpty())
            std::abort();
    }
}

// A topic's explanations one a record, "" for none: as a part or a reader gives them, or
// none at all.
inline QStringList eachRecords(const QStringList& explanations, int count) {
    QStringList all = explanations;
    all.resize(count);
    return all;
}

// Each explanation as it is kept: made plain, and within the bound.
inline void checkExplanations(const QStringList& explanations, int count) {
    if (!explanations.isEmpty() && explanations.size() != count)
        std::abort(); // one a record, or none
    for (const QString& e : explanations) {
        if (explanations::plainExplanation(e) != e ||
            !explanations::explanationProblem(e).isEmpty())
            std::abort();
    }
}

inline void checkBank(const QByteArray& bytes, BankFormat format) {
    recogniseFormat(bytes);
    const Bank bank = readBank(format, bytes);
    const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1;
    checkNotes(bank.problems, lines);
    for (const BankQuestion& q : bank.questions) {
        if (q.line < 1 || q.line > lines || q.question.line < 1 || q.question.line > lines)
            std::abort();
        for (const BankAnswer& a : q.answers) {
            if (a.text.line < 1 || a.text.line > lines ||
                (!a.feedback.text.isEmpty() && (a.feedback.line < 1 || a.feedback.line > lines)))
                std::abort();
        }
        if (!q.generalFeedback.text.isEmpty() &&
            (q.generalFeedback.line < 1 || q.generalFeedback.line > lines))
            std::abort();
    }
    if (!bank.problems.isEmpty())
        return;
    bool cameBack = false; // the round trip runs once, on the first combination with topics
    for (int combination = 0; combination < 8; ++combination) {
        BankOptions options;
        options.twoWrong = combination & 1;
        options.skipOthers = combination & 2;
        options.byCategory = combination & 4;
        const BankImport im = assembleTopics(bank, options);
        checkNotes(im.notices, lines);
        checkNotes(im.problems, lines);
        if (!im.problems.isEmpty() && !im.topics.isEmpty())
            std::abort(); // all or nothing
        QByteArray all;
        QStringList explanations;
        int count = 0;
        for (const TopicPart& t : im.topics) {
            if (t.count < 1 || t.records.size() != qsizetype(t.count) * RegPre::RecordLength)
                std::abort();
            checkExplanations(t.explanations, t.count);
            all += t.records;
            explanations += eachRecords(t.explanations, t.count);
            count += t.count;
        }
        if (count > bank.questions.size() || (!options.byCategory && im.topics.size() > 1))
            std::abort();
        if (cameBack || all.isEmpty())
            continue;
        cameBack = true;
        // Each format that every question fits gives the same records back.
        const QList<TopicTexts> texts = TopicFile(all).allTexts();
        for (BankFormat f : {BankFormat::Gift, BankFormat::Aiken, BankFormat::MoodleXml}) {
            bool fits = true;
            for (const TopicTexts& q : texts)
                fits = fits && exportProblems(q, f, false).isEmpty();
            if (!fits)
                continue;
            const Bank again = readBank(f, writeBank(f, texts, WriteOptions(), explanations));
            const BankImport back = assembleTopics(again, BankOptions());
            if (!again.problems.isEmpty() || !back.problems.isEmpty() || back.topics.size() != 1 ||
                back.topics.first().records != all)
                std::abort();
            const TopicPart& part = back.topics.first();
            if (formatEntry(f).holdsExplanations &&
                eachRecords(part.explanations, part.count) != explanations)
                std::abort(); // the explanations come back byte for byte
        }
    }
}

} // namespace trasvelo::banks::fuzz
