// The help as built into the program folder, read back with Qt Help: every help context of
// the program leads to a page, the index holds the Spanish keywords, and the collection
// gives the viewer its look.
#include "resources/catalogue.h"
#include "study_app/study_window.h"

#include <QHelpEngineCore>
#include <QHelpLink>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The context numbers of the program: the window's, CmdHlp's by mode, and the menu entries'; and
// the study window's page.
// clang-format off
const QList<int> kContexts = {1,  60, 100, 110, 120, 119, 72,  73,  74,  75,  76,  77, 78,
                              79, 80, 81,  82,  83,  200, 210, 243, 245, 248, 403, 404,
                              trasvelo::estudio::StudyWindow::HelpContext};
// clang-format on

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase first; if that fails, the
// others do not run, which is why they use engine_ without checking it for null. The tests after
// it only query the one engine it opened, so none depends on another's result.
class TestHelpCollection : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyContextHasAPage();
    void indexHasSpanishKeywords_data();
    void indexHasSpanishKeywords();
    void collectionGivesTheViewerItsLook();
    void pagesNameTheFeedbackButton();

  private:
    // Declared before engine_ so that it is destroyed after it: the engine lets go of the copied
    // files before the folder is removed.
    QTemporaryDir dir_;
    std::unique_ptr<QHelpEngineCore> engine_;
};

void TestHelpCollection::initTestCase() {
    // A copy: opening a collection may write to it, and the program folder is the build's.
    QVERIFY(dir_.isValid());
    // Both files keep their names and lie side by side, because the collection refers to the .qch
    // file instead of containing its pages.
    for (const char* name : {"trasvela.qhc", "trasvela.qch"})
        QVERIFY(QFile::copy(QStringLiteral(TRASVELO_PROGRAM_DIR "/") + QLatin1String(name),
                            dir_.filePath(QLatin1String(name))));
    engine_ = std::make_unique<QHelpEngineCore>(dir_.filePath(QStringLiteral("trasvela.qhc")));
    // The queries in the other tests need the collection opened here; on failure the engine's own
    // error text is shown.
    QVERIFY2(engine_->setupData(), qPrintable(engine_->error()));
    // The whole list is compared, so a second registered documentation fails as surely as a
    // missing one.
    QCOMPARE(engine_->registeredDocumentations(), QStringList{"es.trasvelo.ayuda"});
}

void TestHelpCollection::everyContextHasAPage() {
    for (int context : kContexts) {
        const QList<QHelpLink> pages = engine_->documentsForIdentifier(QString::number(context));
        // Exactly one page: a context claimed by two pages fails too. The check also guards
        // pages.first() below, which must not be called on an empty list. The first bad context
        // ends the test, leaving later ones untried.
        QVERIFY2(pages.size() == 1, qPrintable(QStringLiteral("context %1").arg(context)));
        const QByteArray html = engine_->fileData(pages.first().url);
        // A link can name a page that was not packed; its data is then empty and has no heading.
        QVERIFY2(html.contains("<h1>"), qPrintable(pages.first().url.toString()));
    }
    // The pages the program names itself.
    QVERIFY(!engine_->fileData(QUrl(QStringLiteral("qthelp://es.trasvelo.ayuda/ayuda/index.html")))
                 .isEmpty());
    // A number outside kContexts finds nothing, which shows that identifiers match whole: "2" must
    // not find 200 or 210.
    QVERIFY(engine_->documentsForIdentifier(QStringLiteral("2")).isEmpty());
}

// Each row is named after its keyword, so a failure names the index entry. Several keywords may
// lead to one page, as five do to repaso.html.
void TestHelpCollection::indexHasSpanishKeywords_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("page");
    QTest::newRow("sesión") << "sesión"
                            << "sesion.html";
    QTest::newRow("temario") << "temario"
                             << "temarios.html";
    QTest::newRow("pregunta") << "pregunta"
                              << "anadir.html";
    QTest::newRow("imprimir") << "imprimir"
                              << "imprimir.html";
    QTest::newRow("copia de seguridad") << "copia de seguridad"
                                        << "copia.html";
    QTest::newRow("gráfico") << "gráfico"
                             << "grafico.html";
    QTest::newRow("historial de estudio") << "historial de estudio"
                                          << "historial.html";
    QTest::newRow("estadísticas de estudio") << "estadísticas de estudio"
                                             << "historial.html";
    QTest::newRow("repaso de hoy") << "repaso de hoy"
                                   << "repaso.html";
    QTest::newRow("simulacro de examen") << "simulacro de examen"
                                         << "repaso.html";
    QTest::newRow("fecha del examen") << "fecha del examen"
                                      << "repaso.html";
    QTest::newRow("nota esperada") << "nota esperada"
                                   << "repaso.html";
    QTest::newRow("ajustar el repaso") << "ajustar el repaso"
                                       << "repaso.html";
    QTest::newRow("teclas") << "teclas"
                            << "teclas.html";
    QTest::newRow("calculadora") << "calculadora"
                                 << "utilidades.html";
    QTest::newRow("cuestionario") << "cuestionario"
                                  << "utilidades.html";
    QTest::newRow("versión") << "versión"
                             << "version.html";
    QTest::newRow("ventana de estudio") << "ventana de estudio"
                                        << "estudio.html";
}

void TestHelpCollection::indexHasSpanishKeywords() {
    QFETCH(QString, keyword);
    QFETCH(QString, page);
    const QList<QHelpLink> links = engine_->documentsForKeyword(keyword);
    QVERIFY2(!links.isEmpty(), qPrintable(keyword));
    QCOMPARE(links.first().url.fileName(), page);
}

void TestHelpCollection::collectionGivesTheViewerItsLook() {
    QCOMPARE(engine_->customValue(QStringLiteral("WindowTitle")).toString(),
             QStringLiteral("Ayuda de TRASVELO"));
    QCOMPARE(engine_->customValue(QStringLiteral("CacheDirectory")).toString(),
             QStringLiteral("trasvelo-ayuda"));
    // The default is true, so a setting absent from the collection fails as one switched on would;
    // each must be stored as false.
    for (const char* off :
         {"EnableDocumentationManager", "EnableAddressBar", "EnableFilterFunctionality"})
        QVERIFY2(!engine_->customValue(QLatin1String(off), true).toBool(), off);
    QVERIFY(!engine_->customValue(QStringLiteral("ApplicationIcon")).toByteArray().isEmpty());
}

void TestHelpCollection::pagesNameTheFeedbackButton() {
    // After an answer, the feedback window's one button takes the user on: its caption is
    // message 8, "Cancelar".
    QCOMPARE(trasvelo::msg(8), QStringLiteral("Cancelar"));
    for (const char* name : {"sesion.html", "teclas.html"}) {
        // A missing page reads as empty text and fails the first check below; the second alone
        // would let it pass.
        const QString html = QString::fromUtf8(engine_->fileData(
            QUrl(QStringLiteral("qthelp://es.trasvelo.ayuda/ayuda/") + QLatin1String(name))));
        QVERIFY2(html.contains(QStringLiteral("<b>Cancelar</b>")), name);
        // Holds for the whole page: a bold "Aceptar" about some other window would fail here as
        // well.
        QVERIFY2(!html.contains(QStringLiteral("<b>Aceptar</b>")), name);
    }
}

QTEST_MAIN(TestHelpCollection)
#include "test_help_collection.moc"
