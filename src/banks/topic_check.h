#pragma once

#include <QByteArray>
#include <QStringList>

namespace trasvelo::banks {

// What a look at the bytes of a topic file finds.
struct TopicReport {
    qint64 wholeRecords = 0; // records of 2400 bytes, all of them
    int questions = 0;       // the count the program works with (at most 32767)
    int strayBytes = 0;      // bytes after the last whole record
    QStringList problems;    // one line per kind of problem, in Spanish; empty when sound

    bool sound() const { return problems.isEmpty(); }
};

// Checks a topic file's bytes: a stray tail, a count over 32767, questions and answers that
// are blank, and bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D).
TopicReport checkTopic(const QByteArray& bytes);

// Whether Windows-1252 leaves the byte without a character.
bool isUnassignedByte(unsigned char b);

} // namespace trasvelo::banks
