// The printer as a library of its own, loaded the first time something is printed
// (LazyPrinter): Qt Print Support is not mapped into a program that prints nothing.
#include "platform/plugin_services.h"
#include "platform/qt_printer.h"

extern "C" Q_DECL_EXPORT void* trasvelo_printer() {
    return static_cast<trasvelo::Printer*>(new trasvelo::QtPrinter);
}
