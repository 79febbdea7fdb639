// trasvelo-temario on a full topic (32,767 questions, 78.6 MB): the real executable exports
// it to CSV and imports that CSV as a new topic, each against `cp` of the same bytes in the
// same folder, as a process of its own like them. Then the same questions are exported to
// and imported from GIFT, Aiken and Moodle XML, each against the CSV export and import with
// the format named (Aiken with its lines joined, as it holds no line break). The runs take
// turns, round after round, so they share the disk's conditions. Prints figures and ratios;
// asserts nothing.
#include "bench_support.h"
#include "topics/regpre.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace trasvelo;

namespace {

using trasvelo::bench::median;

constexpr int Questions = 32767;
constexpr int Rounds = 5;

QString temarioPath() {
    const QString fromEnv = qEnvironmentVariable("TRASVELO_TEMARIO");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // bench/ and the program folder trasvelo/ sit side by side in the build folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../trasvelo/trasvelo-temario");
}

// Runs a program to its end; milliseconds, or -1 when it failed.
double timed(const QString& program, const QStringList& arguments) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// A full topic of varied questions: accents, a line break, answers of different lengths.
QByteArray fullTopic() {
    QByteArray bytes;
    bytes.reserve(qsizetype(Questions) * RegPre::RecordLength);
    for (int i = 1; i <= Questions; ++i) {
        RegPre r;
        r.set(
            QStringLiteral("¿Cuál es la respuesta de la pregunta n.º %1?\r\nPiénsalo bien.").arg(i),
            QStringLiteral("La correcta, «%1»").arg(i),
            QStringLiteral("Una falsa; la %1").arg(i * 7), QString(40 + i % 300, QLatin1Char('x')));
        bytes += r.toBytes();
    }
    return bytes;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString temario = temarioPath();
    if (!QFile::exists(temario)) {
        std::fprintf(stderr, "trasvelo-temario not found at %s\n", qPrintable(temario));
        return 1;
    }
    QTemporaryDir dir;
    const QString topic = dir.filePath(QStringLiteral("Lleno.pre"));
    {
        QFile f(topic);
        if (!f.open(QIODevice::WriteOnly) || f.write(fullTopic()) < 0)
            return 1;
    }
    std::vector<double> copyTopic, exportMs, copyCsv, importMs;
    qint64 csvSize = 0;
    for (int round = 0; round < Rounds; ++round) {
        const QString csv = dir.filePath(QStringLiteral("lleno.csv"));
        const QString csvCopy = dir.filePath(QStringLiteral("copia.csv"));
        const QString topicCopy = dir.filePath(QStringLiteral("copia.pre"));
        const QString imported = dir.filePath(QStringLiteral("Importado.pre"));
        for (const QString& f : {csv, csvCopy, topicCopy, imported})
            QFile::remove(f);

        copyTopic.push_back(timed(QStringLiteral("cp"), {topic, topicCopy}));
        exportMs.push_back(
            timed(temario, {QStringLiteral("exportar"), topic, QStringLiteral("-o"), csv}));
        csvSize = QFileInfo(csv).size();
        copyCsv.push_back(timed(QStringLiteral("cp"), {csv, csvCopy}));
        importMs.push_back(
            timed(temario, {QStringLiteral("importar"), csv, QStringLiteral("Importado"),
                            QStringLiteral("--carpeta"), dir.path()}));
        if (QFileInfo(imported).size() != QFileInfo(topic).size()) {
            std::fprintf(stderr, "the import did not give the topic back\n");
            return 1;
        }
    }
    const double cpTopic = median(copyTopic), ex = median(exportMs), cpCsv = median(copyCsv),
                 im = median(importMs);
    std::printf("topic of %d questions, %.1f MB; its CSV %.1f MB (median of %d rounds)\n",
                Questions, double(QFileInfo(topic).size()) / 1e6, double(csvSize) / 1e6, Rounds);
    std::printf("%-40s %9.1f ms\n", "cp of the topic", cpTopic);
    std::printf("%-40s %9.1f ms   %6.1f x cp of the topic\n", "exportar (topic -> CSV)", ex,
                ex / cpTopic);
    std::printf("%-40s %9.1f ms\n", "cp of the CSV", cpCsv);
    std::printf("%-40s %9.1f ms   %6.1f x cp of the CSV, %6.1f x cp of the topic\n",
                "importar (CSV -> new topic, fsync)", im, im / cpCsv, im / cpTopic);

    // The formats of the learning platform, against CSV with the format named.
    struct Format {
        const char* word;
        const char* file;
        QStringList exportExtra;
        std::vector<double> exportMs, importMs;
        qint64 size = 0;
    };
    std::vector<Format> formats{{"csv", "banco.csv", {}, {}, {}},
                                {"gift", "banco.gift", {}, {}, {}},
                                {"aiken", "banco.txt", {QStringLiteral("--unir-lineas")}, {}, {}},
                                {"moodle-xml", "banco.xml", {}, {}, {}}};
    for (int round = 0; round < Rounds; ++round) {
        for (Format& f : formats) {
            const QString file = dir.filePath(QLatin1String(f.file));
            const QString imported = dir.filePath(QStringLiteral("Banco.pre"));
            QFile::remove(file);
            QFile::remove(imported);
            f.exportMs.push_back(timed(
                temario, QStringList{QStringLiteral("exportar"), topic, QStringLiteral("--formato"),
                                     QLatin1String(f.word), QStringLiteral("-o"), file} +
                             f.exportExtra));
            f.size = QFileInfo(file).size();
            f.importMs.push_back(
                timed(temario, {QStringLiteral("importar"), file, QStringLiteral("Banco"),
                                QStringLiteral("--formato"), QLatin1String(f.word),
                                QStringLiteral("--carpeta"), dir.path()}));
            if (QFileInfo(imported).size() != QFileInfo(topic).size()) {
                std::fprintf(stderr, "the %s import did not give the topic back\n", f.word);
                return 1;
            }
        }
    }
    const double csvExport = median(formats.front().exportMs);
    const double csvImport = median(formats.front().importMs);
    const double csvMb = double(formats.front().size) / 1e6;
    std::printf("\nthe same %d questions in each format, --formato named (median of %d rounds)\n",
                Questions, Rounds);
    for (const Format& f : formats) {
        const double ex = median(f.exportMs), im = median(f.importMs);
        std::printf("%-11s %6.1f MB   exportar %8.1f ms %5.2f x CSV   importar %8.1f ms %5.2f x "
                    "CSV\n",
                    f.word, double(f.size) / 1e6, ex, ex / csvExport, im, im / csvImport);
    }
    // A Moodle XML file is some three times the size of the others: the import per MB too.
    std::printf("\nimportar per MB of the file, against CSV's\n");
    for (const Format& f : formats) {
        const double mb = double(f.size) / 1e6;
        const double im = median(f.importMs);
        std::printf("%-11s %8.1f ms/MB %5.2f x CSV\n", f.word, im / mb,
                    (im / mb) / (csvImport / csvMb));
    }
    return 0;
}
