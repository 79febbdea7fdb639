/*
 * Sets up what a flow test runs on: a temporary folder with topic files, optional mounts over a
 * folder, and the program loaded from it. Topic files go through RegPre, so the program reads back
 * records made by its own code. A test fills the folder, calls start, drives the program, and the
 * harness checks the scripted prompts when it is destroyed.
 */
#include "harness.h"

#include "resources/catalogue.h"
#include "topics/regpre.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

namespace trasvelo::testing {

ProgramFolder::ProgramFolder() {
    dir_.setAutoRemove(true);
}

QString ProgramFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

void ProgramFolder::writeBytes(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file");
    f.write(bytes);
}

QByteArray ProgramFolder::readBytes(const QString& name) const {
    // A file that cannot be opened gives the same empty result as an empty one; exists tells them
    // apart.
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool ProgramFolder::exists(const QString& name) const {
    return QFile::exists(file(name));
}

void ProgramFolder::remove(const QString& name) const {
    QFile::remove(file(name));
}

void ProgramFolder::writeTopic(const QString& name, const std::vector<Question>& questions) const {
    QByteArray bytes;
    for (const Question& q : questions) {
        RegPre r;
        r.set(q[0], q[1], q[2], q[3]);
        bytes += r.toBytes();
    }
    writeBytes(name, bytes);
}

// The result has 64 + 8 * (1 + 65) + (1 + 16) = 609 characters. A text longer than 64 is not cut,
// so it would make the field longer.
QString brokenShortField(const QString& text) {
    QString out = text.leftJustified(64, QLatin1Char(' '));
    for (int line = 0; line < 8; ++line)
        out += QChar(13) + QString(65, QLatin1Char(' '));
    return out + QChar(13) + QString(16, QLatin1Char(' '));
}

TestMount::~TestMount() {
    // Detaching takes the folder out of the tree even while a file on it is still open, where a
    // plain unmount would fail as busy.
    if (!folder_.isEmpty())
        ::umount2(folder_.constData(), MNT_DETACH);
}

bool TestMount::smallMedium(const QString& folder, int kib) {
    // One object holds one mount, since the destructor unmounts only folder_.
    if (!folder_.isEmpty() || ::geteuid() != 0)
        return false;
    const QByteArray native = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
    if (::mount("trasvelo-prueba", native.constData(), "tmpfs", 0, options.constData()) != 0)
        return false;
    folder_ = native;
    return true;
}

bool TestMount::readOnlyOver(const QString& folder) {
    if (!folder_.isEmpty() || ::geteuid() != 0)
        return false;
    const QByteArray native = QFile::encodeName(folder);
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // Noted before the read-only step, so that the destructor still unmounts the folder if that
    // step fails.
    folder_ = native;
    bind_ = true;
    return makeReadOnly();
}

bool TestMount::makeReadOnly() {
    if (folder_.isEmpty())
        return false;
    // A bind mount ignores the read-only flag when it is made, so a remount must add it. Keeping
    // MS_BIND limits the change to this mount point; without it the whole underlying file system
    // would turn read-only.
    const unsigned long flags = MS_REMOUNT | MS_RDONLY | (bind_ ? MS_BIND : 0);
    return ::mount(nullptr, folder_.constData(), nullptr, flags, nullptr) == 0;
}

Question numberedQuestion(int i) {
    const QString s = QString::number(i);
    return {QStringLiteral("Pregunta ") + s, QStringLiteral("Correcta ") + s,
            QStringLiteral("Falsa uno ") + s, QStringLiteral("Falsa dos ") + s};
}

void ProgramFolder::writeNumberedTopic(const QString& name, int n) const {
    std::vector<Question> qs;
    for (int i = 1; i <= n; ++i)
        qs.push_back(numberedQuestion(i));
    writeTopic(name, qs);
}

Harness::Harness() = default;

Harness::~Harness() {
    // Every test checks its prompts, also one that never asked: a prompt nobody expected, or
    // one expected and never shown, fails the test that ran the harness.
    const QString problems = prompter.verify();
    // A test that has already failed keeps its first message, as prompt problems are often only a
    // result of that failure.
    if (!problems.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(QStringLiteral("scripted user: ") + problems), __FILE__, __LINE__);
}

bool Harness::start(bool show) {
    // The program folder path without its separator, as the platform reports it.
    QString folderPath = folder.path();
    // path() ends in a slash, so "/tmp/x/" is handed over as "/tmp/x".
    folderPath.chop(1);
    const bool ok = program->load(12000, 9000, folderPath, guard);
    if (ok && show) {
        main->show();
        if (!QTest::qWaitForWindowExposed(main))
            qWarning("main window not exposed");
    }
    return ok;
}

} // namespace trasvelo::testing
