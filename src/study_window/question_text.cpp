#include "study_window/question_text.h"

#include <QPainter>

namespace trasvelo::study {

namespace {

constexpr int FocusRoom = 4; // around the words, for the focus frame

} // namespace

QuestionText::QuestionText(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    setContentsMargins(FocusRoom, FocusRoom, FocusRoom, FocusRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int QuestionText::heightForWidth(int width) const {
    if (text() != measuredText_) {
        measuredText_ = text();
        measured_.clear();
    }
    for (const auto& [w, h] : measured_)
        if (w == width)
            return h;
    const int height = QLabel::heightForWidth(width);
    if (measured_.size() >= 8)
        measured_.removeFirst();
    measured_.append({width, height});
    return height;
}

void QuestionText::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    drawFocus(*this);
}

void drawFocus(QWidget& widget) {
    // Drawn whatever moved the focus there (the style draws it only after a Tab), in the
    // colour of a selection, so that a keyboard user always sees it: a frame of two pixels,
    // filled rather than stroked, which is quicker to draw.
    QPainter p(&widget);
    const QColor c = widget.palette().color(QPalette::Highlight);
    const QRect r = widget.rect();
    p.fillRect(QRect(r.left(), r.top(), r.width(), 2), c);
    p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), c);
    p.fillRect(QRect(r.left(), r.top(), 2, r.height()), c);
    p.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), c);
}

} // namespace trasvelo::study
