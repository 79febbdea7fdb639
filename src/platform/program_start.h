#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo {

// Starts Trasvelo, the `trasvelo` beside this program (in the same folder, as installed and
// as built), with `arguments`, as a process of its own that outlives this one: by its path
// and an argument list, never through a shell. Returns "", or why it could not be started, in
// Spanish: "no se ha podido abrir Trasvelo (/usr/bin/trasvelo): …".
QString startTrasvelo(const QStringList& arguments);

// Whether a copy of Trasvelo runs now for this user: the program's lock (programLockPath) is
// held by a running copy.
bool trasveloRuns();

} // namespace trasvelo
