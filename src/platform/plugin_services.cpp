#include "platform/plugin_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace trasvelo {

namespace plugins {

void* make(const QString& folder, const char* file, const char* entry) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    // Never unloaded: the services it made live until the process ends, and Qt's libraries
    // behind them do not take well to leaving the process early.
    QLibrary library(path);
    using Factory = void* (*)();
    auto factory = reinterpret_cast<Factory>(library.resolve(entry));
    if (!factory) {
        std::fprintf(stderr, "%s: no se puede cargar %s (%s)\n",
                     QCoreApplication::applicationName().toLocal8Bit().constData(),
                     QFile::encodeName(path).constData(),
                     library.errorString().toLocal8Bit().constData());
        std::fflush(stderr);
        return nullptr;
    }
    return factory();
}

} // namespace plugins

LazySoundPlayer::LazySoundPlayer(QString pluginFolder) : folder_(std::move(pluginFolder)) {}

LazySoundPlayer::~LazySoundPlayer() = default;

SoundPlayer* LazySoundPlayer::load() {
    if (!tried_) {
        tried_ = true;
        real_.reset(static_cast<SoundPlayer*>(
            plugins::make(folder_, plugins::SoundFile, plugins::SoundEntry)));
    }
    return real_.get();
}

void LazySoundPlayer::stop() {
    // Nothing has played before the library is loaded: nothing to stop.
    if (real_)
        real_->stop();
}

void LazySoundPlayer::play(const QString& path) {
    if (SoundPlayer* real = load())
        real->play(path);
}

void LazySoundPlayer::prepare(const QStringList& paths) {
    if (real_ || tried_) {
        if (real_)
            real_->prepare(paths);
        return;
    }
    // Loading takes a moment (the sound libraries, the connection to the server): not
    // before what the caller shows next.
    const bool first = waiting_.isEmpty();
    waiting_ << paths;
    if (first)
        QTimer::singleShot(0, &context_, [this] {
            if (SoundPlayer* real = load())
                real->prepare(std::exchange(waiting_, {}));
        });
}

bool LazySoundPlayer::ready(const QString& path) const {
    return real_ && real_->ready(path);
}

LazyPrinter::LazyPrinter(QString pluginFolder) : folder_(std::move(pluginFolder)) {}

LazyPrinter::~LazyPrinter() = default;

Printer* LazyPrinter::load() {
    if (!tried_) {
        tried_ = true;
        real_.reset(static_cast<Printer*>(
            plugins::make(folder_, plugins::PrintingFile, plugins::PrintingEntry)));
    }
    return real_.get();
}

bool LazyPrinter::printItem(const QString& text) {
    Printer* real = load();
    return real && real->printItem(text);
}

bool LazyPrinter::EndDoc() {
    // A document that has no item yet is empty, and an empty document sends nothing.
    return !tried_ || (real_ && real_->EndDoc());
}

void LazyPrinter::KillDoc() {
    if (real_)
        real_->KillDoc();
}

} // namespace trasvelo
