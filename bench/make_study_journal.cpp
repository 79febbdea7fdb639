// Writes a student's study of many answers into a folder, to try the report and the program
// on a large journal by hand:
//   make_study_journal FOLDER [ANSWERS]     (1000000 answers by default)
// then, for instance, trasvelo-temario estadisticas --carpeta FOLDER --abrir
#include "journal_generator.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: make_study_journal FOLDER [ANSWERS]\n");
        return 2;
    }
    trasvelo::bench::StudyShape shape;
    if (args.size() == 3)
        shape.answers = args[2].toInt();
    if (!QDir().mkpath(args[1])) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString error = trasvelo::bench::makeStudy(args[1], shape);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d answers in %s/historial.sqlite\n", shape.answers, qPrintable(args[1]));
    return 0;
}
