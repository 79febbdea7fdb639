#include "help/assistant_viewer.h"

#include "platform/file_system.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace trasvelo {

namespace assistant {

QByteArray contentsCommands() {
    return QByteArrayLiteral("show contents\nsetSource ") + kContentsPage + '\n';
}

QByteArray indexCommands() {
    // The index opens with its search field empty: no keyword is activated.
    return QByteArrayLiteral("show index\n");
}

QByteArray contextCommands(int context) {
    return QByteArrayLiteral("activateIdentifier ") + QByteArray::number(context) + '\n';
}

QString program() {
    const QString bundled =
        QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/assistant");
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    for (const char* name : {"assistant-qt6", "assistant"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace assistant

AssistantViewer::AssistantViewer(FileSystem& files, QString program)
    : files_(files), program_(std::move(program)) {
    // Assistant's own reports (a missing help file among them) reach the user through its
    // windows; its console output is of no use to the program.
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
}

AssistantViewer::~AssistantViewer() {
    end();
}

void AssistantViewer::end() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool AssistantViewer::showContents(const QString& helpFile) {
    return send(helpFile, assistant::contentsCommands());
}

bool AssistantViewer::showIndex(const QString& helpFile) {
    return send(helpFile, assistant::indexCommands());
}

bool AssistantViewer::showContext(const QString& helpFile, int context) {
    return send(helpFile, assistant::contextCommands(context));
}

QString AssistantViewer::collectionPath(const QString& helpFile) {
    // The program names its collection in capitals or in small letters; the file on disk
    // has one spelling of its own.
    const QFileInfo info(helpFile);
    const QString folder = info.path() + QLatin1Char('/');
    const QString stored = storedName(files_, folder, info.fileName());
    return folder + (stored.isEmpty() ? info.fileName() : stored);
}

bool AssistantViewer::startFor(const QString& helpFile) {
    collection_ = collectionPath(helpFile);
    if (program_.isEmpty())
        return false;
    process_.start(program_, {QStringLiteral("-collectionFile"), collection_,
                              QStringLiteral("-enableRemoteControl")});
    return process_.waitForStarted(10000);
}

bool AssistantViewer::send(const QString& helpFile, const QByteArray& commands) {
    // A viewer the user has closed has ended: the request starts a new one. A request for
    // another collection than the one shown needs a viewer of its own.
    const bool sameCollection = collectionPath(helpFile) == collection_;
    if (process_.state() != QProcess::NotRunning)
        process_.waitForFinished(0); // notices a viewer that ended since the last request
    if (process_.state() != QProcess::NotRunning && !sameCollection)
        end();
    if (process_.state() == QProcess::NotRunning && !startFor(helpFile))
        return false;
    // Assistant reads its standard input once it is ready; what is written before waits in
    // the pipe, so the request is not lost while it starts.
    process_.write(commands);
    process_.waitForBytesWritten(2000);
    return true;
}

} // namespace trasvelo
