#pragma once

#include "study_app/desk_services.h"
#include "study_app/exam_outlook.h"

#include <QMainWindow>

#include <vector>

class QTabWidget;

namespace trasvelo::estudio {

class ImportPage;
class MockExamPage;
class ProgressPage;
class TodayPage;

// The study window, trasvelo-estudio: what a student does beyond the questions of the program,
// in four places (tabs): Hoy, Simulacro, Progreso and Importar, on the program folder, the
// study journal and the libraries of trasvelo-temario. Ctrl+1 to Ctrl+4 go to each place (and
// Ctrl+Tab from one to the next), F1 opens its help, Ctrl+Q closes it.
class StudyWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The context of its page in the program's help.
    static constexpr int HelpContext = 500;

    StudyWindow(DeskServices& desk, ExamOutlook& exams, QString folder, QString helpFile,
                QWidget* parent = nullptr);

    // The places, in the order of their tabs.
    enum Place { Today, MockExam, Progress, Import };

    // Once shown: Hoy read, a sitting left unfinished offered (the window then shows it), and
    // the bank named on the command line, if any, opened in Importar.
    void start(const QString& bank = QString());
    // At the end, before the process ends at once: the files the window holds open closed.
    void closeFiles();
    // Goes to a place, its first control given the keyboard.
    void showPlace(Place place);

    QTabWidget* places() const { return places_; }
    // The page of the place on screen.
    QWidget* currentPlace() const;
    // Each place but Hoy is made the first time it is shown or asked for: the window's start
    // makes Hoy alone.
    TodayPage* today() const { return today_; }
    MockExamPage* mockExam();
    ProgressPage* progress();
    ImportPage* importing();

  private:
    void buildMenus();
    void showHelp();
    void showAbout();
    // The page of a place, made now if it is not yet.
    QWidget* page(int place);
    // While a sitting is on screen (offered, or being sat) the window stays on Simulacro, as
    // an exam's room does: its clock always in view and its warnings heard; the other places
    // and their keys come back with the correction.
    void keepToTheSitting(bool keep);

    DeskServices& desk_;
    QString folder_;
    QString helpFile_;
    QTabWidget* places_ = nullptr;
    QWidget* holders_[4] = {}; // the tabs' widgets, each holding its place's page once made
    TodayPage* today_ = nullptr;
    MockExamPage* mockExam_ = nullptr;
    ProgressPage* progress_ = nullptr;
    ImportPage* import_ = nullptr;
    std::vector<QAction*> elsewhere_; // the menu's ways to other places, dimmed while sitting
    bool progressRead_ = false;       // Progreso reads the journal the first time it is shown
};

} // namespace trasvelo::estudio
