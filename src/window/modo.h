#pragma once

namespace trasvelo {

// The main window's work modes.
enum Modo : int {
    ModoInactivo = 0,  // idle
    ModoSesion = 1,    // a question session or a repetition of failed questions
    ModoAnadir = 2,    // adding questions
    ModoModificar = 4, // editing the texts of questions
};

} // namespace trasvelo
