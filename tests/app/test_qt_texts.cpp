// Qt's own texts in Spanish: the real start-up of the program installs Qt's Spanish
// translation, whatever the user's locale, and the right-click menus of real text boxes and
// Qt's standard buttons then read in Spanish; a translation that is missing or broken
// leaves Qt's English texts and the program runs on.
#include "app/program.h"
#include "platform/qt_texts.h"
#include "window/frm_pr.h"
#include "window/text_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace trasvelo;

namespace {

// The items of the menu that a right-click on `box` opens, without their shortcuts and
// separators. The menu is read while it is open and then closed.
QStringList rightClickMenu(QWidget* box) {
    QWidget* target = box;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        target = area->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &click);
    QMenu* menu = nullptr;
    for (int i = 0; i < 200 && !menu; ++i) {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            QTest::qWait(10);
    }
    QStringList items;
    if (!menu)
        return items;
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator())
            items << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
    return items;
}

QStringList standardButtons() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No | QDialogButtonBox::Close);
    QStringList out;
    for (auto b : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
                   QDialogButtonBox::No, QDialogButtonBox::Close})
        out << box.button(b)->text();
    return out;
}

const QStringList kEnglishMenu = {"&Undo",  "&Redo",  "Cu&t",      "&Copy",
                                  "&Paste", "Delete", "Select All"};
const QStringList kSpanishMenu = {"&Deshacer", "&Rehacer", "Cor&tar",         "&Copiar",
                                  "&Pegar",    "Borrar",   "Seleccionar todo"};

} // namespace

class TestQtTexts : public QObject {
    Q_OBJECT
  private slots:
    // Runs first, while no translation is installed in this process.
    void missingOrBrokenTranslationLeavesQtsTexts_data();
    void missingOrBrokenTranslationLeavesQtsTexts();
    void startUpGivesQtsOwnTextsInSpanish();
};

void TestQtTexts::missingOrBrokenTranslationLeavesQtsTexts_data() {
    QTest::addColumn<QString>("fileName"); // "" for an empty folder
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("no translations folder") << "-" << QByteArray();
    QTest::newRow("no Spanish translation") << "" << QByteArray();
    QTest::newRow("broken translation") << "qtbase_es.qm" << QByteArray("no es una traducción");
    QTest::newRow("empty translation") << "qtbase_es.qm" << QByteArray();
    // Another file of the family never stands in for the Spanish one.
    QTest::newRow("only the family's general file") << "qtbase.qm" << QByteArray();
}

void TestQtTexts::missingOrBrokenTranslationLeavesQtsTexts() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    QString folder = dir.path();
    if (fileName == QStringLiteral("-")) {
        folder = dir.filePath(QStringLiteral("no-existe"));
    } else if (!fileName.isEmpty()) {
        QFile f(dir.filePath(fileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (fileName == QStringLiteral("qtbase.qm")) {
            // A real, readable translation under the family's name.
            QFile real(qtTranslationsFolder() + "/qtbase_es.qm");
            QVERIFY2(real.open(QIODevice::ReadOnly), "qt6-translations-l10n is not installed");
            f.write(real.readAll());
        } else {
            f.write(contents);
        }
    }
    QVERIFY(!installSpanishQtTexts(*qApp, folder));
    // Qt keeps its own texts, and its widgets work as before.
    TextBox box;
    box.show();
    QCOMPARE(rightClickMenu(&box), kEnglishMenu);
    QCOMPARE(standardButtons(), (QStringList{"OK", "Cancel", "&Yes", "&No", "Close"}));
}

void TestQtTexts::startUpGivesQtsOwnTextsInSpanish() {
    // A user whose desktop speaks English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir runtime;
    qputenv("TRASVELO_LOCK_FILE", runtime.filePath(QStringLiteral("trasvelo.lock")).toLocal8Bit());

    bool mainShown = false;
    QStringList textBoxMenu, lineEditMenu, buttons;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<FrmPr*>(w))
                mainShown = main->isVisible();
        }
        // The program's own multi-line text box, and the one-line field of the input box.
        TextBox box;
        box.show();
        textBoxMenu = rightClickMenu(&box);
        QLineEdit field;
        field.show();
        lineEditMenu = rightClickMenu(&field);
        buttons = standardButtons();
        QCoreApplication::exit(0); // leaves the event loop, closing no window
    });
    QCOMPARE(runProgram(*qobject_cast<QApplication*>(qApp)), 0);

    QVERIFY(mainShown);
    QCOMPARE(textBoxMenu, kSpanishMenu);
    QCOMPARE(lineEditMenu, kSpanishMenu);
    QCOMPARE(buttons, (QStringList{"Aceptar", "Cancelar", "&Sí", "&No", "Cerrar"}));
}

QTEST_MAIN(TestQtTexts)
#include "test_qt_texts.moc"
