// The topic chooser dialog on its own: its list, its place and its ways out.
#include "harness.h"

#include "topics/topic_list.h"
#include "window/frm_cuadro_lista.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using namespace trasvelo;
using namespace trasvelo::testing;

// Slots with a twin ending in _data run once for each row that twin adds, with QFETCH picking up
// the row's values. Folders and harnesses are locals of the slot, so a file or a choice made in
// one run cannot reach the next.
class TestTopicChooser : public QObject {
    Q_OBJECT
  private slots:
    void listsTopicFilesAlphabetically();
    void placeFromTheMainWindowsSize();
    void captionsAndButtons();
    void waysOut_data();
    void waysOut();
    void arrowKeyChoosesAtOnce_data();
    void arrowKeyChoosesAtOnce();
    void emptyFolderOnlyCancels();
};

void TestTopicChooser::listsTopicFilesAlphabetically() {
    ProgramFolder folder;
    // The names try the filter and the order together. The ending counts in either letter case,
    // while another extension, a bare ".pre", a name with no dot and a hidden file must all drop
    // out.
    for (const char* name :
         {"zoología.pre", "Historia.pre", "árboles.pre", "Tema 10.pre", "Tema 9.pre", "MAYUS.PRE",
          "notas.txt", ".pre", "prefacio", ".oculto.pre"})
        folder.writeBytes(name, {});
    // Not ordinary files: a pipe, a dangling link and a folder.
    QVERIFY(::mkfifo(QFile::encodeName(folder.file("Tubo.pre")).constData(), 0644) == 0);
    QVERIFY(QFile::link(folder.file("no-existe"), folder.file("Enlace.pre")));
    QVERIFY(QDir(folder.path()).mkdir("Carpeta.pre"));
    FaultyFileSystem fs;
    // The order ignores case, sorts á with a and compares digits as numbers, so 9 comes before 10.
    // A plain comparison of character codes would put "Tema 10.pre" first and "árboles.pre" last.
    QCOMPARE(topicFileNames(fs, folder.path()),
             (QStringList{"árboles.pre", "Historia.pre", "MAYUS.PRE", "Tema 9.pre", "Tema 10.pre",
                          "zoología.pre"}));
}

void TestTopicChooser::placeFromTheMainWindowsSize() {
    // Client sizes of the chooser with no frame: the place for an 11760 x 8280 main window.
    const QPointF p = dialogPlace(11760, 8280, 5730, 4065);
    // The chooser is centred on the main window's size alone: (11760 - 5730) / 2 = 3015 and (8280
    // - 4065) / 2 = 2107.5.
    QCOMPARE(p.x(), 3015.0);
    QCOMPARE(p.y(), 2107.5);

    Harness h;
    QVERIFY(h.start(false));
    // The context is built by hand with 15 twips to the pixel, so the numbers below do not depend
    // on the harness's own window.
    DialogContext ctx{TwipScale(15, 15), 11760, 8280, nullptr};
    FrmCuadroLista dialog(ctx, h.arch);
    QCOMPARE(dialog.placeTwips(), QPointF(3015, 2107.5));
    // 3015 / 15 = 201 exactly, while 2107.5 / 15 = 140.5 has to round up to 141.
    QCOMPARE(dialog.pos(), QPoint(201, 141)); // from the screen's corner, in pixels
    // The client size divides evenly: 5730 / 15 = 382 and 4065 / 15 = 271.
    QCOMPARE(dialog.size(), QSize(382, 271));
}

void TestTopicChooser::captionsAndButtons() {
    Harness h;
    QVERIFY(h.start(false));
    FrmCuadroLista dialog(h.main->dialogContext(), h.arch);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("TRASVELO"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Elija un temario"));
    QCOMPARE(dialog.CmdCl->text(), QStringLiteral("Cancelar"));
    QVERIFY(dialog.CmdCl->isDefault());
    // Focus and default both rest on the cancel button, which is why Enter pressed at once leaves
    // without a choice.
    QCOMPARE(dialog.focusWidget(), dialog.CmdCl);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
}

void TestTopicChooser::waysOut_data() {
    // In these rows an empty "chosen" stands for leaving without a topic.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("click on an entry") << "click"
                                       << "Historia.pre";
    QTest::newRow("Enter at once cancels") << "enter"
                                           << "";
    QTest::newRow("Esc") << "esc"
                         << "";
    QTest::newRow("Cancelar") << "cancel"
                              << "";
    QTest::newRow("close box") << "close"
                               << "";
}

void TestTopicChooser::waysOut() {
    QFETCH(QString, way);
    QFETCH(QString, chosen);
    Harness h;
    h.folder.writeBytes("Historia.pre", {});
    // This name sorts before Historia.pre, so the click row cannot pass by simply taking the first
    // entry.
    h.folder.writeBytes("Geografia.pre", {});
    QVERIFY(h.start());
    h.arch.NomTem = "Anterior.pre"; // cancelling must not bring an older choice back
    DialogAction action = way == "click"    ? user::chooseEntry("Historia.pre")
                          : way == "enter"  ? user::pressKey(Qt::Key_Return)
                          : way == "esc"    ? user::pressKey(Qt::Key_Escape)
                          : way == "cancel" ? user::clickButton("CmdCl")
                                            : user::closeBox();
    // The reply has to be scripted first, because chooseTopic returns only when the dialog has
    // given its result.
    h.prompter.expectDialog("FrmCuadroLista", action);
    QCOMPARE(chooseTopic(h.prompter, h.main->dialogContext(), h.arch), chosen);
    // The choice is both returned and left in NomTem, and the two must agree, also when it is
    // empty.
    QCOMPARE(h.arch.NomTem, chosen);
    QCOMPARE(h.prompter.verify(), QString());
}

void TestTopicChooser::arrowKeyChoosesAtOnce_data() {
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the only entry") << QStringList{"Historia.pre"} << "Historia.pre";
    // With two entries an ordinary Down would move from the first to the second. Expecting the
    // first shows that the key takes the marked entry instead of moving on.
    QTest::newRow("the first of two")
        << QStringList{"Biologia.pre", "Historia.pre"} << "Biologia.pre";
}

void TestTopicChooser::arrowKeyChoosesAtOnce() {
    // From the button, Tab enters the list and the first Down chooses the marked entry.
    QFETCH(QStringList, topics);
    QFETCH(QString, chosen);
    Harness h;
    for (const QString& t : topics)
        h.folder.writeBytes(t, {});
    QVERIFY(h.start());
    h.prompter.expectDialog("FrmCuadroLista", [](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("CuadList");
        // Keyboard focus belongs to the active window, so the dialog is activated before Tab is
        // sent.
        QApplication::setActiveWindow(&d);
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        // A failed check in here leaves only the lambda, and the checks after chooseTopic still
        // run.
        QCOMPARE(d.focusWidget(), list);
        QVERIFY(d.isVisible()); // entering the list chooses nothing
        QTest::keyClick(list, Qt::Key_Down);
    });
    QCOMPARE(chooseTopic(h.prompter, h.main->dialogContext(), h.arch), chosen);
    QCOMPARE(h.prompter.verify(), QString());
}

void TestTopicChooser::emptyFolderOnlyCancels() {
    Harness h;
    QVERIFY(h.start());
    // The count is read while the dialog is up, and Return then reaches the cancel button, the one
    // way out tried here.
    h.prompter.expectDialog(
        "FrmCuadroLista",
        user::inspect(
            [](QDialog& d) { QCOMPARE(d.findChild<QListWidget*>("CuadList")->count(), 0); },
            user::pressKey(Qt::Key_Return)));
    QCOMPARE(chooseTopic(h.prompter, h.main->dialogContext(), h.arch), QString());
    QCOMPARE(h.prompter.verify(), QString());
}

QTEST_MAIN(TestTopicChooser)
#include "test_topic_chooser.moc"
