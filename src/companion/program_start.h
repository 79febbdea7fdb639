#pragma once

#include <QIODevice>
#include <QStringList>

namespace trasvelo::temario {

// Starts Trasvelo, the `trasvelo` beside this program (in the same folder, as installed and
// as built), with `arguments`, as a process of its own that outlives this one: by its path
// and an argument list, never through a shell. Returns `code`, or ExitRefused after saying
// on `err` that it could not be started.
int startTrasvelo(QIODevice& err, const QStringList& arguments, int code);

} // namespace trasvelo::temario
