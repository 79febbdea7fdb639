// Adding questions: entering the mode, the saves, the full topic and failed writes.
#include "authoring_support.h"

#include "platform/file_system.h"
#include "topics/topic_file.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// The ñ makes the refusal messages below prove that the name is put in capitals beyond ASCII, as
// ESPAÑA.
const QString kTopic = QStringLiteral("Historia de España.pre");

// Pads with spaces to the stored width, so a whole field can be compared at once: "  dos  " is 7
// bytes and gets 593 spaces after it. The argument must not be longer than FieldLength, since
// nothing is cut here.
QByteArray field(const QByteArray& bytes) {
    return bytes + QByteArray(RegPre::FieldLength - bytes.size(), ' ');
}

// A character typed as a key with its text, as a keyboard layout delivers it.
void typeKey(QWidget* w, const QString& text) {
    // The key code is Key_unknown, so the character can reach the box only through the event's
    // text. That suits characters such as Ω and €, which have no plain key of their own.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

// A dead accent followed by a letter, as an input method composes it.
void typeComposed(QWidget* w, const QString& dead, const QString& result) {
    // The preedit text is only shown while composing and is not yet part of the box's contents.
    // The second event carries no preedit, which ends the composition, and its commit string is
    // what gets inserted.
    QInputMethodEvent preedit(dead, {});
    QApplication::sendEvent(w, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(result);
    QApplication::sendEvent(w, &commit);
}

} // namespace

// Drives the adding mode through the real main window, from the menu to the bytes of the topic
// file. A test prepares a topic in the harness folder and queues the expected prompts in the order
// they must appear. It queues them before the click or menu command that raises them, because that
// call returns only after the prompts are answered. An empty verify() then says that the prompts
// matched, and the window, the open and write counters and the file are compared with what the
// step should have left.
class TestAuthoringAdding : public QObject {
    Q_OBJECT
  private slots:
    void chosenTopicEntersAdding();
    void cancelledChoiceStaysIdle();
    // Qt Test takes a slot ending in _data as the table for the slot of the same name, which then
    // runs once for each row.
    void fullTopicIsRefusedAtTheMenu_data();
    void fullTopicIsRefusedAtTheMenu();
    void lastPlaceWarnsSavesAndEndsAdding();
    void saveIntoFullTopicKeepsTheTexts();
    void savesGoOneAfterAnotherAtTheEnd();
    void incompleteTailIsOverwritten();
    void emptyBoxesAreStoredAsSpaces();
    void answeringNoWritesNothing();
    void firstSaveAnsweredNoLeavesAnEmptyTopic();
    void typedTextIsStoredAsTyped();
    void typingStopsAt597();
    void failedWriteKeepsTextsAndMode_data();
    void failedWriteKeepsTextsAndMode();
    void escDropsTheTextsWithoutAsking();
    void aSaveWaitsForAnotherWriterButNotForever();
    void aQuestionAddedMeanwhileIsKept();
};

void TestAuthoringAdding::chosenTopicEntersAdding() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    bool menusOff = false;
    // The menus have to be looked at while the chooser is still open, so the check runs inside the
    // dialog's action and leaves its result in menusOff for after the command returns.
    h.prompter.expectDialog(
        QStringLiteral("FrmCuadroLista"),
        user::inspect([&](QDialog&) { menusOff = activityMenusDisabled(*h.main); },
                      user::chooseEntry(kTopic)));
    h.main->MenAp->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QVERIFY(menusOff);
    QCOMPARE(h.arch.NomTem, kTopic);
    QCOMPARE(entryProblems(*h.main, ModoAnadir), QString());
    // Entering the mode keeps no file open; a save opens the topic for itself, which lets other
    // programs write to it in between.
    QCOMPARE(h.files.openNow, 0);
    for (TextBox* b : h.main->boxes())
        QCOMPARE(b->text(), QString());
}

void TestAuthoringAdding::cancelledChoiceStaysIdle() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    // Esc in the chooser has to leave the window exactly as idle, including the menus that were
    // disabled while the chooser was up.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::pressKey(Qt::Key_Escape));
    h.main->MenAp->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.files.opens, 0);
}

void TestAuthoringAdding::fullTopicIsRefusedAtTheMenu_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("MaxPreguntas") << MaxPreguntas;
    // A count above the limit must be refused as well; a check for equality alone would pass the
    // first row and fail this one.
    QTest::newRow("more than MaxPreguntas") << MaxPreguntas + 7;
}

void TestAuthoringAdding::fullTopicIsRefusedAtTheMenu() {
    QFETCH(int, count);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, count);
    startAdding(h, kTopic, [&] {
        // Refused from the menu, the message starts with the topic's file name in capitals. A save
        // into a full topic shows msg(38) alone.
        h.prompter.expectMessage(QStringLiteral("HISTORIA DE ESPAÑA.PRE ") + msg(38),
                                 MsgButtons::Ok, MsgIcon::Critical);
    });
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(recordCount(h.folder, kTopic), count);
}

void TestAuthoringAdding::lastPlaceWarnsSavesAndEndsAdding() {
    Harness h;
    QVERIFY(h.start());
    // One place is left, so a single save both fills the topic and ends adding.
    h.folder.writeNumberedTopic(kTopic, MaxPreguntas - 1);
    startAdding(h, kTopic);
    QCOMPARE(h.main->Modo, int(ModoAnadir));
    setBoxes(*h.main, numbered(MaxPreguntas));
    // The prompts are queued here instead of through save(), because that helper clicks right
    // after queueing the question and the msg(45) warning must already be waiting by then.
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    h.prompter.expectMessage(msg(45), MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, kTopic), MaxPreguntas);
    QCOMPARE(storedQuestion(h.folder, kTopic, MaxPreguntas), numbered(MaxPreguntas));
    // After the last place is taken the window goes back to idle by itself, with no exit command
    // from the user.
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);

    // Now it is full.
    startAdding(h, kTopic, [&] {
        // The same window is used again, so this also shows that the count is taken afresh from
        // the file and not kept from the first entry.
        h.prompter.expectMessage(QStringLiteral("HISTORIA DE ESPAÑA.PRE ") + msg(38),
                                 MsgButtons::Ok, MsgIcon::Critical);
    });
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
}

void TestAuthoringAdding::saveIntoFullTopicKeepsTheTexts() {
    // Creation may name a topic that is already full.
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Historia.pre"), MaxPreguntas);
    const QByteArray before = h.folder.readBytes(QStringLiteral("Historia.pre"));
    // Naming a topic does not count its questions, so this is a way into adding mode that passes
    // the refusal at the menu; the save has to make the check itself.
    startCreating(h, QStringLiteral("Historia"));
    setBoxes(*h.main, numbered(200));
    // No save question is queued: the full topic is noticed before the user is asked anything.
    h.prompter.expectMessage(msg(38), MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.folder.readBytes(QStringLiteral("Historia.pre")), before);
    // The texts stay in the boxes and the mode stays on, so the user's typing is not lost with the
    // refusal.
    QCOMPARE(boxTexts(*h.main), numbered(200));
    QCOMPARE(h.main->Modo, int(ModoAnadir));
}

void TestAuthoringAdding::savesGoOneAfterAnotherAtTheEnd() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    const QByteArray before = h.folder.readBytes(kTopic);
    startAdding(h, kTopic);
    // The second pass shows that the end of the file is found again for each save: with 2
    // questions stored, the texts go to places 3 and 4.
    for (int i = 3; i <= 4; ++i) {
        setBoxes(*h.main, numbered(i));
        // Read before the save, so that the comparison counts this save's writes alone.
        const int writes = h.files.writes;
        save(h);
        QCOMPARE(h.files.writes, writes + 1); // one piece per record
        QCOMPARE(h.files.openNow, 0);
        for (TextBox* b : h.main->boxes())
            QCOMPARE(b->text(), QString());
        // The click leaves the focus away from the first box; a successful save has to bring it
        // back for the next question.
        QCOMPARE(h.main->focusWidget(), h.main->TxbPe);
        QCOMPARE(entryProblems(*h.main, ModoAnadir), QString());
    }
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, kTopic), 4);
    QCOMPARE(h.folder.readBytes(kTopic).left(before.size()), before);
    QCOMPARE(storedQuestion(h.folder, kTopic, 3), numbered(3));
    QCOMPARE(storedQuestion(h.folder, kTopic, 4), numbered(4));
}

void TestAuthoringAdding::incompleteTailIsOverwritten() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 1);
    const QByteArray first = h.folder.readBytes(kTopic);
    // One stray byte after a whole record stands for a record that was cut short.
    h.folder.writeBytes(kTopic, first + QByteArray("X"));
    QCOMPARE(h.folder.readBytes(kTopic).size(), 2401);
    startAdding(h, kTopic);
    setBoxes(*h.main, numbered(2));
    save(h);
    QCOMPARE(h.prompter.verify(), QString());
    const QByteArray after = h.folder.readBytes(kTopic);
    // The place comes from whole records: 2401 / 2400 gives 1, so the new record starts at offset
    // 2400 and covers the stray byte. Appending at the end of the file would give 4801 bytes and
    // shift every later field by one.
    QCOMPARE(after.size(), 4800);
    QCOMPARE(after.left(2400), first);
    QCOMPARE(storedQuestion(h.folder, kTopic, 2), numbered(2));
}

void TestAuthoringAdding::emptyBoxesAreStoredAsSpaces() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 1);
    startAdding(h, kTopic);
    save(h);
    QCOMPARE(h.prompter.verify(), QString());
    // Empty boxes are not refused. The record still has its full length, four fields of 600
    // spaces, which keeps the places of later records right.
    QCOMPARE(h.folder.readBytes(kTopic).mid(2400), QByteArray(2400, ' '));
}

void TestAuthoringAdding::answeringNoWritesNothing() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    const QByteArray before = h.folder.readBytes(kTopic);
    startAdding(h, kTopic);
    setBoxes(*h.main, numbered(3));
    // Answering No is not an exit: the file keeps its bytes, and the texts and the mode stay so
    // that the user can go on editing.
    save(h, MsgAnswer::No);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.folder.readBytes(kTopic), before);
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(boxTexts(*h.main), numbered(3));
    QCOMPARE(h.main->Modo, int(ModoAnadir));
}

void TestAuthoringAdding::firstSaveAnsweredNoLeavesAnEmptyTopic() {
    Harness h;
    QVERIFY(h.start());
    startCreating(h, QStringLiteral("Geografia"));
    setBoxes(*h.main, numbered(1));
    // The first save of a new topic creates its file even when the answer is No, so the name
    // remains as a file of 0 bytes. Leaving without pressing save creates none.
    save(h, MsgAnswer::No);
    QVERIFY(h.folder.exists(QStringLiteral("Geografia.pre")));
    QCOMPARE(h.folder.readBytes(QStringLiteral("Geografia.pre")).size(), 0);
    QCOMPARE(boxTexts(*h.main), numbered(1));
    // Adding has to be left first, because its menu command is disabled while the mode is on.
    QTest::mouseClick(h.main->CmdSalir, Qt::LeftButton);
    // The chooser lists it as a topic without questions.
    QStringList listed;
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::inspect(
                                [&](QDialog& d) {
                                    // The entries are copied out while the dialog is open; the Esc
                                    // that follows closes it without choosing anything.
                                    auto* list = d.findChild<QListWidget*>();
                                    for (int i = 0; i < list->count(); ++i)
                                        listed << list->item(i)->text();
                                },
                                user::pressKey(Qt::Key_Escape)));
    h.main->MenAp->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(listed, QStringList{QStringLiteral("Geografia.pre")});
}

void TestAuthoringAdding::typedTextIsStoredAsTyped() {
    Harness h;
    QVERIFY(h.start());
    startCreating(h, QStringLiteral("Idiomas"));
    FrmPr& w = *h.main;
    // ¿Qué año es? <Enter> ¡Ñu! — é from a dead accent, Ω refused at entry.
    typeInto(w.TxbPe, QStringLiteral("¿Qu"));
    typeComposed(w.TxbPe, QStringLiteral("´"), QStringLiteral("é"));
    typeInto(w.TxbPe, QStringLiteral(" año"));
    // Ω has no code in the one-byte Windows character set that the stored bytes follow, while €
    // does (0x80), so one is refused and the other accepted.
    typeKey(w.TxbPe, QStringLiteral("Ω"));
    typeInto(w.TxbPe, QStringLiteral(" es?"));
    // Enter puts two characters in the text, carriage return and line feed, and both are stored.
    QTest::keyClick(w.TxbPe, Qt::Key_Return);
    typeInto(w.TxbPe, QStringLiteral("¡Ñu!"));
    QCOMPARE(w.TxbPe->text(), QStringLiteral("¿Qué año es?\r\n¡Ñu!"));
    typeInto(w.TxbRe[0], QStringLiteral("Sí\u00A0señor")); // with a no-break space
    typeKey(w.TxbRe[1], QStringLiteral("€"));
    typeComposed(w.TxbRe[1], QStringLiteral("¨"), QStringLiteral("ü"));
    typeInto(w.TxbRe[2], QStringLiteral("  dos  "));
    save(h);
    QCOMPARE(h.prompter.verify(), QString());

    const QByteArray bytes = h.folder.readBytes(QStringLiteral("Idiomas.pre"));
    QCOMPARE(bytes.size(), 2400);
    // The 18 characters take one byte each, the line break counting as two, and 582 spaces follow.
    // In a C++ literal a hex escape runs on through every hex digit after it, so a letter from a
    // to f right behind one would need the literal to be split.
    QCOMPARE(bytes.mid(0, 600), field(QByteArray("\xBFQu\xE9 a\xF1o es?\x0D\x0A\xA1\xD1u!")));
    QCOMPARE(bytes.mid(600, 600), field(QByteArray("S\xED\xA0se\xF1or")));
    QCOMPARE(bytes.mid(1200, 600), field(QByteArray("\x80\xFC")));
    // Leading spaces are kept as typed. The two trailing ones are stored too, but in the file they
    // cannot be told from the padding.
    QCOMPARE(bytes.mid(1800, 600), field(QByteArray("  dos  ")));
}

void TestAuthoringAdding::typingStopsAt597() {
    Harness h;
    QVERIFY(h.start());
    startCreating(h, QStringLiteral("Largo"));
    FrmPr& w = *h.main;
    // Of the 600 letters typed, the last three do not go in; the stored field then ends in three
    // spaces.
    typeInto(w.TxbPe, QString(600, QLatin1Char('a')));
    // A line break counts two: 595 + 2 fills the box, and nothing more goes in.
    typeInto(w.TxbRe[0], QString(595, QLatin1Char('b')));
    QTest::keyClick(w.TxbRe[0], Qt::Key_Return);
    typeInto(w.TxbRe[0], QStringLiteral("c"));
    save(h);
    QCOMPARE(h.prompter.verify(), QString());
    const QByteArray bytes = h.folder.readBytes(QStringLiteral("Largo.pre"));
    QCOMPARE(bytes.mid(0, 600), field(QByteArray(597, 'a')));
    QCOMPARE(bytes.mid(600, 600), field(QByteArray(595, 'b') + "\x0D\x0A"));
}

void TestAuthoringAdding::failedWriteKeepsTextsAndMode_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("any place") << 3;
    // In the last place the msg(45) warning comes as well, and the failed write must not end
    // adding as a successful one would.
    QTest::newRow("the last place") << MaxPreguntas - 1;
}

void TestAuthoringAdding::failedWriteKeepsTextsAndMode() {
    QFETCH(int, count);
    const bool last = count == MaxPreguntas - 1;
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, count);
    const QByteArray before = h.folder.readBytes(kTopic);
    startAdding(h, kTopic);
    setBoxes(*h.main, numbered(count + 1));

    // Set after entering the mode, so that the failure falls on the save itself.
    h.files.writeError = fileerr::DiskFull;
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    // The warning about the last place comes before the write, so it appears even when the write
    // then fails.
    if (last)
        h.prompter.expectMessage(msg(45), MsgButtons::Ok, MsgIcon::Critical);
    h.prompter.expectMessage(msg(41) + " " + msg(33), MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.folder.readBytes(kTopic), before);
    QCOMPARE(boxTexts(*h.main), numbered(count + 1));
    // The focus is left out of this check, since the click moved it to the button.
    QCOMPARE(entryProblems(*h.main, ModoAnadir, false), QString());
    QCOMPARE(h.ender.ends, 0);

    // Trying again once the disk has room saves the same texts.
    h.files.writeError = 0;
    // The question, and in the last place the warning too, comes again in full; the failed attempt
    // leaves nothing half done to resume. The boxes are not filled again, so the texts saved are
    // the ones that were kept.
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    if (last)
        h.prompter.expectMessage(msg(45), MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, kTopic), count + 1);
    QCOMPARE(storedQuestion(h.folder, kTopic, count + 1), numbered(count + 1));
    // Success ends the two rows differently: the last place returns to idle, any other empties the
    // boxes for the next question.
    if (last)
        QCOMPARE(idleProblems(*h.main), QString());
    else
        QCOMPARE(boxTexts(*h.main), (Question{}));
}

void TestAuthoringAdding::escDropsTheTextsWithoutAsking() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    const QByteArray before = h.folder.readBytes(kTopic);
    startAdding(h, kTopic);
    typeInto(h.main->TxbPe, QStringLiteral("Sin guardar"));
    // pressEscape() sends the key to the widget with the focus, so this makes sure that Esc is
    // tried from inside a box with text in it.
    QCOMPARE(h.main->focusWidget(), h.main->TxbPe);
    pressEscape(*h.main);
    // Only the chooser was queued, so a question about the unsaved text would show up here.
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    QCOMPARE(h.folder.readBytes(kTopic), before);
}

// Another program (trasvelo-temario) holds the topic's write lock while it writes: the save
// waits for it, a short while, and then goes on; one held past the wait makes the save fail
// with the program's message, the texts kept, instead of freezing the window.
void TestAuthoringAdding::aSaveWaitsForAnotherWriterButNotForever() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    startAdding(h, kTopic);
    // flock ties a lock to the open file, not to the process, so this second open conflicts with
    // the program's own just as another process would. A read-only descriptor is enough to take an
    // exclusive lock.
    const int other = ::open(QFile::encodeName(h.folder.file(kTopic)).constData(), O_RDONLY);
    QVERIFY(other >= 0);

    // Let go 100 ms after the save began to wait.
    QCOMPARE(::flock(other, LOCK_EX), 0);
    // Another thread has to release the lock, because save() holds this one until the write is
    // done.
    std::thread lettingGo([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::flock(other, LOCK_UN);
    });
    setBoxes(*h.main, numbered(3));
    save(h);
    // Joined before the checks: a failing QCOMPARE returns from the function, and destroying a
    // std::thread that is still joinable ends the whole program.
    lettingGo.join();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(storedQuestion(h.folder, kTopic, 3), numbered(3));

    // Held past the wait (shortened here from the program's three seconds).
    h.files.real.lockWaitMs = 200;
    QCOMPARE(::flock(other, LOCK_EX), 0);
    setBoxes(*h.main, numbered(4));
    // Reading works although the lock is held, because flock only binds those who ask for the
    // lock.
    const QByteArray before = h.folder.readBytes(kTopic);
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    // A lock that is not obtained in time is reported with the same text as a full disk.
    h.prompter.expectMessage(msg(41) + " " + msg(33), MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.folder.readBytes(kTopic), before);
    QCOMPARE(boxTexts(*h.main), numbered(4));
    QCOMPARE(entryProblems(*h.main, ModoAnadir, false), QString());
    QCOMPARE(h.files.openNow, 0);
    // Once it is let go, the same save goes through.
    ::close(other);
    // Closing the descriptor drops its lock without an explicit unlock. The boxes still hold the
    // fourth question, so nothing is set again.
    save(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(storedQuestion(h.folder, kTopic, 4), numbered(4));
}

// While the save question is up, another program adds questions to the topic: the new one
// goes after them, not over the first of them; and when they fill the topic, it is full.
void TestAuthoringAdding::aQuestionAddedMeanwhileIsKept() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    startAdding(h, kTopic);
    const auto addedElsewhere = [&](int from, int to) {
        // The returned action runs later, inside the prompt, when the outer call is over; from and
        // to are therefore copied, while the harness outlives it and can be held by reference.
        return [&h, from, to] {
            QByteArray bytes = h.folder.readBytes(kTopic);
            for (int i = from; i <= to; ++i) {
                RegPre r;
                r.set(QStringLiteral("Otra %1").arg(i), "b", "c", "d");
                bytes += r.toBytes();
            }
            h.folder.writeBytes(kTopic, bytes); // in place, as an import adds
        };
    };
    setBoxes(*h.main, numbered(3));
    // Two questions were stored when the save began and four when it is answered, so the new one
    // must become the fifth. A place worked out before the question would be 3 and would overwrite
    // "Otra 3".
    h.prompter.expectMessageWhile(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  MsgAnswer::Yes, addedElsewhere(3, 4));
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, kTopic), 5);
    QCOMPARE(storedQuestion(h.folder, kTopic, 3)[0], QStringLiteral("Otra 3"));
    QCOMPARE(storedQuestion(h.folder, kTopic, 4)[0], QStringLiteral("Otra 4"));
    QCOMPARE(storedQuestion(h.folder, kTopic, 5), numbered(3));
    // The extra parentheses keep the commas inside the braces from being read as more macro
    // arguments.
    QCOMPARE(boxTexts(*h.main), (Question{"", "", "", ""}));

    // Filled meanwhile: as a save into a full topic, nothing written, the texts kept.
    setBoxes(*h.main, numbered(6));
    // The topic has five questions when the question opens and is filled up to MaxPreguntas behind
    // it. The check made before asking has passed by then, so it has to be made again after the
    // Yes.
    h.prompter.expectMessageWhile(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  MsgAnswer::Yes, addedElsewhere(6, MaxPreguntas));
    h.prompter.expectMessage(msg(38), MsgButtons::Ok, MsgIcon::Critical);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, kTopic), MaxPreguntas);
    QCOMPARE(boxTexts(*h.main), numbered(6));
    QCOMPARE(entryProblems(*h.main, ModoAnadir, false), QString());
}

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// at the end, after the definition.
QTEST_MAIN(TestAuthoringAdding)
#include "test_authoring_adding.moc"
