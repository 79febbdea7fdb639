// What every reader of question banks must hold on any bytes: problems and notices name
// lines of the input; a refused import builds nothing; an accepted one is whole records;
// and the topic that the first options giving one make comes back record for record through
// the export and import of each format that its texts fit.
#pragma once

#include "banks/bank_format.h"
#include "banks/question_bank.h"
#include "topics/regpre.h"

#include <cstdlib>

namespace trasvelo::banks::fuzz {

inline void checkNotes(const QList<LineNote>& notes, int lines) {
    for (const LineNote& n : notes) {
        if (n.line < 1 || n.line > lines || n.text.isEmpty())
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
            if (a.text.line < 1 || a.text.line > lines)
                std::abort();
        }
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
        int count = 0;
        for (const TopicPart& t : im.topics) {
            if (t.count < 1 || t.records.size() != qsizetype(t.count) * RegPre::RecordLength)
                std::abort();
            all += t.records;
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
            const Bank again = readBank(f, writeBank(f, texts));
            const BankImport back = assembleTopics(again, BankOptions());
            if (!again.problems.isEmpty() || !back.problems.isEmpty() || back.topics.size() != 1 ||
                back.topics.first().records != all)
                std::abort();
        }
    }
}

} // namespace trasvelo::banks::fuzz
