#pragma once

#include <QString>
#include <QtGlobal>

namespace trasvelo {

// A journal's -wal file read as SQLite's file format describes it ("The WAL file format"),
// without SQLite: the header, and whether a first frame belongs to it. SQLite holds no lock on
// this file, so reading it beside an open connection disturbs nothing.
//
// The two salts of the header are repeated in every frame. SQLite draws them at random when it
// makes the file, and each time it starts the file over (once everything in it is in the
// journal) it adds one to the first salt and draws the second again: a -wal file is known by
// its salts, and the next one of the same journal by its first salt plus one.
struct WalHeader {
    bool valid = false;     // a whole header: its magic number, version and checksum
    bool hasFrames = false; // and a first frame that belongs to it (salts and checksum)
    quint32 salt1 = 0;
    quint32 salt2 = 0;
};

// The header of the -wal file at `walPath`; not valid when there is none, or none whole.
WalHeader readWalHeader(const QString& walPath);

// The -wal file beside the journal at `journalPath`.
QString walPathOf(const QString& journalPath);

} // namespace trasvelo
