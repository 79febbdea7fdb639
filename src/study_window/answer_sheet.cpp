/*
 * Presents a sitting's questions as a grid of boxes and reports which one the user picks.
 * SheetModel keeps no copy of the answers: it reads the sitting each time a box is drawn, so the
 * sitting must change first and questionChanged() be called after. That signal reaches
 * AnswerSheet::dataChanged(), which has the box painted again by SheetBoxes. Picking a box changes
 * nothing here; it only emits questionChosen.
 */
#include "study_window/answer_sheet.h"

#include "study/exam_sitting.h"
#include "study_window/sitting_texts.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace trasvelo::study {

namespace {

// Draws each question's box: its frame, filled when answered, a corner marked when flagged,
// the number (and letter) in bold for the one on screen, and the sheet's cursor.
class SheetBoxes : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // One size for all the boxes, set by AnswerSheet::fitBoxesTo().
    QSize box;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return box; }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& pal = option.palette;
        // Leaves room for the thickest frame: in a box 40 wide the outline runs at 1 and 38, and a
        // pen of 3 covers 0 to 2 and 37 to 39, just inside the box.
        const QRect r = option.rect.adjusted(1, 1, -2, -2);
        p->save();
        QColor fill = pal.color(QPalette::Base);
        if (index.data(SheetModel::AnsweredRole).toBool()) {
            const QColor h = pal.color(QPalette::Highlight);
            // Three parts of the base colour to two of the highlight, so the number stays legible
            // in the text colour: 255 and 0 give 765 / 5 = 153.
            fill =
                QColor((fill.red() * 3 + h.red() * 2) / 5, (fill.green() * 3 + h.green() * 2) / 5,
                       (fill.blue() * 3 + h.blue() * 2) / 5);
        }
        p->fillRect(r, fill);
        const bool cursor = option.state & QStyle::State_Selected;
        p->setPen(QPen(cursor ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid),
                       cursor ? 3 : 1));
        p->drawRect(r);
        // Drawn over the frame but before the number, which is thus never covered. The triangle's
        // sides are half the box's height: 14 for 28.
        if (index.data(SheetModel::FlaggedRole).toBool()) {
            const int s = r.height() / 2;
            QPainterPath corner;
            corner.moveTo(r.topRight());
            corner.lineTo(r.topRight() - QPoint(s, 0));
            corner.lineTo(r.topRight() + QPoint(0, s));
            corner.closeSubpath();
            p->fillPath(corner, pal.color(QPalette::Text));
        }
        QFont f = option.font;
        if (index.data(SheetModel::OnScreenRole).toBool()) {
            f.setBold(true);
            f.setUnderline(true);
        }
        p->setFont(f);
        p->setPen(pal.color(QPalette::Text));
        p->drawText(r, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

} // namespace

// Holds the sitting by reference, so the sitting must outlive the model. No signal tells of rows
// added or removed: the number of questions has to stay the same.
SheetModel::SheetModel(const ExamSitting& sitting, QObject* parent)
    : QAbstractListModel(parent), sitting_(sitting) {}

int SheetModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a box has no children.
    return parent.isValid() ? 0 : sitting_.count();
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= sitting_.count())
        return {};
    const int q = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return sheetText(q, sitting_.chosen(q));
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return sheetSpoken(q, sitting_.chosen(q), sitting_.flagged(q));
    case FlaggedRole:
        return sitting_.flagged(q);
    case AnsweredRole:
        // 0 stands for a blank question; the answers count from 1.
        return sitting_.chosen(q) != 0;
    case OnScreenRole:
        return q == sitting_.current();
    default:
        return {};
    }
}

void SheetModel::questionChanged(int question) {
    if (question < 0 || question >= sitting_.count())
        return;
    const QModelIndex i = index(question);
    // A single index, with no roles named: the item view then updates that one box and takes all
    // its data as changed.
    emit dataChanged(i, i);
}

AnswerSheet::AnswerSheet(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // The view may measure one box for all, which holds as long as SheetBoxes gives them the same
    // size.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Installed before fitBoxesTo(), which writes the size into it.
    setItemDelegate(new SheetBoxes(this));
    fitBoxesTo(99);
    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { emit questionChosen(i.row()); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit questionChosen(i.row()); });
}

void AnswerSheet::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    // What QListView adds to the item view's own handling is a repaint of the whole list.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// Takes the digits of the highest number as eights and a W for the letter: 120 questions are
// measured as "888 W", 99 as "88 W". The font's height is added as side margin, and the grid
// leaves 4 pixels between boxes. A later change of font needs another call.
void AnswerSheet::fitBoxesTo(int questions) {
    const QFontMetrics fm(font());
    const QString widest =
        QString(QString::number(std::max(questions, 1)).size(), QChar(u'8')) + QStringLiteral(" W");
    const QSize box(fm.horizontalAdvance(widest) + fm.height(), fm.height() + 10);
    // Holds only while the delegate is the SheetBoxes set in the constructor.
    static_cast<SheetBoxes*>(itemDelegate())->box = box;
    setGridSize(box + QSize(4, 4));
}

} // namespace trasvelo::study
