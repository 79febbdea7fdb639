#pragma once

#include <QLabel>
#include <QList>
#include <QPair>

namespace trasvelo::study {

// A question's words, or the correction's figures: a label that wraps its words, takes the
// keyboard focus (a screen reader reads it then) and draws the focus itself. The height for
// a width is worked out once for each text and width: a layout asks for it many times each
// time a question comes on screen, and a question holds up to 600 characters.
class QuestionText : public QLabel {
    Q_OBJECT
  public:
    explicit QuestionText(QWidget* parent = nullptr);
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The heights for the widths a layout asks about, for the text they were worked out for.
    mutable QString measuredText_;
    mutable QList<QPair<int, int>> measured_;
};

// Draws the frame of the keyboard focus around a widget (from its paintEvent).
void drawFocus(QWidget& widget);

} // namespace trasvelo::study
