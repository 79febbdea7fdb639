#pragma once

#include "companion/command_line.h"

#include <QtGlobal>

namespace trasvelo::temario {

// The commands of trasvelo-temario, one function each, in a file of its own
// (command_<name>.cpp); temario_commands.cpp lists them in its table, which the general help
// is made from and runTemario runs them by.
int ajustar(const CommandRun& run);
int comprobar(const CommandRun& run);
int exportar(const CommandRun& run);
int importar(const CommandRun& run);
int listar(const CommandRun& run);
int estadisticas(const CommandRun& run);
int repaso(const CommandRun& run);
int simulacro(const CommandRun& run);
int explicaciones(const CommandRun& run);
int examen(const CommandRun& run);

// estadisticas as it runs at the moment `nowUtcMs` of a clock `nowOffsetMinutes` east of
// UTC: the report's today, and the last 7 and 30 days.
int estadisticasAt(const CommandRun& run, qint64 nowUtcMs, int nowOffsetMinutes);

} // namespace trasvelo::temario
