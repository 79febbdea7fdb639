// Topic files: the record format, the code page, counting, reading and writing records,
// the checks that end the program on a missing or unopenable file, and a topic that may be
// read but not written, seen through the main window.
#include "harness.h"

#include "window/modo.h"
#include "window/text_box.h"

#include "resources/catalogue.h"
#include "topics/cp1252.h"
#include "topics/modarch.h"
#include "topics/regpre.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// The module with real files in a temporary program folder.
struct Fixture {
    ProgramFolder folder;
    ScriptedPrompter prompter;
    RecordingEnder ender;
    FaultyFileSystem files;
    // ModArch works on the very objects declared above it, as later changes to files show. It must
    // stay last, so that they are built before it and destroyed after it.
    ModArch arch{files, prompter, ender};
    // Without the main window no start-up code sets the folder, so the fixture does it before a
    // file is opened by name.
    Fixture() { arch.RutaApp = folder.path(); }
};

// Unused room in a record is filled with spaces, not zero bytes, so expected contents are built
// from this.
QByteArray spaces(int n) {
    return QByteArray(n, ' ');
}

} // namespace

// A record is 2400 bytes, four fields of 600, and records are numbered from 1. The usual order is
// to open, fill Reg and write it or read into it, and close. The bytes on disk are looked at after
// the close.
class TestTopicFiles : public QObject {
    Q_OBJECT
  private slots:
    void countFollowsWholeRecords_data();
    void countFollowsWholeRecords();
    void strayTailIsOverwrittenByTheNextRecord();
    void writeExtendsTheFileAtTheRecordsOffset();
    void fieldsArePaddedAndCut_data();
    void fieldsArePaddedAndCut();
    void spanishLettersUseTheirCodePageBytes_data();
    void spanishLettersUseTheirCodePageBytes();
    void everyByteReadsBackAsItWas();
    void lineBreaksAreStoredAsCrLf();
    void characterWithoutAByteIsMarked();
    void readBeyondTheEndGivesSpaces();
    void comArchivoIgnoresLetterCase();
    void comArchivoWithTheExactNameListsNothing();
    void missingFileEndsTheProgram();
    void openingCreatesAMissingFile();
    void openingMatchesAStoredNameOfOtherCase();
    void openFailureMessages_data();
    void openFailureMessages();
    void openingTwiceIsFailure55();
    void readOnlyFileOpensForReading();
    void writeFailureIsReported();
};

void TestTopicFiles::countFollowsWholeRecords_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("count");
    // The count is the file's length divided by 2400 with the remainder dropped: 2399 gives 0 and
    // 4801 gives 2.
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one byte short of a record") << 2399 << 0;
    QTest::newRow("one record") << 2400 << 1;
    QTest::newRow("two records and a stray byte") << 4801 << 2;
}

void TestTopicFiles::countFollowsWholeRecords() {
    QFETCH(int, bytes);
    QFETCH(int, count);
    Fixture f;
    f.folder.writeBytes("Historia.pre", QByteArray(bytes, 'x'));
    QVERIFY(f.arch.AbrArchivo("Historia.pre", 0));
    QCOMPARE(f.arch.count(), count);
    f.arch.close();
    // A length that is not a whole number of records is no reason to end the program.
    QCOMPARE(f.ender.ends, 0);
}

void TestTopicFiles::strayTailIsOverwrittenByTheNextRecord() {
    Fixture f;
    // One whole record and a single stray byte make 2401 bytes, and the stray one sits at offset
    // 2400, where record 2 begins.
    f.folder.writeBytes("Historia.pre", QByteArray(2400, 'a') + QByteArray(1, 'z'));
    QVERIFY(f.arch.AbrArchivo("Historia.pre", 0));
    const int n = f.arch.count();
    QCOMPARE(n, 1);
    f.arch.Reg.set("Segunda", "b", "c", "d");
    // The next free number is the count plus one. Record 2 covers offsets 2400 to 4799, so the
    // stray byte is overwritten.
    QCOMPARE(f.arch.writeRecord(n + 1), 0);
    f.arch.close();
    const QByteArray bytes = f.folder.readBytes("Historia.pre");
    // Had the record been appended at the end of the file, the size would be 4801 and record 2
    // would be shifted by one byte.
    QCOMPARE(bytes.size(), 4800);
    QCOMPARE(bytes.mid(2400, 7), QByteArray("Segunda"));
    QVERIFY(!bytes.contains('z'));
}

void TestTopicFiles::writeExtendsTheFileAtTheRecordsOffset() {
    Fixture f;
    QVERIFY(f.arch.AbrArchivo("Nuevo.pre", 0));
    f.arch.Reg.set("Tercera", "", "", "");
    // Record 3 starts at (3 - 1) * 2400 = 4800, though records 1 and 2 were never written.
    QCOMPARE(f.arch.writeRecord(3), 0);
    // The count follows from the length, 7200 / 2400 = 3, so the skipped records are counted too.
    QCOMPARE(f.arch.count(), 3);
    f.arch.close();
    const QByteArray bytes = f.folder.readBytes("Nuevo.pre");
    QCOMPARE(bytes.size(), 7200);
    QCOMPARE(bytes.mid(4800, 7), QByteArray("Tercera"));
    // The word takes 7 of the 2400 bytes. The other 2393, including three empty fields, are
    // spaces.
    QCOMPARE(bytes.mid(4807), spaces(2393));
}

void TestTopicFiles::fieldsArePaddedAndCut_data() {
    QTest::addColumn<int>("length");
    // The lengths lie on both sides of the field's 600 bytes, since padding and cutting meet
    // there.
    QTest::newRow("empty box") << 0;
    QTest::newRow("as much as can be typed") << 597;
    QTest::newRow("a whole field") << 600;
    QTest::newRow("longer than a field") << 650;
}

void TestTopicFiles::fieldsArePaddedAndCut() {
    QFETCH(int, length);
    RegPre r;
    r.set(QString(length, QLatin1Char('q')), QStringLiteral("r"), QString(), QString());
    const QByteArray bytes = r.toBytes();
    QCOMPARE(bytes.size(), 2400);
    // For 650 characters 600 are kept and no padding follows; for 597 all are kept and 3 spaces
    // follow.
    const int kept = std::min(length, 600);
    QCOMPARE(bytes.left(kept), QByteArray(kept, 'q'));
    QCOMPARE(bytes.mid(kept, 600 - kept), spaces(600 - kept));
    // The second field must start at byte 600 whatever the first one holds. An overlong question
    // that spilled over would show up here.
    QCOMPARE(bytes.mid(600, 600), QByteArray("r") + spaces(599));
    QCOMPARE(bytes.mid(1200), spaces(1200));
}

void TestTopicFiles::spanishLettersUseTheirCodePageBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byte");
    QTest::newRow("ñ") << QStringLiteral("ñ") << 0xF1;
    QTest::newRow("Ñ") << QStringLiteral("Ñ") << 0xD1;
    QTest::newRow("á") << QStringLiteral("á") << 0xE1;
    QTest::newRow("¿") << QStringLiteral("¿") << 0xBF;
    QTest::newRow("¡") << QStringLiteral("¡") << 0xA1;
    QTest::newRow("ü") << QStringLiteral("ü") << 0xFC;
    // The euro sign and the opening quote sit between 0x80 and 0x9F, where Latin-1 has control
    // codes. A Latin-1 conversion would pass the rows above and fail on these two.
    QTest::newRow("euro sign") << QStringLiteral("€") << 0x80;
    QTest::newRow("opening quote") << QStringLiteral("“") << 0x93;
}

void TestTopicFiles::spanishLettersUseTheirCodePageBytes() {
    QFETCH(QString, text);
    QFETCH(int, byte);
    Fixture f;
    QVERIFY(f.arch.AbrArchivo("Letras.pre", 0));
    f.arch.Reg.set(text, {}, {}, {});
    QCOMPARE(f.arch.writeRecord(1), 0);
    // Reg still holds the text just written, so it is emptied first. Otherwise a read that did
    // nothing would pass.
    f.arch.Reg.clear();
    f.arch.readRecord(1);
    f.arch.close();
    // A plain char may be signed, which would turn 0xF1 into -15, so both sides are compared as
    // unsigned bytes.
    QCOMPARE(quint8(f.folder.readBytes("Letras.pre").at(0)), quint8(byte));
    // The field comes back at its full 600 characters, and the padding is cut before comparing.
    // Reg keeps its contents after the file is closed.
    QCOMPARE(trimTrailingSpaces(f.arch.Reg.TexPre), text);
}

void TestTopicFiles::everyByteReadsBackAsItWas() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Windows-1252 leaves five byte values without a character. Decoding must still give each of
    // them something distinct that encodes back, or reading and rewriting a record would alter it.
    QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
}

void TestTopicFiles::lineBreaksAreStoredAsCrLf() {
    RegPre r;
    r.set(QStringLiteral("¿Dos\r\nlíneas?"), {}, {}, {});
    // The literal is split because a hex escape takes in every hex digit that follows, and the D
    // of "Dos" is one. The 13 bytes are one for the mark, three for "Dos", two for the line break
    // and seven for the second line.
    QCOMPARE(r.toBytes().left(13), QByteArray("\xBF"
                                              "Dos\r\nl\xEDneas?"));
}

void TestTopicFiles::characterWithoutAByteIsMarked() {
    // Nothing the program lets a user type reaches here, but text from elsewhere must not
    // vanish without a trace.
    QVERIFY(!cp1252::canEncode(QChar(0x0394))); // Greek capital delta
    // The question mark takes the place of exactly one character, so the text after it keeps its
    // position in the field.
    QCOMPARE(cp1252::encode(QStringLiteral("a\u0394b")), QByteArray("a?b"));
}

void TestTopicFiles::readBeyondTheEndGivesSpaces() {
    Fixture f;
    // The file is 2500 bytes long, so record 2, which starts at 2400, has only 100 real bytes.
    f.folder.writeBytes("Corto.pre", QByteArray(2400, 'a') + QByteArray(100, 'b'));
    QVERIFY(f.arch.AbrArchivo("Corto.pre", 0));
    f.arch.readRecord(2); // partly beyond the end
    QCOMPARE(f.arch.Reg.TexPre, QString(100, 'b') + QString(500, ' '));
    // This field lies wholly past the end, so it is blank instead of holding what the previous
    // read left.
    QCOMPARE(f.arch.Reg.ResFal2, QString(600, ' '));
    // Reg still has the 100 letters of the last read, so this also shows that a read finding
    // nothing clears them.
    f.arch.readRecord(9); // wholly beyond the end
    QCOMPARE(f.arch.Reg.toBytes(), spaces(2400));
    f.arch.close();
    // Reading past the end must not lengthen the file.
    QCOMPARE(f.folder.readBytes("Corto.pre").size(), 2500);
}

void TestTopicFiles::comArchivoIgnoresLetterCase() {
    Fixture f;
    f.folder.writeBytes("Historia.pre", {});
    // The stored name differs from both requests only in its letter case, and each must find it
    // without a message.
    QVERIFY(f.arch.ComArchivo("historia.pre"));
    QVERIFY(f.arch.ComArchivo("HISTORIA.PRE"));
    QCOMPARE(f.ender.ends, 0);
    QCOMPARE(f.prompter.verify(), QString());
}

void TestTopicFiles::comArchivoWithTheExactNameListsNothing() {
    Fixture f;
    f.folder.writeBytes("Historia.pre", {});
    QVERIFY(f.arch.ComArchivo("Historia.pre"));
    // The folder is listed only when a name has to be matched in another case, so a name found as
    // it stands costs no listing.
    QCOMPARE(f.files.listCalls, 0);
}

void TestTopicFiles::missingFileEndsTheProgram() {
    Fixture f;
    // The text must match to the letter, including the two spaces before the name.
    f.prompter.expectMessage(QStringLiteral("Falta archivo  Historia.pre"), MsgButtons::Ok,
                             MsgIcon::Critical);
    QVERIFY(!f.arch.ComArchivo("Historia.pre"));
    // The ender only counts the call here, so ComArchivo returns and its false result can be
    // checked as well.
    QCOMPARE(f.ender.ends, 1);
    QCOMPARE(f.prompter.verify(), QString());
}

void TestTopicFiles::openingCreatesAMissingFile() {
    Fixture f;
    // Opening does not insist on an existing file as ComArchivo does: a missing one is created
    // empty and no message appears.
    QVERIFY(f.arch.AbrArchivo("Nuevo.pre", 0));
    QCOMPARE(f.arch.count(), 0);
    f.arch.close();
    QVERIFY(f.folder.exists("Nuevo.pre"));
    QCOMPARE(f.folder.readBytes("Nuevo.pre").size(), 0);
}

void TestTopicFiles::openingMatchesAStoredNameOfOtherCase() {
    Fixture f;
    f.folder.writeTopic("Historia.pre", {{"Uno", "a", "b", "c"}});
    QVERIFY(f.arch.AbrArchivo("historia.pre", 0));
    // A count of 1 shows that the stored file was opened. A new file under the lower-case name
    // would give 0.
    QCOMPARE(f.arch.count(), 1);
    f.arch.close();
    // No second file that differs only in case may be left beside the first.
    QVERIFY(!f.folder.exists("historia.pre"));
}

void TestTopicFiles::openFailureMessages_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    // The last column is a number in the message catalogue. Errors of name, path or permission
    // share message 33, number 67 has message 32, and 61 and 68 take message 9.
    QTest::addColumn<int>("message");
    QTest::newRow("52") << 52 << "Nombre o número de archivo incorrecto" << 33;
    QTest::newRow("53") << 53 << "No se encontró el archivo" << 33;
    QTest::newRow("70") << 70 << "Permiso denegado" << 33;
    QTest::newRow("75") << 75 << "Error de acceso a la ruta o al archivo" << 33;
    QTest::newRow("76") << 76 << "No se encontró la ruta de acceso" << 33;
    QTest::newRow("67") << 67 << "Demasiados archivos" << 32;
    QTest::newRow("61") << 61 << "Disco lleno" << 9;
    QTest::newRow("68") << 68 << "Dispositivo no disponible" << 9;
}

void TestTopicFiles::openFailureMessages() {
    QFETCH(int, error);
    QFETCH(QString, description);
    QFETCH(int, message);
    Fixture f;
    // The file layer is told to fail with this number, so no full disk or missing device is
    // needed.
    f.files.openError = error;
    // The parts are split by carriage returns alone, without line feeds. For 61 the text is "Error
    // Disco lleno", then message 9, two spaces and the file name, then the closing sentence.
    const QString expected = QStringLiteral("Error ") + description + QChar(13) + msg(message) +
                             QStringLiteral("  Historia.pre") + QChar(13) +
                             QStringLiteral("Fin del programa.");
    f.prompter.expectMessage(expected, MsgButtons::Ok, MsgIcon::None);
    QVERIFY(!f.arch.AbrArchivo("Historia.pre", 0));
    // After a failure the module must count as closed, since there is no file behind it.
    QVERIFY(!f.arch.isOpen());
    QCOMPARE(f.ender.ends, 1);
    QCOMPARE(f.prompter.verify(), QString());
}

void TestTopicFiles::openingTwiceIsFailure55() {
    Fixture f;
    QVERIFY(f.arch.AbrArchivo("Uno.pre", 0));
    // The text is written out in full here instead of being built from the catalogue, so a change
    // in the catalogue's wording would also be noticed.
    f.prompter.expectMessage(
        QStringLiteral("Error El archivo ya está abierto\r"
                       "Acceso a archivo infructuoso.  Verifique: Atributo no sea solo lectura, "
                       "disco esté protegido o que archivo esté en uso.  Dos.pre\r"
                       "Fin del programa."),
        MsgButtons::Ok, MsgIcon::None);
    QVERIFY(!f.arch.AbrArchivo("Dos.pre", 0));
    QCOMPARE(f.ender.ends, 1);
    // The refusal comes before the second file is opened: at no time were two open.
    QCOMPARE(f.files.maxOpenAtOnce, 1);
    QCOMPARE(f.prompter.verify(), QString());
}

void TestTopicFiles::readOnlyFileOpensForReading() {
    // As root every file is writable, so the file layer is told to open for reading only,
    // as it does with a file that may be read but not written. A session reads such a
    // topic; a save in editing fails later with the save's own message, and what was
    // typed stays on screen.
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic("Fijo.pre", 2);
    // These bytes are compared at the very end, to show that the failed save left the file
    // untouched.
    const QByteArray before = h.folder.readBytes("Fijo.pre");
    h.files.readOnly = true;

    h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Fijo.pre"));
    h.main->MenSes->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->TxbPe->text(), RegPre::fixed("Pregunta 1"));
    // Leaving the session brings back the idle view, in which the editing command can be used
    // again.
    QTest::mouseClick(h.main->CmdSalir, Qt::LeftButton);

    h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Fijo.pre"));
    h.main->MenModPre->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    // The session showed the question padded to its field, while editing shows it without the
    // trailing spaces.
    QCOMPARE(h.main->TxbPe->text(), QStringLiteral("Pregunta 1"));
    h.main->TxbPe->setText("¿Cambiada?");
    // Changed text makes CmdSeguir ask first. Both messages are scripted before the click because
    // they appear during it.
    h.prompter.expectMessage("¿Guardar pregunta?", MsgButtons::YesNo, MsgIcon::Question,
                             MsgAnswer::Yes);
    h.prompter.expectMessage(
        QStringLiteral("No se puede guardar la pregunta en el archivo temario. Acceso a archivo "
                       "infructuoso.  Verifique: Atributo no sea solo lectura, disco esté "
                       "protegido o que archivo esté en uso."),
        MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    // The one attempted write shows that the save got as far as the file layer and failed there.
    QCOMPARE(h.files.writes, 1);
    QCOMPARE(h.main->Modo, int(ModoModificar));
    // The window stays on question 1 and in editing mode, so the user can try again without
    // retyping.
    QCOMPARE(h.main->Ses.NumPre, 1);
    QCOMPARE(h.main->TxbPe->text(), QStringLiteral("¿Cambiada?"));
    QCOMPARE(h.main->TxbRe[0]->text(), QStringLiteral("Correcta 1"));
    // The file must be closed after a failed write too, or the next opening would be refused as
    // already open.
    QCOMPARE(h.files.openNow, 0);
    // A failed save is reported and the program goes on, unlike a failed opening, which ends it.
    QCOMPARE(h.ender.ends, 0);
    QCOMPARE(h.folder.readBytes("Fijo.pre"), before);
}

void TestTopicFiles::writeFailureIsReported() {
    Fixture f;
    f.folder.writeTopic("Lleno.pre", {{"Uno", "a", "b", "c"}});
    // The number is the one the table above describes as "Disco lleno". It applies to writing
    // only, so the opening still succeeds.
    f.files.writeError = 61;
    QVERIFY(f.arch.AbrArchivo("Lleno.pre", 0));
    f.arch.Reg.set("Dos", "a", "b", "c");
    // The error number goes back to the caller and no message is shown at this level, which leaves
    // the wording to the code that asked for the write.
    QCOMPARE(f.arch.writeRecord(2), 61);
    f.arch.close();
    QCOMPARE(f.folder.readBytes("Lleno.pre").size(), 2400);
}

QTEST_MAIN(TestTopicFiles)
#include "test_topic_files.moc"
