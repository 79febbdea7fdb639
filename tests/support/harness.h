#pragma once

#include "fakes.h"
#include "scripted_prompter.h"

#include "app/program.h"
#include "platform/qt_printer.h"
#include "platform/removable_drives.h"
#include "platform/services.h"
#include "topics/modarch.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <vector>

namespace trasvelo::testing {

// One question as four texts: question, correct answer, two wrong answers.
using Question = std::array<QString, 4>;

// Question i of a numbered topic: "Pregunta i", "Correcta i", "Falsa uno i", "Falsa dos i".
Question numberedQuestion(int i);

// A field holding a short text (at most 64 characters, no line end) as the sheet prints it:
// the text filled with spaces to 64 characters, eight lines of 65 spaces and a last line of
// 16, joined by carriage returns.
QString brokenShortField(const QString& text);

// A file system mounted on a folder for the time of a test, unmounted when this goes.
// Mounting needs the administrator: each call returns false where it cannot be done.
class TestMount {
  public:
    TestMount() = default;
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    ~TestMount();
    // A tmpfs of `kib` KiB on `folder`: a real small medium.
    bool smallMedium(const QString& folder, int kib);
    // `folder` mounted on itself, read-only: a write-protected disk over what it holds.
    bool readOnlyOver(const QString& folder);
    // The mounted file system becomes read-only.
    bool makeReadOnly();

  private:
    QByteArray folder_;
    bool bind_ = false;
};
// The reason a test that needs a mount gives when it is skipped.
inline constexpr char NoMountHere[] = "mounting a file system needs the administrator";

// A temporary program folder with real files in it.
class ProgramFolder {
  public:
    ProgramFolder();
    // Folder path with its trailing separator, as RutaApp holds it.
    QString path() const;
    QString file(const QString& name) const { return path() + name; }
    void writeBytes(const QString& name, const QByteArray& bytes) const;
    QByteArray readBytes(const QString& name) const;
    bool exists(const QString& name) const;
    void remove(const QString& name) const;
    // Writes a topic file through the program's own record format.
    void writeTopic(const QString& name, const std::vector<Question>& questions) const;
    // A topic of the numbered questions 1 to n.
    void writeNumberedTopic(const QString& name, int n) const;

  private:
    QTemporaryDir dir_;
};

// Everything a flow test needs: the program folder, the scripted services, the shared
// state and the real program (the main window and its controllers, wired as the program
// wires them), started as at start-up on a 12000 x 9000 twip screen.
class Harness {
  public:
    Harness();
    ~Harness();

    ProgramFolder folder;
    ScriptedPrompter prompter;
    RecordingSound sound;
    FixedRandom random;
    RecordingEnder ender;
    FaultyFileSystem files;
    RecordingStarter starter;
    RecordingHelp help;
    AnswerGuard guard;
    // Printing goes into a PDF file of its own folder (sheetPdf()), backups to the folders
    // that TRASVELO_UNIDAD_A and TRASVELO_UNIDAD_B name.
    QTemporaryDir printFolder;
    QtPrinter pdfPrinter{printFolder.filePath(QStringLiteral("hoja.pdf"))};
    FaultyPrinter printer{pdfPrinter};
    FaultyFileMaintenance fileMaintenance;
    MountedRemovableDrives drives;
    Services services{prompter, sound, random,  ender,           files,
                      starter,  help,  printer, fileMaintenance, drives};
    ModArch arch{files, prompter, ender};
    QString sheetPdf() const { return printFolder.filePath(QStringLiteral("hoja.pdf")); }
    std::unique_ptr<Program> program = std::make_unique<Program>(services, arch);
    // The main window of the program.
    FrmPr* const main = &program->form();

    // Start-up (the program's load), then shows the main window. Returns what load returned.
    bool start(bool show = true);
};

} // namespace trasvelo::testing
