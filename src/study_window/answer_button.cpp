/*
 * Lays out and paints a radio button whose words wrap beside its indicator. The geometry is one
 * chain: indicatorRect() places the mark, wordsRect() starts the words after it, and
 * heightForWidth() measures them there for the size hints and the layout. paintEvent() draws in
 * the same rectangles, so a change to the margins must be made in measuring and painting alike.
 */
#include "study_window/answer_button.h"

#include "study_window/question_text.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace trasvelo::study {

namespace {

// Shared by measuring and painting, so that lines break at the same words in both.
constexpr int WordsFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

AnswerButton::AnswerButton(QWidget* parent) : QRadioButton(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AnswerButton::setChosen(bool chosen) {
    if (chosen == isChecked())
        return;
    // One of three radio buttons, so that a screen reader says so; but a blank question has
    // none chosen, which an exclusive button does not allow by itself.
    setAutoExclusive(false);
    setChecked(chosen);
    setAutoExclusive(true);
}

void AnswerButton::setWords(const QString& words) {
    if (words == words_)
        return;
    words_ = words;
    measured_.clear();
    // Other words may wrap to another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

QRect AnswerButton::indicatorRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int w = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int h = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    // Beside the first line of the words.
    const int top = std::max(0, (fontMetrics().height() - h) / 2) + 2;
    return QRect(2, top, w, h);
}

// With a mark 13 wide, right() is 14; a spacing of 6 puts the words at 15 + 6 + 2 = 23, and a
// width of 300 leaves them 273. The height is left at 0 for the caller to set.
QRect AnswerButton::wordsRect(int width) const {
    const int left = indicatorRect().right() + 1 +
                     style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this) + 2;
    return QRect(left, 2, std::max(1, width - left - 4), 0);
}

// The rectangle is made very tall so that only the width limits the words. The 4 added are the
// margins of 2 above and below that paintEvent() takes off again. Empty words are measured as a
// space, to keep the height of a line.
int AnswerButton::heightForWidth(int width) const {
    const QRect r = wordsRect(width);
    const int text = fontMetrics()
                         .boundingRect(r.adjusted(0, 0, 0, 100000), WordsFlags,
                                       words_.isEmpty() ? QStringLiteral(" ") : words_)
                         .height();
    return std::max(text + 4, indicatorRect().bottom() + 3);
}

QSize AnswerButton::sizeHint() const {
    const int width = fontMetrics().averageCharWidth() * 50;
    return {width, heightForWidth(width)};
}

QSize AnswerButton::minimumSizeHint() const {
    const int width = indicatorRect().width() + fontMetrics().averageCharWidth() * 12;
    return {width, heightForWidth(width)};
}

// The base class takes clicks only where the style puts its own mark and text, and this button's
// own text is empty.
bool AnswerButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void AnswerButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.rect = indicatorRect();
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
    QRect words = wordsRect(width());
    words.setHeight(height() - 4);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(words, WordsFlags, words_);
    // A widget takes one active painter at a time, so this one ends before drawFocus is given the
    // widget.
    p.end();
    if (hasFocus())
        drawFocus(*this);
}

} // namespace trasvelo::study
