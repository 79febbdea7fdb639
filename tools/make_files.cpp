// Makes the files that ship in the program folder, at build time:
//   trasvelo_make_files topic <source.txt> <folder/Name.pre>   a topic from its text source
//   trasvelo_make_files sound chime|buzz <file.wav>             an answer sound
//   trasvelo_make_files place <program folder> <file>...        copies files that are missing
//   trasvelo_make_files icon <pixels> <file.png>                the program's icon at a size
#include "shipping.h"
#include "topic_source.h"
#include "waves.h"

#include "resources/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

using namespace trasvelo::shipping;

namespace {

// Returns 1 so that callers can write "return failWith(...)"; main passes it on as the exit
// status, which tells the build step that it failed.
int failWith(const QString& what) {
    std::fprintf(stderr, "trasvelo_make_files: %s\n", qPrintable(what));
    return 1;
}

int makeTopic(const QString& sourcePath, const QString& target) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot read %1").arg(sourcePath));
    std::vector<SourceQuestion> questions;
    QString error;
    // The whole source is parsed, and the target's name checked, before anything is written, so a
    // mistake in either leaves an existing topic as it was.
    if (!parseTopicSource(QString::fromUtf8(source.readAll()), questions, &error))
        return failWith(sourcePath + QStringLiteral(", ") + error);
    const QFileInfo info(target);
    if (!isTopicFileName(info.fileName()))
        return failWith(QStringLiteral("not a topic file name: %1").arg(info.fileName()));
    if (!writeTopicFile(info.absolutePath(), info.fileName(), questions, &error))
        return failWith(error);
    return 0;
}

int makeSound(const QString& kind, const QString& target) {
    std::vector<qint16> samples;
    if (kind == QStringLiteral("chime"))
        samples = chimeSamples();
    else if (kind == QStringLiteral("buzz"))
        samples = buzzSamples();
    else
        return failWith(QStringLiteral("unknown sound %1").arg(kind));
    // QSaveFile does not create missing folders, so the target's folder is made first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    // QSaveFile writes to a temporary file and puts it in the target's place only at commit(). If
    // an earlier step fails, commit() is not reached and a previous file stays whole.
    if (!out.open(QIODevice::WriteOnly) || out.write(pcmWave(samples)) < 0 || !out.commit())
        return failWith(QStringLiteral("cannot write %1").arg(target));
    return 0;
}

// Files are handled in the order given and the first failure ends the run; those placed before it
// stay, and those after it are not tried.
int place(const QString& folder, const QStringList& files) {
    for (const QString& file : files) {
        QString error;
        switch (placeIfAbsent(file, folder, &error)) {
        case Placing::Placed:
            std::printf("placed %s\n", qPrintable(QFileInfo(file).fileName()));
            break;
        case Placing::AlreadyThere:
            break;
        // Changed stops the run just as Failed does, with the message placeIfAbsent() left in
        // error. Without a default case, the compiler can warn when Placing gains a value.
        case Placing::Changed:
        case Placing::Failed:
            return failWith(error);
        }
    }
    return 0;
}

int makeIcon(const QString& pixels, const QString& target) {
    bool ok = false;
    const int size = pixels.toInt(&ok);
    // Both limits are allowed: "16" and "512" pass, "8" is refused, and "48px" fails in toInt(),
    // which clears ok.
    if (!ok || size < 16 || size > 512)
        return failWith(QStringLiteral("bad icon size %1").arg(pixels));
    // Whole-pixel scaling keeps the drawn pixels sharp.
    const QImage icon = trasvelo::pictures::programIcon().scaled(size, size, Qt::IgnoreAspectRatio,
                                                                 Qt::FastTransformation);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    // The format is named because the image is saved to a device, where there is no file suffix to
    // tell it from.
    if (!out.open(QIODevice::WriteOnly) || !icon.save(&out, "PNG") || !out.commit())
        return failWith(QStringLiteral("cannot write %1").arg(target));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program itself, so four arguments mean the mode and its two values.
    if (args.size() == 4 && args[1] == QStringLiteral("topic"))
        return makeTopic(args[2], args[3]);
    if (args.size() == 4 && args[1] == QStringLiteral("sound"))
        return makeSound(args[2], args[3]);
    if (args.size() == 4 && args[1] == QStringLiteral("icon"))
        return makeIcon(args[2], args[3]);
    // The files start at index 3. With only a folder given, the list is empty and place() succeeds
    // without doing anything.
    if (args.size() >= 3 && args[1] == QStringLiteral("place"))
        return place(args[2], args.mid(3));
    return failWith(
        QStringLiteral("usage: topic <source> <target.pre> | sound chime|buzz "
                       "<target.wav> | place <folder> <file>... | icon <pixels> <target.png>"));
}
