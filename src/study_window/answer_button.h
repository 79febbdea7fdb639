#pragma once

#include <QList>
#include <QPair>
#include <QRadioButton>

namespace trasvelo::study {

// One of a question's three answers: a radio button whose words wrap over as many lines as
// they need (an answer holds up to 600 characters), the whole of it taking a click. The
// words are painted, not given as the button's text, so that an "&" in them is no access key.
class AnswerButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit AnswerButton(QWidget* parent = nullptr);
    // Chosen or not, as the sitting says.
    void setChosen(bool chosen);
    void setWords(const QString& words);
    const QString& words() const { return words_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    QRect indicatorRect() const;
    QRect wordsRect(int width) const;
    QString words_;
    // The heights for the widths a layout asks about (its own, the size hints'), each worked
    // out once for the words.
    mutable QList<QPair<int, int>> measured_;
};

} // namespace trasvelo::study
