/*
 * Holds the four places of the study window in tabs, with the menus that lead to them and the
 * signals that keep them in step. Only Today's page is made with the window; the others are made
 * the first time they are asked for, by mockExam(), progress() and importing(). A sitting on
 * screen shuts off the other places until it is corrected. A correction or an import refreshes
 * Today at once and marks Progress to be read again. start() is called after construction to fill
 * the window.
 */
#include "study_app/study_window.h"

#include "resources/version.h"
#include "study/sitting_journal.h"
#include "study_app/import_page.h"
#include "study_app/mock_exam_page.h"
#include "study_app/progress_page.h"
#include "study_app/today_page.h"
#include "study_window/question_text.h"
#include "study_window/screen_reader_notice.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace trasvelo::estudio {

StudyWindow::StudyWindow(DeskServices& desk, ExamOutlook& exams, QString folder, QString helpFile,
                         QWidget* parent)
    : QMainWindow(parent), desk_(desk), folder_(std::move(folder)), helpFile_(std::move(helpFile)) {
    setWindowTitle(QStringLiteral("Estudio - Trasvelo"));
    places_ = new QTabWidget(this);
    places_->setAccessibleName(QStringLiteral("Lugares de la ventana de estudio"));
    // Without the frame around the pages: Qt's raster engine splits each of the frame's long
    // lines across a pool of threads, which the window's first paint would start.
    places_->setDocumentMode(true);
    // In the order of Place, whose values serve as tab indexes and as positions in holders_;
    // buildMenus() repeats the same order.
    const QString names[] = {QStringLiteral("Hoy"), QStringLiteral("Simulacro"),
                             QStringLiteral("Progreso"), QStringLiteral("Importar")};
    for (int i = 0; i < 4; ++i) {
        holders_[i] = new QWidget(places_);
        auto* layout = new QVBoxLayout(holders_[i]);
        layout->setContentsMargins(0, 0, 0, 0);
        places_->addTab(holders_[i], names[i]);
        places_->setTabToolTip(i, QStringLiteral("Ctrl+%1").arg(i + 1));
    }
    today_ = new TodayPage(desk_, exams, folder_, holders_[Today]);
    holders_[Today]->layout()->addWidget(today_);
    setCentralWidget(places_);
    buildMenus();

    // Connected after the tabs are added, since adding the first one already changes the current
    // index. The page is made on its first visit, and Progress reads the journal only when
    // progressRead_ says that its report is out of date.
    connect(places_, &QTabWidget::currentChanged, this, [this](int index) {
        page(index);
        if (index == Progress && !progressRead_) {
            progressRead_ = true;
            progress_->refresh();
        }
    });
    // At 800x600 and larger: never larger than the screen at the start.
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 800, 600);
    // A screen with 1920x1080 available gives a window of 900x680; one with 800x600 gives 800x600.
    resize(qMin(900, screen.width()), qMin(680, screen.height()));
}

void StudyWindow::closeFiles() {
    // Tests the member instead of calling mockExam(), which would build the page just to close it.
    if (mockExam_)
        mockExam_->closeFiles();
}

// Shuts or opens both ways out of the sitting together: the tabs, and the menu actions, whose
// shortcuts stop working while they are disabled.
void StudyWindow::keepToTheSitting(bool keep) {
    for (int i = 0; i < places_->count(); ++i)
        if (i != MockExam)
            places_->setTabEnabled(i, !keep);
    for (QAction* a : elsewhere_)
        a->setEnabled(!keep);
}

// Gives the page of a place, making it if needed. Any other index, such as the -1 of a tab widget
// with no current tab, gives Today's page.
QWidget* StudyWindow::page(int place) {
    switch (place) {
    case MockExam:
        return mockExam();
    case Progress:
        return progress();
    case Import:
        return importing();
    default:
        return today_;
    }
}

// Makes nothing: the holder of a place not visited yet has an empty layout, and the answer is
// null.
QWidget* StudyWindow::currentPlace() const {
    QWidget* holder = places_->currentWidget();
    QLayoutItem* item = holder && holder->layout() ? holder->layout()->itemAt(0) : nullptr;
    return item ? item->widget() : nullptr;
}

MockExamPage* StudyWindow::mockExam() {
    if (!mockExam_) {
        mockExam_ = new MockExamPage(desk_, folder_, holders_[MockExam]);
        holders_[MockExam]->layout()->addWidget(mockExam_);
        mockExam_->show(); // now, not when the layout gets to it: it takes the keyboard at once
        connect(mockExam_, &MockExamPage::sittingShown, this, [this] {
            showPlace(MockExam);
            keepToTheSitting(true);
        });
        // A sitting handed in changes what the other places show.
        connect(mockExam_, &MockExamPage::corrected, this, [this] {
            keepToTheSitting(false);
            today_->refresh();
            // Only marked here; the report is read again on the next visit to Progress, not while
            // the student looks at the correction.
            progressRead_ = false;
        });
    }
    return mockExam_;
}

ProgressPage* StudyWindow::progress() {
    if (!progress_) {
        progress_ = new ProgressPage(desk_, folder_, holders_[Progress]);
        holders_[Progress]->layout()->addWidget(progress_);
        progress_->show(); // now, not when the layout gets to it: it takes the keyboard at once
    }
    return progress_;
}

ImportPage* StudyWindow::importing() {
    if (!import_) {
        import_ = new ImportPage(desk_, folder_, holders_[Import]);
        holders_[Import]->layout()->addWidget(import_);
        import_->show(); // now, not when the layout gets to it: it takes the keyboard at once
        // A bank imported changes what the other places show.
        connect(import_, &ImportPage::imported, this, [this] {
            today_->refresh();
            // A mock exam page not made yet is left unmade; the import does not build it.
            if (mockExam_)
                mockExam_->refreshTopics();
            progressRead_ = false;
        });
    }
    return import_;
}

// Each action that leads away from a sitting must also go into elsewhere_, or it would stay usable
// while the sitting is on. Help and "Salir" are not in it, so they work during an exam.
void StudyWindow::buildMenus() {
    QMenu* window = menuBar()->addMenu(QStringLiteral("&Ventana"));
    const QString names[] = {QStringLiteral("Hoy"), QStringLiteral("Simulacro"),
                             QStringLiteral("Progreso"), QStringLiteral("Importar")};
    for (int i = 0; i < 4; ++i) {
        QAction* go = window->addAction(names[i]);
        // Key_1 + i gives Ctrl+1 for Today up to Ctrl+4 for Import, the same keys the tab tooltips
        // name.
        go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        connect(go, &QAction::triggered, this, [this, i] { showPlace(Place(i)); });
        if (i != MockExam)
            elsewhere_.push_back(go);
    }
    window->addSeparator();
    QAction* bank = window->addAction(QStringLiteral("Importar un banco…"));
    bank->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    elsewhere_.push_back(bank);
    connect(bank, &QAction::triggered, this, [this] {
        showPlace(Import);
        // import_ is set by now, because showPlace() makes the page.
        import_->chooseFile();
    });
    window->addSeparator();
    QAction* quit = window->addAction(QStringLiteral("Salir"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("A&yuda"));
    QAction* page = help->addAction(QStringLiteral("Ayuda de la ventana de estudio"));
    page->setShortcut(QKeySequence(Qt::Key_F1));
    connect(page, &QAction::triggered, this, &StudyWindow::showHelp);
    QAction* about = help->addAction(QStringLiteral("Acerca de la ventana de estudio"));
    connect(about, &QAction::triggered, this, &StudyWindow::showAbout);
}

// Today is filled first, whatever is shown in the end. A bank named on the command line then
// brings up Import, and an unfinished sitting, if offered, comes after it.
void StudyWindow::start(const QString& bank) {
    today_->refresh();
    if (!bank.isEmpty()) {
        showPlace(Import);
        import_->openFile(bank);
    }
    // Offered last, so that it is what the window shows: the exam is waiting.
    std::vector<study::RecordedSitting> unfinished;
    // An empty answer means that the journal was read. If it could not be, nothing is offered and
    // the start goes on; with no unfinished sitting, the exam page is not even made.
    if (study::readRecordedSittings(folder_, unfinished, true).isEmpty() && !unfinished.empty())
        mockExam()->offerUnfinished();
    // If a bank or a sitting has moved the window to another place, the keyboard stays there.
    if (places_->currentIndex() == Today)
        today_->summary()->setFocus();
}

void StudyWindow::showPlace(Place place) {
    places_->setCurrentIndex(place);
    // Not left to currentChanged, which is silent when the place is already the current one; the
    // pointers used below must be set in either case.
    page(place);
    switch (place) {
    case Today:
        today_->summary()->setFocus();
        break;
    case MockExam:
        mockExam_->takeFocus();
        break;
    case Progress:
        progress_->report()->setFocus();
        break;
    case Import:
        import_->chooseButton()->setFocus();
        break;
    }
}

void StudyWindow::showHelp() {
    // The handler is set before the help is asked for, so that a fault met on the way has
    // somewhere to be shown. A missing or damaged file has its own sentence, and any other fault
    // shows the reason given.
    desk_.help.setFaultHandler([this](HelpFault fault, const QString& file, const QString& reason) {
        const QString text = fault == HelpFault::Missing
                                 ? QStringLiteral("No se puede abrir la ayuda: no se "
                                                  "encuentra el archivo %1.")
                                       .arg(file)
                             : fault == HelpFault::Broken
                                 ? QStringLiteral("No se puede abrir la ayuda: el archivo "
                                                  "%1 está dañado.")
                                       .arg(file)
                                 : QStringLiteral("No se puede abrir la ayuda: %1.").arg(reason);
        QMessageBox::warning(this, windowTitle(), text);
    });
    // A false answer is shown as the viewer being absent; faults of the help file go to the
    // handler above.
    if (!desk_.help.showContext(helpFile_, HelpContext))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("No se puede abrir la ayuda: falta Qt Assistant "
                                            "(paquete assistant-qt6)."));
}

void StudyWindow::showAbout() {
    QMessageBox::about(this, QStringLiteral("Acerca de la ventana de estudio"),
                       QStringLiteral("Trasvelo, ventana de estudio, versión %1.\nHoy, simulacros "
                                      "de examen, progreso e importación de bancos de preguntas.")
                           .arg(version::text()));
}

} // namespace trasvelo::estudio
