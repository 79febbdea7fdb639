// Deleting a topic through the real main window: the confirmation, a topic that may not be
// deleted, and the last session's values that outlive their topic.
#include "harness.h"

#include "maintenance/maintenance_rules.h"
#include "platform/file_system.h"
#include "resources/catalogue.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Each test starts its own Harness, writes topics into its folder, queues the answers to the
// coming dialogs and then triggers MenEli, the delete command. Afterwards it checks the folder,
// the state left in h.arch and, in some tests, the removals recorded by h.fileMaintenance.
const QString kTopic = QStringLiteral("historia.pre");
// The question shows the name in capitals although the file's name is lower case, so a change of
// kTopic must be repeated here by hand.
const QString kConfirm = QStringLiteral("Está seguro de querer borrar el temario HISTORIA.PRE?");
// The composed access message, as the user reads it.
const QString kAccessMessage = QStringLiteral(
    "Acceso a archivo infructuoso.  Verifique: Atributo no sea solo lectura, disco esté "
    "protegido o que archivo esté en uso.,otra causa puede ser que anteriormente intentó "
    "imprimir y se produjo un error(Si es ésto último cierre programas, reinicie windows y "
    "reincida.)");

// Queues the chooser first and the question second, the order in which the command shows them.
// Call it before trigger(), since the dialogs appear while the command runs.
void expectChooseAndConfirm(Harness& h, MsgAnswer answer) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(kTopic));
    h.prompter.expectMessage(kConfirm, MsgButtons::OkCancel, MsgIcon::Question, answer);
}

// Reads the entries while the dialog is still open. A dialog without a list gives an empty result,
// just as an empty list does.
QStringList chooserEntries(QDialog& d) {
    QStringList out;
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot the rows of its namesake ending in
// _data. No state passes from one test to the next.
class TestMaintenanceDeleting : public QObject {
    Q_OBJECT
  private slots:
    void okDeletesTheTopic();
    void cancelKeepsTheTopic();
    void nothingChosenDeletesNothing();
    void topicThatMayNotBeDeletedStays_data();
    void topicThatMayNotBeDeletedStays();
    void lastSessionKeepsItsValues();
};

void TestMaintenanceDeleting::okDeletesTheTopic() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    h.folder.writeNumberedTopic(QStringLiteral("otro.pre"), 1);
    expectChooseAndConfirm(h, MsgAnswer::Ok);
    h.main->MenEli->trigger();
    QVERIFY(!h.folder.exists(kTopic));
    QVERIFY(h.folder.exists(QStringLiteral("otro.pre")));
    // The name of the chosen topic outlives its file; the cancelled chooser further down is what
    // clears it.
    QCOMPARE(h.arch.NomTem, kTopic);
    QCOMPARE(h.main->Modo, ModoInactivo);

    QStringList listed;
    // The second run looks at the chooser and then leaves it through CmdCl, so no question is
    // expected after it.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::inspect([&](QDialog& d) { listed = chooserEntries(d); },
                                          user::clickButton(QStringLiteral("CmdCl"))));
    h.main->MenEli->trigger();
    QCOMPARE(listed, QStringList{QStringLiteral("otro.pre")});
    QCOMPARE(h.arch.NomTem, QString());
}

void TestMaintenanceDeleting::cancelKeepsTheTopic() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    // Comparing the bytes also catches a topic that was rewritten or cut short, which a check for
    // existence would miss.
    const QByteArray before = h.folder.readBytes(kTopic);
    expectChooseAndConfirm(h, MsgAnswer::Cancel);
    h.main->MenEli->trigger();
    QCOMPARE(h.folder.readBytes(kTopic), before);
    QVERIFY(h.fileMaintenance.removals.isEmpty());
}

void TestMaintenanceDeleting::nothingChosenDeletesNothing() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    // A name is planted first, so the empty one at the end shows that leaving the chooser clears
    // it, not that it was empty all along.
    h.arch.NomTem = QStringLiteral("antes.pre");
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::pressKey(Qt::Key_Escape));
    h.main->MenEli->trigger();
    QVERIFY(h.folder.exists(kTopic));
    QCOMPARE(h.arch.NomTem, QString());
    QVERIFY(h.fileMaintenance.removals.isEmpty());
}

void TestMaintenanceDeleting::topicThatMayNotBeDeletedStays_data() {
    // The text selects the branch in the test. A row whose text matches no branch would set up no
    // refusal, and the topic would really be deleted.
    QTest::addColumn<QString>("refusal");
    // Read-only for everyone, the test's own administrator included: the real file layer
    // refuses it.
    QTest::newRow("no write permission") << "read-only file";
    // The program folder on a write-protected disk: a read-only mount over it.
    QTest::newRow("write-protected disk") << "read-only disk";
    // Any other refusal of the file layer, injected before it runs: only the message is
    // the program's own.
    QTest::newRow("file in use") << "injected";
}

void TestMaintenanceDeleting::topicThatMayNotBeDeletedStays() {
    QFETCH(QString, refusal);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    const QByteArray before = h.folder.readBytes(kTopic);
    // Declared after h, so it is destroyed before the harness. The topic has to be written before
    // the folder becomes read-only.
    TestMount disk;
    if (refusal == "read-only file")
        QVERIFY(QFile::setPermissions(h.folder.file(kTopic),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (refusal == "read-only disk" && !disk.readOnlyOver(h.folder.path()))
        QSKIP(NoMountHere);
    if (refusal == "injected")
        h.fileMaintenance.removeError = fileerr::PathFileAccess;
    expectChooseAndConfirm(h, MsgAnswer::Ok);
    h.prompter.expectMessage(kAccessMessage, MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenEli->trigger();
    // A refused removal is recorded too, with its full path. This proves one attempt was made, and
    // it is why an empty list in the other tests means that none was.
    QCOMPARE(h.fileMaintenance.removals, QStringList{h.folder.file(kTopic)});
    if (refusal != "injected")
        QCOMPARE(h.folder.readBytes(kTopic), before);
    QVERIFY(!h.arch.isOpen());
    // A refused deletion is reported and the program goes on, unlike the missing topic in the last
    // test, which ends it.
    QCOMPARE(h.ender.ends, 0);
    if (refusal == "read-only file")
        QFile::setPermissions(h.folder.file(kTopic), QFile::ReadOwner | QFile::WriteOwner);
}

void TestMaintenanceDeleting::lastSessionKeepsItsValues() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 3);
    // What a session of historia.pre with one failure left behind.
    h.arch.TemSes = kTopic;
    // These values differ from zero, so a deletion that reset the session would show in the
    // comparisons below.
    h.arch.NuSac = 4;
    h.arch.NuFal = 1;
    h.main->Ses.setFallada(1, 2);
    expectChooseAndConfirm(h, MsgAnswer::Ok);
    h.main->MenEli->trigger();
    QVERIFY(!h.folder.exists(kTopic));
    QCOMPARE(h.arch.TemSes, kTopic);
    QCOMPARE(h.arch.NuSac, 4);
    QCOMPARE(h.arch.NuFal, 1);
    QCOMPARE(h.main->Ses.fallada(1), 2);

    // The chart then finds the topic missing, and the program ends.
    h.prompter.expectMessage(msg(6) + QLatin1Char(' ') + kTopic, MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenGrf->trigger();
    QCOMPARE(h.ender.ends, 1);
}

QTEST_MAIN(TestMaintenanceDeleting)
#include "test_maintenance_deleting.moc"
