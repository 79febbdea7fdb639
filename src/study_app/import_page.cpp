/*
 * Lets the student choose a question bank, shows what importing it would give, and writes it once
 * the plan is whole. openFile loads the bytes and recognises their format, then plan builds
 * request_ and plan_ from the widgets and refreshes the notes, the preview and the summary. A
 * change of option, or a pause after typing the name, leads back to plan, which works from the
 * bytes kept in memory. importBank hands the same request_ and plan_ to writeImport, so they must
 * agree with the screen when it runs.
 */
#include "study_app/import_page.h"

#include "banks/bank_format.h"
#include "platform/safe_write.h"
#include "study_app/desk_words.h"
#include "study_window/question_text.h"
#include "study_window/screen_reader_notice.h"
#include "topics/topic_file.h"
#include "topics/topic_names.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace trasvelo::estudio {

using namespace trasvelo::banks;

namespace {

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // Qt sets this by itself only for buttons inside a QDialog; here it lets Enter press the
    // focused button as Space does.
    b->setAutoDefault(true);
    return b;
}

// A topic's text on one line of the preview.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // simplified() also trims the ends and folds tabs, lone line breaks and runs of spaces into
    // one space, so a text of several lines stays in one row.
    return text.simplified();
}

} // namespace

// Tries the bare name first and then the numbered ones, returning the first that
// existingTopicRefusal accepts. The result is empty when madeTopicName gets nothing out of the
// file's name, and plan then asks for a name unless the import is by category.
QString proposedTopicName(const QString& path, const QString& folder) {
    const QString base = madeTopicName(QFileInfo(path).completeBaseName());
    if (base.isEmpty())
        return {};
    for (quint64 n = 1; n < 100; ++n) {
        const QString tail = n == 1 ? QString() : QLatin1Char(' ') + numberInWords(n);
        // The base gives up as many characters as the tail needs: with a limit of 40, " dos"
        // leaves 36 for it. The joined text goes through madeTopicName again, because the cut may
        // fall just after a space and leave two together.
        const QString name = madeTopicName(base.left(MaxNombreTemario - int(tail.size())) + tail);
        if (!name.isEmpty() && existingTopicRefusal(folder, name).isEmpty())
            return name;
    }
    // Reached when 1 to 99 are all refused; the field still gets a name to edit, and plan checks
    // it against the folder again.
    return base;
}

ImportPage::ImportPage(DeskServices& desk, QString folder, QWidget* parent)
    : QWidget(parent), desk_(desk), folder_(std::move(folder)) {
    auto* layout = new QVBoxLayout(this);
    notice_ = new study::ScreenReaderNotice(this);
    file_ = new QLineEdit(this);
    file_->setReadOnly(true);
    file_->setAccessibleName(QStringLiteral("Banco de preguntas"));
    choose_ = button(QStringLiteral("&Elegir un archivo…"), this);
    choose_->setAccessibleDescription(
        QStringLiteral("Un banco CSV, GIFT, Aiken o Moodle XML; el formato se reconoce por el "
                       "contenido"));
    twoWrong_ = new QCheckBox(
        QStringLiteral("Con más de dos incorrectas, guardar las dos &primeras (--dos-falsas)"),
        this);
    skipOthers_ = new QCheckBox(
        QStringLiteral("&Saltarse las preguntas de otros tipos o con imágenes (--omitir-otras)"),
        this);
    byCategory_ =
        new QCheckBox(QStringLiteral("Un &temario por categoría (--por-categoria)"), this);
    name_ = new QLineEdit(this);
    // Longer than the 40 letters announced below, so that a name over that length reaches
    // importTopicName instead of being cut by the field at 40.
    name_->setMaxLength(80);
    name_->setAccessibleName(QStringLiteral("Nombre del temario"));
    name_->setAccessibleDescription(QStringLiteral(
        "De 1 a 40 letras (A-Z, a-z, ñ, Ñ) y espacios; uno con acentos se escribe sin ellos"));
    summary_ = new study::QuestionText(this);
    notes_ = new QListWidget(this);
    notes_->setAccessibleName(QStringLiteral("Lo que dice la importación"));
    notes_->setWordWrap(true);
    preview_ = new QTreeWidget(this);
    preview_->setColumnCount(4);
    preview_->setHeaderLabels({QStringLiteral("Pregunta"), QStringLiteral("Correcta"),
                               QStringLiteral("Incorrecta 1"), QStringLiteral("Incorrecta 2")});
    preview_->setRootIsDecorated(false);
    preview_->header()->setSectionResizeMode(QHeaderView::Interactive);
    preview_->setAccessibleName(QStringLiteral("Preguntas que se importan"));
    import_ = button(QStringLiteral("&Importar"), this);
    // Only plan turns this on, and only for a plan that can be written whole.
    import_->setEnabled(false);

    auto* fileRow = new QHBoxLayout;
    auto* fileCaption = new QLabel(QStringLiteral("&Archivo:"), this);
    fileCaption->setBuddy(file_);
    fileRow->addWidget(fileCaption);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("N&ombre del temario:"), name_);
    auto* notesCaption = new QLabel(QStringLiteral("Lo que dice la importa&ción:"), this);
    notesCaption->setBuddy(notes_);
    auto* previewCaption = new QLabel(QStringLiteral("Pre&guntas:"), this);
    previewCaption->setBuddy(preview_);
    auto* row = new QHBoxLayout;
    row->addWidget(import_);
    row->addStretch(1);

    layout->addWidget(notice_);
    layout->addLayout(fileRow);
    layout->addWidget(twoWrong_);
    layout->addWidget(skipOthers_);
    layout->addWidget(byCategory_);
    layout->addLayout(form);
    layout->addWidget(summary_);
    layout->addWidget(notesCaption);
    layout->addWidget(notes_, 1);
    layout->addWidget(previewCaption);
    layout->addWidget(preview_, 2);
    layout->addLayout(row);
    summary_->setText(
        QStringLiteral("Elija un banco de preguntas: CSV, GIFT, Aiken o Moodle XML."));

    connect(choose_, &QPushButton::clicked, this, &ImportPage::chooseFile);
    for (QCheckBox* option : {twoWrong_, skipOthers_, byCategory_})
        connect(option, &QCheckBox::toggled, this, &ImportPage::plan);
    // The name is checked as it is typed, once the typing stops a moment (or on Intro).
    typing_ = new QTimer(this);
    // Each edit restarts the 400 ms, so letters typed 100 ms apart cause a single plan, 400 ms
    // after the last one.
    typing_->setSingleShot(true);
    typing_->setInterval(400);
    connect(name_, &QLineEdit::textEdited, typing_, qOverload<>(&QTimer::start));
    connect(typing_, &QTimer::timeout, this, &ImportPage::plan);
    // Intro plans at once; the timer is stopped so that the same name is not planned a second
    // time.
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        typing_->stop();
        plan();
    });
    connect(import_, &QPushButton::clicked, this, &ImportPage::importBank);
}

void ImportPage::chooseFile() {
    const QString path =
        desk_.files.chooseBank(this, path_.isEmpty() ? QString() : QFileInfo(path_).absolutePath());
    // An empty path means that nothing was chosen, and the bank already on the page stays as it
    // was.
    if (!path.isEmpty())
        openFile(path);
}

void ImportPage::openFile(const QString& path) {
    path_ = path;
    bytes_.clear();
    file_->setText(path);
    if (const QString error = readWholeFile(path, bytes_); !error.isEmpty()) {
        // The plan of the bank before is dropped and the button turned off, so that it cannot be
        // imported while the page names another file.
        plan_ = ImportPlan();
        preview_->clear();
        notes_->clear();
        import_->setEnabled(false);
        // Both values go in one arg() call, so a "%2" inside the path is not taken for the place
        // of the error.
        summary_->setText(QStringLiteral("No se puede leer %1: %2.").arg(path, error));
        notice_->announce(summary_->text());
        return;
    }
    format_ = recogniseFormat(bytes_);
    {
        // The name is set quietly because plan is called just below; the braces end the blocking
        // before that call.
        QSignalBlocker quiet(name_);
        name_->setText(proposedTopicName(path, folder_));
    }
    plan();
    name_->setFocus();
}

// Replaces request_ and plan_ together, whatever they held. A name that cannot be used skips
// planImport and leaves an empty plan, but the notes and the summary are still refreshed to say
// why.
void ImportPage::plan() {
    if (path_.isEmpty())
        return;
    // Kept untrimmed because importBank compares it with the field's exact text; a trimmed copy of
    // "Tema " would never match and would be planned again at each press.
    plannedName_ = name_->text();
    BankOptions options;
    options.twoWrong = twoWrong_->isChecked();
    options.skipOthers = skipOthers_->isChecked();
    options.byCategory = byCategory_->isChecked();
    QStringList before; // what is said before the reading's own notes
    before << QStringLiteral("Formato %1, reconocido por su contenido.").arg(formatTitle(format_));
    QString accents;
    QString refused;
    const QString typed = name_->text().trimmed();
    // The two outputs differ in weight: accents is only a remark among the notes, while refused
    // stops the import.
    const QString name = typed.isEmpty() ? QString() : importTopicName(typed, &accents, &refused);
    if (!accents.isEmpty())
        before << sentence(accents);
    // The file as it was named, as importar names it.
    request_ = ImportRequest{path_, bytes_, format_, 0, options, name, false, folder_};
    plan_ = ImportPlan();
    QString blocked;
    // The first reason found is the one shown: a refused name, a missing one, then one already
    // taken in the folder. By category, an empty name is accepted and the name is not compared
    // with the folder here.
    if (!refused.isEmpty())
        blocked = sentence(refused);
    else if (name.isEmpty() && !options.byCategory)
        blocked = QStringLiteral("Escriba el nombre del temario.");
    else if (!options.byCategory && !existingTopicRefusal(folder_, name).isEmpty())
        blocked = sentence(existingTopicRefusal(folder_, name));
    if (blocked.isEmpty())
        plan_ = planImport(request_);
    showNotes(plan_.notes, before);
    preview_->clear();
    int count = 0;
    for (const NewTopic& t : plan_.topics) {
        const TopicFile topic(t.records);
        for (int i = 0; i < topic.count(); ++i) {
            const TopicTexts texts = topic.texts(i);
            auto* item = new QTreeWidgetItem(preview_, {oneLine(texts[0]), oneLine(texts[1]),
                                                        oneLine(texts[2]), oneLine(texts[3])});
            // With several topics the rows follow one another in a single list, so the tooltip of
            // the first column tells which topic a question goes to.
            if (plan_.topics.size() > 1)
                item->setToolTip(0, t.name);
        }
        count += t.count;
    }
    // Both tests are needed: blocked covers the cases in which planImport was not run, and
    // refused() the problems it found in the bank.
    const bool whole = blocked.isEmpty() && !plan_.refused();
    import_->setEnabled(whole);
    if (!blocked.isEmpty()) {
        summary_->setText(blocked);
    } else if (!whole) {
        summary_->setText(QStringLiteral("No se puede importar: %1 tiene problemas (abajo); con "
                                         "uno solo no se escribe nada.")
                              .arg(request_.input));
    } else {
        QStringList names;
        for (const NewTopic& t : plan_.topics)
            names << QStringLiteral("«%1»").arg(t.name);
        summary_->setText(QStringLiteral("Se pueden importar %1 en %2.")
                              .arg(questionsText(count), names.join(QStringLiteral(", "))));
    }
    summary_->setAccessibleName(summary_->text());
    notice_->announce(summary_->text());
}

// Starts the list again with `before` on top. A note of kind Problems opens into several rows, and
// problemLines is also given the count of problems that were not kept.
void ImportPage::showNotes(const QList<Note>& notes, const QStringList& before) {
    notes_->clear();
    notes_->addItems(before);
    for (const Note& n : notes) {
        if (n.kind == Note::Problems)
            notes_->addItems(problemLines(n.problems, n.problemsNotKept));
        else
            notes_->addItem(n.text);
    }
}

void ImportPage::importBank() {
    // A name typed since the last plan (Importar pressed before the typing's pause) is planned
    // first: the topic is written under the name on the screen, or not at all.
    if (name_->text() != plannedName_) {
        typing_->stop();
        plan();
    }
    // The button's state carries the reasons plan_.refused() does not know, such as a name already
    // taken. It also stops a direct call made before a bank is open or after an import has
    // finished.
    if (!import_->isEnabled() || plan_.refused())
        return;
    QList<Note> written;
    const bool done = writeImport(request_, plan_, written);
    QStringList lines;
    for (const Note& n : written) {
        if (n.kind == Note::Problems)
            lines << problemLines(n.problems, n.problemsNotKept);
        else
            lines << n.text;
    }
    // Added below the notes of the plan, which stay in view.
    notes_->addItems(lines);
    // Off after success and failure alike, until plan runs again; after a success the same name
    // would be refused as an existing topic.
    import_->setEnabled(false);
    summary_->setText(
        done ? QStringLiteral("Importado: %1.").arg(lines.join(QStringLiteral("; ")))
             : QStringLiteral("No se ha importado: %1.").arg(lines.join(QStringLiteral("; "))));
    summary_->setAccessibleName(summary_->text());
    notice_->announce(summary_->text());
    // Emitted last, when the topic is written and the page already shows the outcome, so a
    // listener that reads the folder finds it there.
    if (done)
        emit imported();
}

} // namespace trasvelo::estudio
