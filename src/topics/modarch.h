#pragma once

#include "platform/file_system.h"
#include "topics/regpre.h"

#include <QString>

#include <memory>

namespace trasvelo {

class Prompter;
class ProgramEnder;

// The shared state of the program's module and its topic file routines. One object is
// made at start-up and handed to every window that needs it.
//
// File number 1 is the single channel for topic files: at most one is open, it is opened
// with AbrArchivo and closed again before the handler that opened it returns.
class ModArch {
  public:
    // The largest question count the program works with (counts are 16-bit).
    static constexpr int MaxRecords = 32767;

    ModArch(FileSystem& fs, Prompter& prompter, ProgramEnder& ender);
    ~ModArch();
    ModArch(const ModArch&) = delete;
    ModArch& operator=(const ModArch&) = delete;

    QString RutaApp; // program folder, ending in the separator
    QString NomTem;  // topic chosen or worked on ("" = nothing chosen)
    QString TemSes;  // topic of the last session started
    int NuFal = 0;   // failures recorded in the last session
    int NuSac = 0;   // draws made in the last session
    RegPre Reg;      // the record buffer

    // Returns true when the file exists in RutaApp (letter case ignored). Otherwise shows
    // "Falta archivo  <name>", ends the program and returns false.
    bool ComArchivo(const QString& fileName);
    // Opens RutaApp + fileName as file number 1 (every caller uses mode 0, random access,
    // records of 2400 bytes; a missing file is created). Returns false after showing the
    // failure and ending the program.
    bool AbrArchivo(const QString& fileName, int mode);

    bool isOpen() const { return file_ != nullptr; }
    // Number of whole records of file number 1.
    int count();
    // Reads record n into Reg. Bytes beyond the end of the file read as spaces. Returns 0,
    // or the error number of a failed read (Reg then holds spaces).
    int readRecord(int n);
    // Writes Reg as record n, extending the file. Returns 0 or the failure's error number.
    // The write holds the topic's write lock (OpenFile::lockForWriting): it waits a bounded
    // time for another program that is writing the topic, and fails when another program
    // has replaced or removed the file since it was opened.
    int writeRecord(int n);
    // The result of appendRecord when the topic holds `most` records already.
    static constexpr int TopicFull = -1;
    // Writes Reg after the last whole record of file number 1 as the file is at the moment
    // of the write, under the write lock: record count + 1 when no other program has added
    // to the topic since the count was taken, else after what it added. Writes nothing and
    // returns TopicFull when the topic then holds `most` records or more. Returns 0,
    // TopicFull or the failure's error number.
    int appendRecord(int most);
    // Closes file number 1 (nothing happens when it is closed).
    void close();

    // The message AbrArchivo shows for a failure with the given error number.
    static QString openFailureMessage(int errorNumber, const QString& fileName);
    FileSystem& fileSystem() { return fs_; }

  private:
    FileSystem& fs_;
    Prompter& prompter_;
    ProgramEnder& ender_;
    std::unique_ptr<OpenFile> file_;
};

} // namespace trasvelo
