/*
 * Writes questions to a topic file by driving ModArch, so the record layout is not repeated here.
 * ModArch gets a prompter and an ender that open no window and end no process, and the collected
 * messages become the error text. An older file is deleted first; then the new one is opened, each
 * question is put in Reg and appended, and the file is closed before the result is returned.
 */
#include "shipping.h"

#include "platform/posix_file_system.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "topics/modarch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trasvelo::shipping {
namespace {

// The routines report a failure through a message box and end the program; here both are
// collected and handed back to the caller.
class CollectingPrompter : public Prompter {
  public:
    MsgAnswer messageBox(const QString& text, MsgButtons, MsgIcon) override {
        messages << text;
        return MsgAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&) override { return {}; }
    void showModal(QDialog&) override {}
    QStringList messages;
};

class NotingEnder : public ProgramEnder {
  public:
    void endProgram() override { ended = true; }
    bool ended = false;
};

QString withSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

bool writeTopicFile(const QString& folder, const QString& fileName,
                    const std::vector<SourceQuestion>& questions, QString* error) {
    QDir().mkpath(folder);
    const QString path = withSeparator(folder) + fileName;
    // Records are appended after the existing ones, so an old file with three records would push
    // the first new question to number 4.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(path);
        return false;
    }
    PosixFileSystem files;
    CollectingPrompter prompter;
    NotingEnder ender;
    ModArch arch(files, prompter, ender);
    arch.RutaApp = withSeparator(folder);
    bool ok = arch.AbrArchivo(fileName, 0);
    for (size_t i = 0; ok && i < questions.size(); ++i) {
        const SourceQuestion& q = questions[i];
        arch.Reg.set(q[0], q[1], q[2], q[3]);
        // Record numbers start at 1: in an empty file count() is 0 and the first question becomes
        // record 1.
        const int written = arch.writeRecord(arch.count() + 1);
        if (written != 0) {
            prompter.messages << describeFileError(written);
            ok = false;
        }
    }
    arch.close();
    if (!ok && error)
        *error = prompter.messages.join(QLatin1Char('\n'));
    return ok;
}

} // namespace trasvelo::shipping
