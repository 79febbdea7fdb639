#include "study_app/study_window.h"

#include "resources/version.h"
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

namespace trasvelo::estudio {

StudyWindow::StudyWindow(DeskServices& desk, ExamOutlook& exams, QString folder, QString helpFile,
                         QWidget* parent)
    : QMainWindow(parent), desk_(desk), folder_(std::move(folder)), helpFile_(std::move(helpFile)) {
    setWindowTitle(QStringLiteral("Estudio - Trasvelo"));
    places_ = new QTabWidget(this);
    places_->setAccessibleName(QStringLiteral("Lugares de la ventana de estudio"));
    today_ = new TodayPage(desk_, exams, folder_, places_);
    mockExam_ = new MockExamPage(desk_, folder_, places_);
    progress_ = new ProgressPage(desk_, folder_, places_);
    import_ = new ImportPage(desk_, folder_, places_);
    places_->addTab(today_, QStringLiteral("Hoy"));
    places_->addTab(mockExam_, QStringLiteral("Simulacro"));
    places_->addTab(progress_, QStringLiteral("Progreso"));
    places_->addTab(import_, QStringLiteral("Importar"));
    for (int i = 0; i < places_->count(); ++i)
        places_->setTabToolTip(i, QStringLiteral("Ctrl+%1").arg(i + 1));
    setCentralWidget(places_);
    buildMenus();

    connect(places_, &QTabWidget::currentChanged, this, [this](int) {
        if (places_->currentWidget() == progress_ && !progressRead_) {
            progressRead_ = true;
            progress_->refresh();
        }
    });
    connect(mockExam_, &MockExamPage::sittingShown, this, [this] { showPlace(mockExam_); });
    // A sitting handed in, or a bank imported, changes what the other places show.
    connect(mockExam_, &MockExamPage::corrected, this, [this] {
        today_->refresh();
        progressRead_ = false;
    });
    connect(import_, &ImportPage::imported, this, [this] {
        today_->refresh();
        mockExam_->refreshTopics();
        progressRead_ = false;
    });
    // At 800x600 and larger: never larger than the screen at the start.
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 800, 600);
    resize(qMin(900, screen.width()), qMin(680, screen.height()));
}

void StudyWindow::buildMenus() {
    QMenu* window = menuBar()->addMenu(QStringLiteral("&Ventana"));
    const QString names[] = {QStringLiteral("Hoy"), QStringLiteral("Simulacro"),
                             QStringLiteral("Progreso"), QStringLiteral("Importar")};
    for (int i = 0; i < 4; ++i) {
        QAction* go = window->addAction(names[i]);
        go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        connect(go, &QAction::triggered, this, [this, i] { showPlace(places_->widget(i)); });
    }
    window->addSeparator();
    QAction* bank = window->addAction(QStringLiteral("Importar un banco…"));
    bank->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(bank, &QAction::triggered, this, [this] {
        showPlace(import_);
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

void StudyWindow::start(const QString& bank) {
    today_->refresh();
    if (!bank.isEmpty()) {
        showPlace(import_);
        import_->openFile(bank);
    }
    // Offered last, so that it is what the window shows: the exam is waiting.
    mockExam_->offerUnfinished();
    if (places_->currentWidget() == today_)
        today_->summary()->setFocus();
}

void StudyWindow::showPlace(QWidget* place) {
    places_->setCurrentWidget(place);
    if (place == mockExam_)
        mockExam_->takeFocus();
    else if (place == today_)
        today_->summary()->setFocus();
    else if (place == progress_)
        progress_->report()->setFocus();
    else
        import_->chooseButton()->setFocus();
}

void StudyWindow::showHelp() {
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
