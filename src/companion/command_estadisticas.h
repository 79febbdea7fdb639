#pragma once

#include "companion/command_line.h"

#include <QtGlobal>

namespace trasvelo::temario {

// trasvelo-temario estadisticas, as it runs at the moment `nowUtcMs` of a clock
// `nowOffsetMinutes` east of UTC: the report's today, and the last 7 and 30 days.
int estadisticasAt(const CommandRun& run, qint64 nowUtcMs, int nowOffsetMinutes);
// The same at the present moment, in the system's time zone.
int estadisticas(const CommandRun& run);

} // namespace trasvelo::temario
