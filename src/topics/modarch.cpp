/*
 * Keeps at most one topic file open and moves records between it and the buffer Reg. AbrArchivo
 * fills file_, and count, readRecord, writeRecord and appendRecord work on it until close resets
 * it. A missing file or a failed open is shown in a message box and ends the program, while the
 * read and write methods only hand an error number back to their caller.
 */
#include "topics/modarch.h"

#include "platform/prompter.h"
#include "platform/services.h"
#include "resources/catalogue.h"

#include <algorithm>

namespace trasvelo {

ModArch::ModArch(FileSystem& fs, Prompter& prompter, ProgramEnder& ender)
    : fs_(fs), prompter_(prompter), ender_(ender) {}

ModArch::~ModArch() {
    close();
}

bool ModArch::ComArchivo(const QString& fileName) {
    if (!storedName(fs_, RutaApp, fileName).isEmpty())
        return true;
    prompter_.messageBox(msg(6) + QLatin1Char(' ') + fileName, MsgButtons::Ok, MsgIcon::Critical);
    ender_.endProgram();
    return false;
}

QString ModArch::openFailureMessage(int errorNumber, const QString& fileName) {
    int message = 9;
    switch (errorNumber) {
    case fileerr::BadFileName:
    case fileerr::FileNotFound:
    case fileerr::BadFileMode:
    case fileerr::FileAlreadyOpen:
    case fileerr::PermissionDenied:
    case fileerr::PathFileAccess:
    case fileerr::PathNotFound:
        message = 33;
        break;
    case fileerr::TooManyFiles:
        message = 32;
        break;
    default:
        break;
    }
    // A lone CR parts the message into three lines: the error's description, the chosen text with
    // the file name, and message 29.
    const QChar cr(13);
    QString text = QStringLiteral("Error ");
    text += describeFileError(errorNumber);
    text += cr;
    text += msg(message);
    text += QStringLiteral("  ");
    text += fileName;
    text += cr;
    text += msg(29);
    return text;
}

bool ModArch::AbrArchivo(const QString& fileName, int mode) {
    // Only random access is ever asked for; the other modes are refused as a bad mode.
    int error = 0;
    if (mode == 1 || mode == 2) {
        error = fileerr::BadFileMode;
    } else if (file_) {
        error = fileerr::FileAlreadyOpen;
    } else {
        // A topic stored under another letter case is the same topic.
        error = fs_.openRandom(storedPath(fs_, RutaApp, fileName), file_);
    }
    if (error == 0)
        return true;
    // Also drops a file that was open before the call (FileAlreadyOpen), so isOpen() is false
    // after every failure.
    file_.reset();
    prompter_.messageBox(openFailureMessage(error, fileName), MsgButtons::Ok, MsgIcon::None);
    ender_.endProgram();
    return false;
}

int ModArch::count() {
    if (!file_)
        return 0;
    // The division drops a partial record: 5000 bytes give 2. The limit is applied in 64 bits,
    // before the narrowing to int.
    return int(std::min<qint64>(file_->length() / RegPre::RecordLength, MaxRecords));
}

int ModArch::readRecord(int n) {
    QByteArray bytes(RegPre::RecordLength, ' ');
    int error = 0;
    // With no file open or n below 1, Reg becomes spaces and the result is still 0.
    if (file_ && n >= 1) {
        qint64 got = 0;
        error =
            file_->readAt(qint64(n - 1) * RegPre::RecordLength, bytes.data(), bytes.size(), &got);
        // Bytes of a failed read are not kept, so the fill below blanks the whole record.
        if (error != 0)
            got = 0;
        // Whatever lies beyond the end of the file stays spaces.
        std::fill(bytes.begin() + got, bytes.end(), ' ');
    }
    Reg = RegPre::fromBytes(bytes);
    return error;
}

int ModArch::writeRecord(int n) {
    if (!file_)
        return fileerr::BadFileName;
    if (n < 1)
        return fileerr::BadFileName;
    if (const int e = file_->lockForWriting())
        return e;
    const int e = file_->writeAt(qint64(n - 1) * RegPre::RecordLength, Reg.toBytes());
    // Reached whether or not the write succeeded, so the lock never outlasts the call.
    file_->unlock();
    return e;
}

int ModArch::appendRecord(int most) {
    if (!file_)
        return fileerr::BadFileName;
    if (const int e = file_->lockForWriting())
        return e;
    // Counted again under the lock: another program may have added to the topic since.
    const int n = count();
    int e = TopicFull;
    // n counts from 0 here: with 2 whole records the new one goes to byte 4800, over any stray
    // tail.
    if (n < most)
        e = file_->writeAt(qint64(n) * RegPre::RecordLength, Reg.toBytes());
    file_->unlock();
    return e;
}

void ModArch::close() {
    if (file_) {
        file_->close();
        file_.reset();
    }
}

} // namespace trasvelo
