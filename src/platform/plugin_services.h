#pragma once

#include "platform/printer.h"
#include "platform/services.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace trasvelo {

// The sound player and the printer live in libraries of their own, beside the program (its
// plugin folder, ProgramFolders::plugins), each with one entry point that makes the real
// service. They are loaded the first time they are needed, so that a start that plays and
// prints nothing maps neither the sound server's client library and the sound file reader
// nor Qt Print Support. A library is loaded once and stays loaded for the life of the process.
namespace plugins {
inline constexpr char SoundFile[] = "trasvelo-sound.so";
inline constexpr char SoundEntry[] = "trasvelo_sound_player";
inline constexpr char PrintingFile[] = "trasvelo-printing.so";
inline constexpr char PrintingEntry[] = "trasvelo_printer";

// Loads `file` of `folder` and calls its entry point, which makes a service and hands it
// over. nullptr when the library or its entry point cannot be had; the reason is said on
// the standard error.
void* make(const QString& folder, const char* file, const char* entry);
} // namespace plugins

// The sound player of the plugin folder, loaded by the first play(), or just after the
// first prepare(): as soon as the events waiting then have been handled (the first question
// of a session is drawn first), so that a session's first answer finds its sound ready.
// Without the library every sound is silence, as without an audio device.
class LazySoundPlayer : public SoundPlayer {
  public:
    explicit LazySoundPlayer(QString pluginFolder);
    ~LazySoundPlayer() override;
    void stop() override;
    void play(const QString& path) override;
    void prepare(const QStringList& paths) override;
    bool ready(const QString& path) const override;
    // Whether the library has been loaded.
    bool loaded() const { return real_ != nullptr; }

  private:
    SoundPlayer* load();
    QString folder_;
    bool tried_ = false;
    std::unique_ptr<SoundPlayer> real_;
    QStringList waiting_; // files to ready once the library is loaded
    QObject context_;     // the receiver of that load
};

// The printer of the plugin folder, loaded by the first item printed. Without the library
// printing fails as it does without a printer.
class LazyPrinter : public Printer {
  public:
    explicit LazyPrinter(QString pluginFolder);
    ~LazyPrinter() override;
    bool printItem(const QString& text) override;
    bool EndDoc() override;
    void KillDoc() override;
    bool loaded() const { return real_ != nullptr; }

  private:
    Printer* load();
    QString folder_;
    bool tried_ = false;
    std::unique_ptr<Printer> real_;
};

} // namespace trasvelo
