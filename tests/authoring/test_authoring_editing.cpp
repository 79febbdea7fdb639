// Editing questions: the walk through a topic, the save question, the end and failures;
// and the whole road of a topic typed, edited and read back.
#include "authoring_support.h"

#include "explanations/explanation_store.h"
#include "platform/file_system.h"
#include "window/layout.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

const QString kTopic = QStringLiteral("Historia.pre");

// Sends a real click to CmdSeguir. Whatever message or dialog the step will raise must be queued
// on the prompter beforehand, because it is answered during the click.
void next(Harness& h) {
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
}

// Only queues the closing dialog; the click comes from the caller. Call it before the next() that
// leaves the last question, and after queuing the save question if that step also saves, since
// that one appears first.
void expectEnd(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmStp"), user::pressKey(Qt::Key_Return));
}

// The teacher's explanation of each question of the folder's topic `name`, in its order.
QStringList explanationsOf(const Harness& h, const QString& name) {
    const explanations::StoreReading store = explanations::readExplanations(h.folder.path());
    const QByteArray bytes = h.folder.readBytes(name);
    QStringList out;
    for (qsizetype at = 0; at + RegPre::RecordLength <= bytes.size(); at += RegPre::RecordLength)
        out << store.explanations.ofRecord(QByteArrayView(bytes).sliced(at, RegPre::RecordLength));
    return out;
}

// Explanations of the numbered questions `numbers` of the folder: "Explicación n".
void explain(const Harness& h, const QList<int>& numbers) {
    QList<explanations::Explanation> all;
    for (int n : numbers) {
        const Question q = numbered(n);
        RegPre r;
        r.set(q[0], q[1], q[2], q[3]);
        all << explanations::explanationOf(r.toBytes(), QStringLiteral("Explicación %1").arg(n));
    }
    QCOMPARE(explanations::storeExplanations(h.folder.path(), all, explanations::Waiter::Companion)
                 .error,
             QString());
}

// The walk of the three questions of kTopic: the first's question changed, the second's
// wrong answer, the third's right answer, each saved.
void editThree(Harness& h) {
    startEditing(h, kTopic);
    const QString save = QStringLiteral("¿Guardar pregunta?");
    h.main->TxbPe->setText(QStringLiteral("Pregunta uno"));
    h.prompter.expectMessage(save, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    next(h);
    h.main->TxbRe[1]->setText(QStringLiteral("Otra falsa"));
    h.prompter.expectMessage(save, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    next(h);
    h.main->TxbRe[0]->setText(QStringLiteral("Correcta tres"));
    h.prompter.expectMessage(save, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    expectEnd(h);
    next(h);
}

} // namespace

class TestAuthoringEditing : public QObject {
    Q_OBJECT
  private slots:
    void fieldsShowWithoutPaddingOnly();
    void continueButtonSitsCentredAndStays();
    void unchangedWalkAsksNothingAndEnds();
    void otherLineBreaksAreNoChange();
    void noBreakSpaceAndSpaceAreDifferentTexts();
    void untouchedFieldIsWrittenBackAsRead_data();
    void untouchedFieldIsWrittenBackAsRead();
    void changedFieldTooLongIsNotSaved();
    void changesAskBeforeSaving_data();
    void changesAskBeforeSaving();
    void savedTrailingSpacesAreGoneNextTime();
    void leavingMidwayKeepsWhatWasSaved();
    void oneQuestionTopicEndsAtTheFirstStep_data();
    void oneQuestionTopicEndsAtTheFirstStep();
    void topicWithoutQuestionsEndsAtOnce_data();
    void topicWithoutQuestionsEndsAtOnce();
    void cancelledChoiceChangesNothing();
    void failedWriteKeepsTheQuestionOnScreen();
    void topicGoneMidwayEndsTheProgram();
    void aTopicReplacedMeanwhileIsNotWrittenBlind();
    void typedEditedAndReadBackExactly();
    void theExplanationFollowsTheEdit();
    void anEditWithNoExplanationTouchesNoFile();
    void explanationsThatCannotBeWrittenNeverStopTheEdit();
};

void TestAuthoringEditing::fieldsShowWithoutPaddingOnly() {
    Harness h;
    QVERIFY(h.start());
    // Fills the field to its last character. The closing y differs from the rest, so a text cut
    // short or shifted by one would show.
    const QString full600 = QString(599, QLatin1Char('x')) + QLatin1Char('y');
    h.folder.writeTopic(kTopic, {{QStringLiteral("  ¿Dónde?\r\nLínea dos"), full600,
                                  QStringLiteral(" uno\u00A0dos"), QString()},
                                 numbered(2)});
    startEditing(h, kTopic);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(entryProblems(*h.main, ModoModificar), QString());
    QCOMPARE(h.main->Ses.NumPre, 1);
    // The question is on screen and the file is already closed again; it is not held open between
    // steps.
    QCOMPARE(h.files.openNow, 0);
    // The extra parentheses are needed: without them the preprocessor would split the braces at
    // their commas into more macro arguments.
    QCOMPARE(boxTexts(*h.main), (Question{QStringLiteral("  ¿Dónde?\r\nLínea dos"), full600,
                                          QStringLiteral(" uno\u00A0dos"), QString()}));
    // Nothing touched: no question, and on to the next one.
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->Ses.NumPre, 2);
    QCOMPARE(boxTexts(*h.main), numbered(2));
}

void TestAuthoringEditing::continueButtonSitsCentredAndStays() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    startEditing(h, kTopic);
    const double W = h.main->outerWidthTwips();
    const double H = h.main->outerHeightTwips();
    // The left edge is worked out from 1815 and the width drawn is 1575, so the two figures are
    // not interchangeable. Dividing by 1.14 instead of 2 puts the button low in the window.
    const TwipRect expected{(W - 1815) / 2, (H - 495) / 1.14, 1575, 495};
    // For the 11760 x 8280 window of a 12000 x 9000 screen: 4972.5, 6828.95.
    const QPointF design = continueButtonPlace(11760, 8280, 1815, 495);
    QCOMPARE(design.x(), 4972.5);
    // (8280 - 495) / 1.14 is 6828.947..., so it is compared in whole hundredths; x is exactly 9945
    // / 2 and needs no rounding.
    QCOMPARE(qRound(design.y() * 100), 682895);
    const QRect at = expected.toPixels(h.main->scale());
    QCOMPARE(h.main->CmdSeguir->geometry(), at);
    // Where the layout puts the hidden CmdGuaPre.
    QCOMPARE(h.main->CmdSeguir->pos(), h.main->CmdGuaPre->pos());
    // The layout does not move it.
    h.main->Dimensiones();
    next(h);
    QCOMPARE(h.main->CmdSeguir->geometry(), at);
}

void TestAuthoringEditing::unchangedWalkAsksNothingAndEnds() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    const QByteArray before = h.folder.readBytes(kTopic);
    startEditing(h, kTopic);
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(boxTexts(*h.main), numbered(i));
        // Only the click that leaves question 3 raises FrmStp; the first two clicks must pass
        // without any dialog.
        if (i == 3)
            expectEnd(h);
        next(h);
        QCOMPARE(h.files.openNow, 0);
    }
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    // Counting writes catches what the byte comparison below would miss: a save that puts back the
    // same bytes.
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.folder.readBytes(kTopic), before);
}

void TestAuthoringEditing::otherLineBreaksAreNoChange() {
    // A topic written by another program with lone CR or LF breaks: passing its question
    // untouched asks nothing and writes nothing.
    Harness h;
    QVERIFY(h.start());
    h.folder.writeTopic(kTopic, {{QStringLiteral("Uno\rdos"), QStringLiteral("tres\ncuatro"),
                                  QStringLiteral("cinco\r\nseis"), QStringLiteral("siete")}});
    const QByteArray before = h.folder.readBytes(kTopic);
    startEditing(h, kTopic);
    // The stored text has 7 characters and the box shows 8, because the lone CR is displayed as CR
    // LF. Comparing the box with the raw field would therefore report a change nobody made.
    QCOMPARE(h.main->TxbPe->text(), QStringLiteral("Uno\r\ndos"));
    expectEnd(h);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.folder.readBytes(kTopic), before);
}

void TestAuthoringEditing::noBreakSpaceAndSpaceAreDifferentTexts() {
    // Two questions that differ only in a no-break space (0xA0) against a space (0x20):
    // each shows its own text, and walking past them untouched asks and writes nothing.
    Harness h;
    QVERIFY(h.start());
    const QString nbsp = QStringLiteral("x\u00A0y"), space = QStringLiteral("x y");
    h.folder.writeTopic(kTopic, {{nbsp, nbsp, nbsp, nbsp}, {space, space, space, space}});
    const QByteArray before = h.folder.readBytes(kTopic);
    // Byte 0 is the x, so byte 1 must be the no-break space. This proves it reached the file; had
    // it been stored as a plain space, both questions would be alike and the rest would prove
    // nothing. quint8 avoids comparing a char that may be negative.
    QCOMPARE(quint8(before.at(1)), quint8(0xA0));
    startEditing(h, kTopic);
    QCOMPARE(boxTexts(*h.main), (Question{nbsp, nbsp, nbsp, nbsp}));
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(boxTexts(*h.main), (Question{space, space, space, space}));
    expectEnd(h);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.folder.readBytes(kTopic), before);
}

void TestAuthoringEditing::untouchedFieldIsWrittenBackAsRead_data() {
    QTest::addColumn<QByteArray>("lineBreak"); // as another program stored it
    QTest::newRow("lone LF") << QByteArray("\n");
    QTest::newRow("lone CR") << QByteArray("\r");
}

void TestAuthoringEditing::untouchedFieldIsWrittenBackAsRead() {
    // A full field stored with a lone line break shows one character longer in its box,
    // where the break reads as CR LF. Saving a change to another box of the question
    // writes that field back exactly as it was read.
    QFETCH(QByteArray, lineBreak);
    Harness h;
    QVERIFY(h.start());
    RegPre r;
    // The third field is left empty here because its 600 bytes are replaced below.
    r.set(QStringLiteral("Pregunta 1"), QStringLiteral("Correcta 1"), QString(),
          QStringLiteral("Falsa dos 1"));
    QByteArray bytes = r.toBytes();
    const QByteArray full = "a" + lineBreak + "b" + QByteArray(597, 'x');
    // 1 + 1 + 1 + 597 = 600. Any other size would shift the fourth field and change the record
    // length.
    QCOMPARE(full.size(), RegPre::FieldLength);
    // Fields start at 0, 600, 1200 and 1800, so this is the first false answer, shown in TxbRe[1].
    bytes.replace(1200, 600, full);
    h.folder.writeBytes(kTopic, bytes);

    startEditing(h, kTopic);
    // 601 characters: the single break byte has become two. Written back from the box, this text
    // would no longer fit its field.
    QCOMPARE(h.main->TxbRe[1]->text(), QStringLiteral("a\r\nb") + QString(597, QLatin1Char('x')));
    // A different box is changed, so the record has to be written while the full field itself
    // counts as untouched.
    h.main->TxbPe->setText(QStringLiteral("Pregunta cambiada"));
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    expectEnd(h);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.files.writes, 1);
    const QByteArray after = h.folder.readBytes(kTopic);
    QCOMPARE(after.size(), bytes.size());
    // fixed() brings the 17 characters to the full field length, and Latin-1 gives one byte for
    // each character.
    QCOMPARE(after.left(600), RegPre::fixed(QStringLiteral("Pregunta cambiada")).toLatin1());
    QCOMPARE(after.mid(600), bytes.mid(600)); // the other three fields, byte for byte
}

void TestAuthoringEditing::changedFieldTooLongIsNotSaved() {
    // A full field stored with two lone line breaks shows two characters longer. Shortened
    // by one character it still does not fit its 600: the save is refused with a message
    // rather than cut, and the texts stay. One more character off, and it is saved whole.
    Harness h;
    QVERIFY(h.start());
    RegPre r;
    r.set(QStringLiteral("Pregunta 1"), QString(), QStringLiteral("Falsa uno 1"),
          QStringLiteral("Falsa dos 1"));
    QByteArray bytes = r.toBytes();
    // 5 + 595 = 600 bytes, with two lone LF breaks. The box will show 602 characters, one more for
    // each break.
    bytes.replace(600, 600, "a\nb\nc" + QByteArray(595, 'x'));
    h.folder.writeBytes(kTopic, bytes);

    startEditing(h, kTopic);
    TextBox* box = h.main->TxbRe[0];
    const QString shown = QStringLiteral("a\r\nb\r\nc") + QString(595, QLatin1Char('x'));
    QCOMPARE(box->text(), shown);
    // Without the leading a, 602 becomes 601, still one over the field.
    const QString lessA = QStringLiteral("\r\nb\r\nc") + QString(595, QLatin1Char('x'));
    box->setText(lessA); // 601 characters as stored
    // One click raises both messages in this order: the question first, then, after Yes, the
    // refusal. No closing dialog is queued, because the step must not be taken.
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    h.prompter.expectMessage(
        QStringLiteral("No se puede guardar la pregunta en el archivo temario."), MsgButtons::Ok,
        MsgIcon::Critical);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.folder.readBytes(kTopic), bytes);
    // Still on question 1 with the edited text in place, so the user can shorten it and click
    // again.
    QCOMPARE(h.main->Ses.NumPre, 1);
    QCOMPARE(box->text(), lessA);
    QCOMPARE(entryProblems(*h.main, ModoModificar, false), QString());

    // The b goes too: 2 + 2 + 1 + 595 = 600.
    box->setText(QStringLiteral("\r\n\r\nc") + QString(595, QLatin1Char('x'))); // 600: fits
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    expectEnd(h);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    // A changed field is stored as the box shows it, so its breaks are now CR LF, unlike an
    // untouched field, which keeps its lone ones.
    QCOMPARE(h.folder.readBytes(kTopic).mid(600, 600),
             QByteArray("\r\n\r\nc") + QByteArray(595, 'x'));
    QCOMPARE(h.folder.readBytes(kTopic).mid(1200), bytes.mid(1200));
}

// Each row changes only the question text. Case, leading spaces and line breaks count as part of
// the text, and trailing spaces are enough to raise the question although they are not there when
// the field is read back.
void TestAuthoringEditing::changesAskBeforeSaving_data() {
    QTest::addColumn<QString>("question"); // what the question box ends up holding
    QTest::addColumn<int>("answer");       // MsgAnswer
    QTest::addColumn<QString>("stored");   // the stored question text afterwards
    const QString old = QStringLiteral("Pregunta 1");
    const int yes = int(MsgAnswer::Yes);
    const int no = int(MsgAnswer::No);
    QTest::newRow("case, yes") << "pregunta 1" << yes << "pregunta 1";
    QTest::newRow("case, no") << "pregunta 1" << no << old;
    // Yes does cause a write here, yet the stored text reads the same as before, since the added
    // spaces cannot be told from the padding of the field.
    QTest::newRow("trailing spaces, yes") << "Pregunta 1   " << yes << old;
    QTest::newRow("trailing spaces, no") << "Pregunta 1   " << no << old;
    QTest::newRow("leading space, yes") << " Pregunta 1" << yes << " Pregunta 1";
    QTest::newRow("line break, yes") << "Pregunta\r\n1" << yes << "Pregunta\r\n1";
    QTest::newRow("new text, no") << "¿Otra?" << no << old;
    QTest::newRow("emptied, yes") << "" << yes << "";
}

void TestAuthoringEditing::changesAskBeforeSaving() {
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    const QByteArray before = h.folder.readBytes(kTopic);
    startEditing(h, kTopic);
    h.main->TxbPe->setText(question);
    // Queued for every row, the No rows included: the question depends on the text having changed,
    // not on the answer that follows.
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                             MsgAnswer(answer));
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    // Yes and No both move on to question 2; the answer decides only whether the record is written
    // first.
    QCOMPARE(h.main->Ses.NumPre, 2);
    QCOMPARE(boxTexts(*h.main), numbered(2));
    QCOMPARE(h.files.openNow, 0);
    const QByteArray after = h.folder.readBytes(kTopic);
    QCOMPARE(after.size(), before.size());
    // From byte 600 on, this covers the other three fields of question 1 and the whole of question
    // 2.
    QCOMPARE(after.mid(600), before.mid(600)); // only the question text can change
    QCOMPARE(storedQuestion(h.folder, kTopic, 1)[0], stored);
    // No must cause no write at all, not even one of the old text.
    QCOMPARE(h.files.writes, answer == int(MsgAnswer::Yes) ? 1 : 0);
}

void TestAuthoringEditing::savedTrailingSpacesAreGoneNextTime() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 1);
    startEditing(h, kTopic);
    // Two spaces more than the stored answer, enough to count as a change in this walk.
    h.main->TxbRe[2]->setText(QStringLiteral("Falsa dos 1  "));
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    expectEnd(h);
    next(h);
    startEditing(h, kTopic);
    QCOMPARE(h.main->TxbRe[2]->text(), QStringLiteral("Falsa dos 1"));
    // Only the closing dialog is queued for the second walk; a save question here would show up in
    // verify() as not expected.
    expectEnd(h);
    next(h); // and it no longer counts as changed
    QCOMPARE(h.prompter.verify(), QString());
}

void TestAuthoringEditing::leavingMidwayKeepsWhatWasSaved() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    const qint64 length = h.folder.readBytes(kTopic).size();
    startEditing(h, kTopic);
    h.main->TxbRe[0]->setText(QStringLiteral("Corregida"));
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    next(h);
    // Typed into question 2 and never confirmed with CmdSeguir, so Escape has to discard it.
    h.main->TxbPe->setText(QStringLiteral("Sin guardar"));
    h.main->TxbPe->setFocus();
    pressEscape(*h.main);
    QCOMPARE(h.prompter.verify(), QString()); // leaving asks nothing
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    // Same length as before: the save of question 1 replaced its record in place and leaving added
    // none.
    QCOMPARE(h.folder.readBytes(kTopic).size(), length);
    Question first = numbered(1);
    // Index 1 is the correct answer, the field behind TxbRe[0].
    first[1] = QStringLiteral("Corregida");
    QCOMPARE(storedQuestion(h.folder, kTopic, 1), first);
    QCOMPARE(storedQuestion(h.folder, kTopic, 2), numbered(2));
    QCOMPARE(storedQuestion(h.folder, kTopic, 3), numbered(3));
}

void TestAuthoringEditing::oneQuestionTopicEndsAtTheFirstStep_data() {
    QTest::addColumn<bool>("change");
    QTest::newRow("unchanged") << false;
    QTest::newRow("saved") << true;
}

void TestAuthoringEditing::oneQuestionTopicEndsAtTheFirstStep() {
    QFETCH(bool, change);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 1);
    startEditing(h, kTopic);
    // With a change, the same click has to save and then end, so the save question is queued ahead
    // of the closing dialog.
    if (change) {
        h.main->TxbRe[1]->setText(QStringLiteral("Otra"));
        h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                 MsgAnswer::Yes);
    }
    expectEnd(h);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    // One record, 4 x 600 bytes, whether or not it was saved.
    QCOMPARE(h.folder.readBytes(kTopic).size(), 2400);
    QCOMPARE(storedQuestion(h.folder, kTopic, 1)[2],
             change ? QStringLiteral("Otra") : QStringLiteral("Falsa uno 1"));
}

void TestAuthoringEditing::topicWithoutQuestionsEndsAtOnce_data() {
    QTest::addColumn<int>("length");
    // 2399 is one byte short of a record, so the file holds no whole question and is treated like
    // an empty one.
    QTest::newRow("empty file") << 0;
    QTest::newRow("less than a record") << 2399;
}

void TestAuthoringEditing::topicWithoutQuestionsEndsAtOnce() {
    QFETCH(int, length);
    Harness h;
    QVERIFY(h.start());
    const QByteArray bytes(length, 'z');
    h.folder.writeBytes(kTopic, bytes);
    bool menusOff = false;
    bool boxesHidden = false;
    // The chooser and the closing dialog are both queued by hand, since they follow each other
    // inside a single trigger() with no question shown between them.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(kTopic));
    h.prompter.expectDialog(QStringLiteral("FrmStp"),
                            user::inspect(
                                [&](QDialog&) {
                                    // Read while FrmStp is open; after it closes the window is
                                    // idle again and these states can no longer be seen.
                                    menusOff = activityMenusDisabled(*h.main);
                                    boxesHidden = !h.main->TxbPe->isVisible();
                                },
                                user::pressKey(Qt::Key_Escape)));
    h.main->MenModPre->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QVERIFY(menusOff);
    QVERIFY(boxesHidden);
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.files.writes, 0);
    QCOMPARE(h.folder.readBytes(kTopic), bytes);
}

void TestAuthoringEditing::cancelledChoiceChangesNothing() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    bool menusOn = false;
    h.prompter.expectDialog(
        QStringLiteral("FrmCuadroLista"),
        user::inspect([&](QDialog&) { menusOn = activityMenusEnabled(*h.main); },
                      user::clickButton(QStringLiteral("CmdCl"))));
    h.main->MenModPre->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QVERIFY(menusOn);
    QCOMPARE(idleProblems(*h.main), QString());
    // Listing the topics for the chooser opens none of them.
    QCOMPARE(h.files.opens, 0);
}

void TestAuthoringEditing::failedWriteKeepsTheQuestionOnScreen() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    const QByteArray before = h.folder.readBytes(kTopic);
    startEditing(h, kTopic);
    next(h);
    QCOMPARE(h.main->Ses.NumPre, 2);
    Question edited = numbered(2);
    edited[0] = QStringLiteral("¿Cambiada?");
    setBoxes(*h.main, edited);

    // Makes writes fail until it is set back to 0, while the file itself stays readable.
    h.files.writeError = fileerr::PermissionDenied;
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    h.prompter.expectMessage(msg(41) + " " + msg(33), MsgButtons::Ok, MsgIcon::Critical);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    // The step to the next question depends on the write having succeeded; moving on first would
    // lose the edited texts.
    QCOMPARE(h.main->Ses.NumPre, 2);
    QCOMPARE(boxTexts(*h.main), edited);
    QCOMPARE(entryProblems(*h.main, ModoModificar, false), QString());
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.folder.readBytes(kTopic), before);
    QCOMPARE(h.ender.ends, 0);

    // The next click asks again and, with the write allowed, saves and moves on.
    h.files.writeError = 0;
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->Ses.NumPre, 3);
    QCOMPARE(boxTexts(*h.main), numbered(3));
    QCOMPARE(storedQuestion(h.folder, kTopic, 2), edited);
    QCOMPARE(h.folder.readBytes(kTopic).size(), before.size());
}

void TestAuthoringEditing::topicGoneMidwayEndsTheProgram() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    startEditing(h, kTopic);
    // Removed while question 1 is on screen, which works out because the file is not held open.
    h.folder.remove(kTopic);
    // The question is untouched, so no save question comes first; the missing file is noticed when
    // the step goes back to the topic.
    h.prompter.expectMessage(msg(6) + " " + kTopic, MsgButtons::Ok, MsgIcon::Critical);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    // A missing topic ends the program, whereas a failed write leaves it running with ends at 0.
    QCOMPARE(h.ender.ends, 1);
    QVERIFY(!h.folder.exists(kTopic)); // not brought back by an opening
}

void TestAuthoringEditing::typedEditedAndReadBackExactly() {
    // A new topic of ten questions typed with accents and line breaks, two of them edited,
    // then walked again and run as a session: every box shows exactly what was typed.
    Harness h;
    QVERIFY(h.start());
    startCreating(h, QStringLiteral("  Lengua Española "));
    QCOMPARE(h.arch.NomTem, QStringLiteral("Lengua Española.pre"));
    // Holds what each question is expected to read. The edits below update it too, so later walks
    // compare with the latest text.
    std::vector<Question> typed;
    for (int i = 1; i <= 10; ++i) {
        const QString n = QString::number(i);
        // The last field ends in a line break. Reading back drops trailing spaces but must keep
        // that break.
        Question q{QStringLiteral("¿Cuál es la %1.ª pregunta?\r\n¡Piénsalo!").arg(i),
                   QStringLiteral("Año ") + n, QStringLiteral("Niño ") + n,
                   QStringLiteral("Pingüino ") + n + QStringLiteral("\r\n")};
        for (int b = 0; b < 4; ++b) {
            TextBox* box = h.main->boxes()[b];
            // Splitting gives the lines and each gap becomes a Return key. "Pingüino 1" plus a
            // break splits into the text and an empty line, so Return is the last key pressed.
            const QStringList lines = q[b].split(QStringLiteral("\r\n"));
            for (int l = 0; l < lines.size(); ++l) {
                if (l > 0)
                    QTest::keyClick(box, Qt::Key_Return);
                typeInto(box, lines[l]);
            }
        }
        // Checked before saving, to separate a typing problem from a storing one.
        QCOMPARE(boxTexts(*h.main), q);
        save(h);
        typed.push_back(q);
    }
    QTest::mouseClick(h.main->CmdSalir, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, h.arch.NomTem), 10);

    // A copy, because later commands may set NomTem anew.
    const QString topic = h.arch.NomTem;
    startEditing(h, topic);
    for (int i = 1; i <= 10; ++i) {
        QCOMPARE(boxTexts(*h.main), typed[i - 1]);
        if (i == 4 || i == 9) {
            TextBox* box = h.main->TxbRe[0];
            // With everything selected, the committed text replaces the old answer instead of
            // being added to it. The input method event delivers "Canción" in one piece, a
            // different way in from the key clicks used above.
            box->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("Canción"));
            QApplication::sendEvent(box, &commit);
            typed[i - 1][1] = QStringLiteral("Canción");
            h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                     MsgAnswer::Yes);
        }
        if (i == 10)
            expectEnd(h);
        next(h);
    }
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleProblems(*h.main), QString());

    // This walk changes nothing and queues no save question, so it also shows that the edited
    // questions 4 and 9 no longer count as changed.
    startEditing(h, topic);
    for (int i = 1; i <= 10; ++i) {
        QCOMPARE(boxTexts(*h.main), typed[i - 1]);
        QCOMPARE(storedQuestion(h.folder, topic, i), typed[i - 1]);
        if (i == 10)
            expectEnd(h);
        next(h);
    }
    QCOMPARE(h.prompter.verify(), QString());

    // A session over it shows every text as typed (fields are shown whole in a session).
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(topic));
    h.main->MenSes->trigger();
    for (int i = 1; i <= 10; ++i) {
        const Question& q = typed[i - 1];
        // A session shows the padding of the fields, so it is trimmed before comparing.
        QCOMPARE(trimTrailingSpaces(h.main->TxbPe->text()), q[0]);
        QStringList shown, expected{q[1], q[2], q[3]};
        for (TextBox* b : h.main->TxbRe)
            shown << trimTrailingSpaces(b->text());
        // The session may place the three answers in any box, so both lists are sorted and
        // compared without regard to order.
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        // Answer with the box that holds the correct answer.
        int right = 0;
        // Ends within the three boxes, because the comparison just above has already shown that
        // q[1] is among them.
        while (trimTrailingSpaces(h.main->TxbRe[right]->text()) != q[1])
            ++right;
        h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
        if (i == 10)
            expectEnd(h);
        // F2, F3 and F4 answer with boxes 0, 1 and 2, so the index is added to F2: the correct
        // answer in TxbRe[2] needs F4.
        QTest::keyClick(h.main->TxbPe, Qt::Key(Qt::Key_F2 + right));
        QCOMPARE(h.prompter.verify(), QString());
    }
    QCOMPARE(idleProblems(*h.main), QString());
    // Ten right answers leave this count at 0; a key sent to the wrong box would show here.
    QCOMPARE(h.arch.NuFal, 0);
}

// While the save question is up, another program puts a new copy of the topic in its place
// (trasvelo-temario writes its review that way). The edit is not written into the old file,
// which nobody would see again: the save fails with the program's message, the texts stay,
// and the next click asks again and saves into the topic as it is now.
void TestAuthoringEditing::aTopicReplacedMeanwhileIsNotWrittenBlind() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeTopic(kTopic, {numbered(1), numbered(2)});
    startEditing(h, kTopic);
    h.main->TxbRe[1]->setText(QStringLiteral("Cambiada"));
    const auto replace = [&h] {
        h.folder.writeTopic(QStringLiteral("nuevo"), {numbered(1), numbered(7)});
        QCOMPARE(std::rename(QFile::encodeName(h.folder.file("nuevo")).constData(),
                             QFile::encodeName(h.folder.file(kTopic)).constData()),
                 0);
    };
    h.prompter.expectMessageWhile(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  MsgAnswer::Yes, replace);
    h.prompter.expectMessage(msg(41) + " " + msg(33), MsgButtons::Ok, MsgIcon::Critical);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->Ses.NumPre, 1);
    QCOMPARE(h.main->TxbRe[1]->text(), QStringLiteral("Cambiada"));
    QCOMPARE(storedQuestion(h.folder, kTopic, 1), numbered(1));
    QCOMPARE(h.files.openNow, 0);

    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    next(h);
    QCOMPARE(h.prompter.verify(), QString());
    Question changed = numbered(1);
    changed[2] = QStringLiteral("Cambiada");
    QCOMPARE(storedQuestion(h.folder, kTopic, 1), changed);
    QCOMPARE(storedQuestion(h.folder, kTopic, 2), numbered(7));
}

// Without a journal (no session has made one): the explanations follow the edits by
// themselves, and the journal is not made for them.
void TestAuthoringEditing::theExplanationFollowsTheEdit() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    explain(h, {1, 2, 3});
    editThree(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(storedQuestion(h.folder, kTopic, 1)[0], QStringLiteral("Pregunta uno"));
    QCOMPARE(explanationsOf(h, kTopic),
             QStringList({"Explicación 1", "Explicación 2", "Explicación 3"}));
    // The old questions keep theirs, for their copies elsewhere.
    h.folder.writeNumberedTopic(QStringLiteral("Copia.pre"), 3);
    QCOMPARE(explanationsOf(h, QStringLiteral("Copia.pre")),
             QStringList({"Explicación 1", "Explicación 2", "Explicación 3"}));
    QVERIFY(!h.folder.exists(QStringLiteral("historial.sqlite")));
    const QByteArray store = h.folder.readBytes(explanations::FileName);
    QCOMPARE(store.count('\n'), 6); // the heading, three explanations, two followed
    QVERIFY(store.contains("\"pregunta\":\"Pregunta uno\",\"correcta\":\"Correcta 1\""));
}

void TestAuthoringEditing::anEditWithNoExplanationTouchesNoFile() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    editThree(h);
    QCOMPARE(storedQuestion(h.folder, kTopic, 3)[1], QStringLiteral("Correcta tres"));
    QVERIFY(!h.folder.exists(explanations::FileName));
    // Explanations of other questions only: the file is left as it is.
    h.folder.writeNumberedTopic(kTopic, 3);
    explain(h, {2});
    const QByteArray before = h.folder.readBytes(explanations::FileName);
    editThree(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.folder.readBytes(explanations::FileName), before);
}

// A file of explanations that is not ours, or read-only: the question is saved all the same,
// the file left as it is, and the standard error says why the explanation did not follow.
void TestAuthoringEditing::explanationsThatCannotBeWrittenNeverStopTheEdit() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    explain(h, {1});
    const QString store = h.folder.file(explanations::FileName);
    QVERIFY(QFile::setPermissions(store, QFile::ReadOwner));
    const QByteArray before = h.folder.readBytes(explanations::FileName);
    QTemporaryFile said;
    QVERIFY(said.open());
    const int kept = dup(STDERR_FILENO);
    QVERIFY(dup2(said.handle(), STDERR_FILENO) >= 0);
    editThree(h);
    dup2(kept, STDERR_FILENO);
    close(kept);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(storedQuestion(h.folder, kTopic, 1)[0], QStringLiteral("Pregunta uno"));
    QCOMPARE(h.folder.readBytes(explanations::FileName), before);
    said.seek(0);
    QCOMPARE(QString::fromUtf8(said.readAll()),
             QStringLiteral("%1: la explicación de la pregunta 1 de Historia.pre no sigue a su "
                            "cambio en %2: es de solo lectura\n")
                 .arg(QCoreApplication::applicationName(), store));
}

QTEST_MAIN(TestAuthoringEditing)
#include "test_authoring_editing.moc"
