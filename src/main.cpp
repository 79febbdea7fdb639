// Trasvelo: a study program of multiple-choice question topics.
#include "app/program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return trasvelo::runProgram(app);
}
