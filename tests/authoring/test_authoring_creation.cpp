// Topic creation: the name rules, the name dialog and the way into the adding mode.
#include "authoring_support.h"

#include "authoring/frm_imp_box.h"
#include "topics/topic_list.h"
#include "topics/topic_names.h"

#include <QLineEdit>
#include <QListWidget>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Exactly 40 characters, three of them spaces, and all allowed in a name. With one more letter,
// the length is therefore the only reason left to refuse it.
const QString k40 = QStringLiteral("Abcdefghij Klmnopqrst Uvwxyzñabc Ñdefghi");

// Finds the box by its object name, which lets an action that is handed a plain QDialog reach it
// without a cast.
QLineEdit* nameBox(QDialog& d) {
    return d.findChild<QLineEdit*>(QStringLiteral("CuaT"));
}

} // namespace

// Follows a topic name from its rules to the stored file. The first tests call the name functions
// directly; the others go through the name dialog, whose accepted text becomes the current topic
// in NomTem and switches the window to adding. Creation itself writes nothing, and the file
// appears with the first save. The dialog runs inside the menu command, so its answers are queued
// before the command is triggered and the results are read after it returns.
class TestAuthoringCreation : public QObject {
    Q_OBJECT
  private slots:
    void namesAreCheckedAfterTrimming_data();
    void namesAreCheckedAfterTrimming();
    void onlyTheListedCodesAreAllowed();
    void theDialogStartsEmptyWithTheFocusInTheNameBox();
    void acceptedNameEntersAddingWithoutWritingAFile_data();
    void acceptedNameEntersAddingWithoutWritingAFile();
    void refusedNameBringsTheDialogBackEmpty_data();
    void refusedNameBringsTheDialogBackEmpty();
    void everyWayOutOfTheDialogCancels_data();
    void everyWayOutOfTheDialogCancels();
    void existingTopicInAnyCaseGetsTheNewQuestions();
    void leavingBeforeTheFirstSaveLeavesNoTopic();
};

void TestAuthoringCreation::namesAreCheckedAfterTrimming_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // "" = refused

    QTest::newRow("spaces around") << "  Historia  "
                                   << "Historia";
    QTest::newRow("inner spaces and ñ") << "Historia de España"
                                        << "Historia de España";
    QTest::newRow("Ñ") << "ÑANDU"
                       << "ÑANDU";
    QTest::newRow("40 characters") << k40 << k40;
    // 44 characters typed, 40 left after trimming: the limit applies to the trimmed name.
    QTest::newRow("40 characters and spaces") << "   " + k40 + " " << k40;
    // Trimming works only at the ends; spaces inside are neither joined nor removed.
    QTest::newRow("two inner spaces kept") << "Tema  uno"
                                           << "Tema  uno";
    // Of the letters outside A to Z, only ñ and Ñ pass; accented vowels do not.
    QTest::newRow("accented vowel") << "Matemáticas"
                                    << "";
    QTest::newRow("digit") << "Tema 1"
                           << "";
    QTest::newRow("hyphen") << "Tema-uno"
                            << "";
    QTest::newRow("ü") << "Pingüino"
                       << "";
    QTest::newRow("41 characters") << k40 + "x"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "    "
                                 << "";
    QTest::newRow("tab") << "Tema\tuno"
                         << "";
    QTest::newRow("no-break space") << QString::fromUtf8("Tema\u00A0uno") << "";
    // This looks like ñ but is an n followed by a separate mark, and the name is not composed
    // before the check.
    QTest::newRow("n with combining tilde") << QString::fromUtf8("Espan\u0303a") << "";
    QTest::newRow("full-width letter") << QString::fromUtf8("\uFF21bc") << "";
    // Such a letter takes two UTF-16 units in a QString, and neither of them is on the allowed
    // list.
    QTest::newRow("letter beyond 16 bits") << QString::fromUtf8("\U0001D400bc") << "";
    // The dot is refused, so the extension can never come from the user; topicFileName() adds it.
    QTest::newRow("dot pre") << "Historia.pre"
                             << "";
}

void TestAuthoringCreation::namesAreCheckedAfterTrimming() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(topicNameFrom(typed), name);
    // A refused name is empty and has no file name to compare.
    if (!name.isEmpty())
        QCOMPARE(topicFileName(name), name + ".pre");
}

void TestAuthoringCreation::onlyTheListedCodesAreAllowed() {
    // Every code of the first 64K: exactly A-Z, a-z, ñ, Ñ and the space pass.
    for (int code = 0; code <= 0xFFFF; ++code) {
        // The ranges are written out because a general test for letters would also let through á,
        // ü and the letters of other alphabets.
        const bool expected = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
                              code == 0xF1 || code == 0xD1 || code == ' ';
        // A plain comparison with QFAIL names the code that failed, in hex, which a QCOMPARE of
        // two booleans would not show.
        if (ValNombre(QString(QChar(char16_t(code)))) != expected)
            QFAIL(qPrintable(QStringLiteral("code %1").arg(code, 4, 16, QLatin1Char('0'))));
    }
    QVERIFY(ValNombre(QStringLiteral("Año Nuevo")));
    // One character off the list is enough to refuse the whole name.
    QVERIFY(!ValNombre(QStringLiteral("Año Nuevo!")));
}

void TestAuthoringCreation::theDialogStartsEmptyWithTheFocusInTheNameBox() {
    Harness h;
    QVERIFY(h.start());
    h.arch.NomTem = QStringLiteral("Historia.pre"); // left by an earlier command
    // The checks run inside the dialog's action, where a failing QCOMPARE returns from the lambda
    // only. This flag shows that the action was reached at all.
    bool looked = false;
    h.prompter.expectDialog(QStringLiteral("FrmImpBox"),
                            user::inspect(
                                [&](QDialog& d) {
                                    auto& box = static_cast<FrmImpBox&>(d);
                                    looked = true;
                                    QCOMPARE(box.windowTitle(), QStringLiteral("TRASVELO"));
                                    QCOMPARE(box.Etiq->text(), msg(1));
                                    QCOMPARE(box.CmdAcep->text(), msg(60));
                                    QCOMPARE(box.CmdCanc->text(), msg(8));
                                    // The default button is what Enter presses from the name box,
                                    // and the test relies on it to accept the name at the end.
                                    QVERIFY(box.CmdAcep->isDefault());
                                    QVERIFY(!box.CmdCanc->isDefault());
                                    QCOMPARE(box.CuaT->text(), QString());
                                    QCOMPARE(box.CuaT->maxLength(), 40);
                                    QCOMPARE(d.focusWidget(), box.CuaT);
                                    QVERIFY(activityMenusDisabled(*h.main));
                                    // Placed from the outer sizes, halfway.
                                    const QSizeF own = box.outerSizeTwips();
                                    QCOMPARE(
                                        box.placeTwips(),
                                        QPointF((h.main->outerWidthTwips() - own.width()) / 2,
                                                (h.main->outerHeightTwips() - own.height()) / 2));
                                    // The box takes no 41st character.
                                    typeInto(box.CuaT, k40 + "xyz");
                                    // The name survives with its first 40 characters, and
                                    // accepting it below gives exactly that file name.
                                    QCOMPARE(box.CuaT->text(), k40);
                                },
                                user::pressKey(Qt::Key_Return)));
    h.main->MenCT->trigger();
    QVERIFY(looked);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.arch.NomTem, k40 + ".pre");
}

void TestAuthoringCreation::acceptedNameEntersAddingWithoutWritingAFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("spaces around") << "  Historia  "
                                   << "Historia.pre";
    QTest::newRow("inner spaces and ñ") << "Historia de España"
                                        << "Historia de España.pre";
    QTest::newRow("40 characters") << k40 << k40 + ".pre";
    // The box drops the 41st character before the name is checked, so this is accepted, although
    // topicNameFrom() refuses 41 characters when called directly.
    QTest::newRow("41 typed, 40 kept") << k40 + "z" << k40 + ".pre";
}

void TestAuthoringCreation::acceptedNameEntersAddingWithoutWritingAFile() {
    QFETCH(QString, typed);
    QFETCH(QString, file);
    Harness h;
    QVERIFY(h.start());
    startCreating(h, typed);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.arch.NomTem, file);
    QCOMPARE(entryProblems(*h.main, ModoAnadir), QString());
    // Accepting a name does not even look into a file of that name, so a topic that is already
    // full shows up only at the save.
    QCOMPARE(h.files.opens, 0);
    QVERIFY(!h.folder.exists(file));
    // CmdHlp stays where the layout puts it.
    const TwipRect help = h.main->layoutTwips().CmdHlp;
    // The place is worked out from the layout at the window's current scale, so the check holds at
    // any screen resolution.
    QCOMPARE(h.main->CmdHlp->geometry(), help.toPixels(h.main->scale()));

    // The first save brings the file into being, and the chooser lists it from then on.
    setBoxes(*h.main, numbered(1));
    save(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(recordCount(h.folder, file), 1);
    QCOMPARE(storedQuestion(h.folder, file, 1), numbered(1));
    QVERIFY(topicFileNames(h.files, h.folder.path()).contains(file));
}

void TestAuthoringCreation::refusedNameBringsTheDialogBackEmpty_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("accented vowel") << "Matemáticas";
    QTest::newRow("digit") << "Tema 1";
    QTest::newRow("hyphen") << "Tema-uno";
    QTest::newRow("ü") << "Pingüino";
    // Spaces are a refused name and bring the dialog back, whereas Enter in a box left empty
    // counts as cancelling. No row has 41 characters, because the box would cut them to a valid
    // name.
    QTest::newRow("spaces only") << "     ";
}

void TestAuthoringCreation::refusedNameBringsTheDialogBackEmpty() {
    QFETCH(QString, typed);
    Harness h;
    QVERIFY(h.start());
    // Starts with a text that the box would not hold, so an empty value afterwards proves that the
    // second dialog was opened and read.
    QString second = QStringLiteral("unseen");
    bool menusOff = false;
    h.prompter.expectDialog(QStringLiteral("FrmImpBox"),
                            user::sequence({typeIntoFocus(typed), user::pressKey(Qt::Key_Return)}));
    // Esc is needed to end the round, since each refused name opens the dialog again.
    h.prompter.expectDialog(QStringLiteral("FrmImpBox"), user::inspect(
                                                             [&](QDialog& d) {
                                                                 second = nameBox(d)->text();
                                                                 menusOff =
                                                                     activityMenusDisabled(*h.main);
                                                             },
                                                             user::pressKey(Qt::Key_Escape)));
    h.main->MenCT->trigger();
    QCOMPARE(h.prompter.verify(), QString()); // and no message between the two
    QCOMPARE(second, QString());
    QVERIFY(menusOff);
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.arch.NomTem, QString());
    QCOMPARE(h.files.opens, 0);
}

void TestAuthoringCreation::everyWayOutOfTheDialogCancels_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancelar") << "CmdCanc";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
    QTest::newRow("Enter in the empty box") << "Enter";
}

void TestAuthoringCreation::everyWayOutOfTheDialogCancels() {
    QFETCH(QString, way);
    Harness h;
    QVERIFY(h.start());
    // A topic was current before; cancelling must not bring it back as the answer.
    h.folder.writeNumberedTopic(QStringLiteral("Historia.pre"), 2);
    h.arch.NomTem = QStringLiteral("Historia.pre");
    // With text in the box Enter would accept it, so that way out is tried with nothing typed. The
    // other ways get a valid name first, to show that it is thrown away.
    const bool typeFirst = way != QLatin1String("Enter");
    DialogAction out = way == QLatin1String("CmdCanc") ? user::clickButton(way)
                       : way == QLatin1String("Esc")   ? user::pressKey(Qt::Key_Escape)
                       : way == QLatin1String("close") ? user::closeBox()
                                                       : user::pressKey(Qt::Key_Return);
    h.prompter.expectDialog(
        QStringLiteral("FrmImpBox"),
        user::sequence(
            {user::typeText(QString(), typeFirst ? QStringLiteral("Geografia") : QString()), out}));
    h.main->MenCT->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    // Cancelling clears the current topic; keeping "Historia.pre" here would look like an answer
    // to the dialog.
    QCOMPARE(h.arch.NomTem, QString());
    QCOMPARE(idleProblems(*h.main), QString());
    QVERIFY(!h.folder.exists(QStringLiteral("Geografia.pre")));
    QCOMPARE(h.files.opens, 0);
}

void TestAuthoringCreation::existingTopicInAnyCaseGetsTheNewQuestions() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Historia.pre"), 2);
    const QByteArray before = h.folder.readBytes(QStringLiteral("Historia.pre"));
    startCreating(h, QStringLiteral("historia"));
    // The current name keeps the capitals as typed, although the stored file is "Historia.pre".
    // The save has to find that file without regard to case, even where the file system tells the
    // two names apart.
    QCOMPARE(h.arch.NomTem, QStringLiteral("historia.pre"));
    QCOMPARE(h.main->Modo, int(ModoAnadir));
    setBoxes(*h.main, numbered(3));
    save(h);
    QCOMPARE(h.prompter.verify(), QString());
    // Appended to the stored topic; no second topic that differs only in case.
    const QByteArray after = h.folder.readBytes(QStringLiteral("Historia.pre"));
    QCOMPARE(after.left(before.size()), before);
    QCOMPARE(recordCount(h.folder, QStringLiteral("Historia.pre")), 3);
    QCOMPARE(storedQuestion(h.folder, QStringLiteral("Historia.pre"), 3), numbered(3));
    // The folder still lists a single name, with its original capitals.
    QCOMPARE(topicFileNames(h.files, h.folder.path()), QStringList{QStringLiteral("Historia.pre")});
}

void TestAuthoringCreation::leavingBeforeTheFirstSaveLeavesNoTopic() {
    Harness h;
    QVERIFY(h.start());
    startCreating(h, QStringLiteral("Geografia"));
    setBoxes(*h.main, numbered(1));
    // Leaves with texts in the boxes and no save pressed, so the topic existed only as a name and
    // nothing has to be removed from the folder.
    QTest::mouseClick(h.main->CmdSalir, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString()); // nothing asked
    QCOMPARE(idleProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    QVERIFY(!h.folder.exists(QStringLiteral("Geografia.pre")));
    QVERIFY(topicFileNames(h.files, h.folder.path()).isEmpty());
}

QTEST_MAIN(TestAuthoringCreation)
#include "test_authoring_creation.moc"
