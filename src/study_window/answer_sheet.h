#pragma once

#include <QAbstractListModel>
#include <QListView>

namespace trasvelo::study {

class ExamSitting;

// The sheet of the exam's numbers: a box for each question, answered (filled, with the
// letter chosen), blank or flagged (a corner marked), the one on screen in bold. The boxes
// flow in rows, as many as the exam has; the model asks the sitting, box by box, only for
// the boxes on screen.
class SheetModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role { FlaggedRole = Qt::UserRole, AnsweredRole, OnScreenRole };

    explicit SheetModel(const ExamSitting& sitting, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The box of a question changed (an answer, a flag, or coming on screen or leaving it).
    void questionChanged(int question);

  private:
    const ExamSitting& sitting_;
};

// The sheet on screen: the arrows move along it, Enter (or a click) goes to the question.
// Typing a letter or a number does not search it: those keys answer the question.
class AnswerSheet : public QListView {
    Q_OBJECT
  public:
    explicit AnswerSheet(QWidget* parent = nullptr);
    void keyboardSearch(const QString&) override {}
    // A box that changed is drawn again, and only that box: the list view would draw all of
    // those on screen (hundreds, in a long exam) for each answer.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = {}) override;
    // Boxes wide enough for the numbers of an exam of `questions`.
    void fitBoxesTo(int questions);

  signals:
    void questionChosen(int question);
};

} // namespace trasvelo::study
