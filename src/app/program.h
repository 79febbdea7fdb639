#pragma once

class QApplication;

namespace trasvelo {

// Makes the real services and the shared state, loads the main window and runs the
// program until it ends.
int runProgram(QApplication& app);

} // namespace trasvelo
