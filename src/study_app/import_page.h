#pragma once

#include "banks/bank_import.h"
#include "study_app/desk_services.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace trasvelo::study {
class QuestionText;
class ScreenReaderNotice;
} // namespace trasvelo::study

namespace trasvelo::estudio {

// "Importar": a bank (CSV, GIFT, Aiken or Moodle XML, told by its content) chosen in a file
// dialog or opened with the window, its questions and problems shown with the words
// trasvelo-temario importar says, under a topic name made by the rule of a topic's name, and
// imported only when it can be whole, into a new topic.
class ImportPage : public QWidget {
    Q_OBJECT
  public:
    ImportPage(DeskServices& desk, QString folder, QWidget* parent = nullptr);

    // "Elegir un archivo…": the file dialog, then the file.
    void chooseFile();
    // The bank at `path`, read and planned with a name proposed for it.
    void openFile(const QString& path);
    // "Importar".
    void importBank();

    QPushButton* chooseButton() const { return choose_; }
    QLineEdit* fileName() const { return file_; }
    QLineEdit* topicName() const { return name_; }
    QCheckBox* twoWrong() const { return twoWrong_; }
    QCheckBox* skipOthers() const { return skipOthers_; }
    QCheckBox* byCategory() const { return byCategory_; }
    study::QuestionText* summary() const { return summary_; }
    QListWidget* notes() const { return notes_; }
    QTreeWidget* preview() const { return preview_; }
    QPushButton* importButton() const { return import_; }
    study::ScreenReaderNotice* notice() const { return notice_; }

  signals:
    // A topic was written (the other places read the folder again).
    void imported();

  private:
    // The file read again with the options and the name as they stand now.
    void plan();
    void showNotes(const QList<banks::Note>& notes, const QStringList& before);

    DeskServices& desk_;
    QString folder_;
    QString path_;
    QByteArray bytes_;
    banks::BankFormat format_ = banks::BankFormat::Csv;
    banks::ImportRequest request_;
    banks::ImportPlan plan_;
    QString plannedName_; // the name as it was typed when plan_ was made
    QTimer* typing_ = nullptr;

    study::ScreenReaderNotice* notice_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* choose_ = nullptr;
    QCheckBox* twoWrong_ = nullptr;
    QCheckBox* skipOthers_ = nullptr;
    QCheckBox* byCategory_ = nullptr;
    QLineEdit* name_ = nullptr;
    study::QuestionText* summary_ = nullptr;
    QListWidget* notes_ = nullptr;
    QTreeWidget* preview_ = nullptr;
    QPushButton* import_ = nullptr;
};

// The name proposed for the topic of a bank: its file's name made to the rule of a topic's name
// ("Tema 2 - Leyes.gift" gives "Tema dos Leyes"), with " dos", " tres"… after it while a topic
// of that name is in `folder`.
QString proposedTopicName(const QString& path, const QString& folder);

} // namespace trasvelo::estudio
