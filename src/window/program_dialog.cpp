/*
 * Sizes, places and colours dialogs whose measures are given in twips, while Qt works in pixels.
 * The constructor fixes the client size through the context's scale. placeBy then adds the owner's
 * frame to that size and moves the dialog, so it reads the size the constructor has set.
 */
#include "window/program_dialog.h"

#include "resources/pictures.h"
#include "window/accessibility.h"

#include <QIcon>
#include <QPalette>

namespace trasvelo {

QSize frameExtra(const QWidget* owner) {
    // Without an owner the frame counts as zero, so the outer size equals the client size.
    if (!owner)
        return QSize(0, 0);
    const QRect outer = owner->frameGeometry();
    const QRect inner = owner->geometry();
    return QSize(outer.width() - inner.width(), outer.height() - inner.height());
}

void setColours(QWidget* w, const QColor& background, const QColor& text) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    // Text boxes paint with Base and Text, labels with Window and WindowText, so both pairs are
    // set.
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

ProgramDialog::ProgramDialog(const DialogContext& context, const char* objectName,
                             double clientWidth, double clientHeight)
    : QDialog(context.owner), context_(context) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QStringLiteral("TRASVELO"));
    setWindowIcon(pictures::programWindowIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(context_.scale.toPxX(clientWidth), context_.scale.toPxY(clientHeight));
    accessibility::keepFocusVisible(this);
}

QSizeF ProgramDialog::outerSizeTwips() const {
    // The owner's frame stands in for the dialog's own, which Qt does not know before the dialog
    // is shown.
    const QSize extra = frameExtra(context_.owner);
    return QSizeF(scale().toTwipsX(width() + extra.width()),
                  scale().toTwipsY(height() + extra.height()));
}

void ProgramDialog::placeBy(double xDivisor, double yDivisor) {
    const QSizeF own = outerSizeTwips();
    // With a main width of 11760, an own width of 6240 and divisor 2, left is 2760 twips, or pixel
    // 184 at 15 twips per pixel.
    place_ = dialogPlace(context_.mainWidth, context_.mainHeight, own.width(), own.height(),
                         xDivisor, yDivisor);
    move(scale().toPxX(place_.x()), scale().toPxY(place_.y()));
}

void ProgramDialog::putAt(QWidget* child, const TwipRect& r) {
    // Goes before setGeometry, because a change of parent moves the child to (0, 0).
    child->setParent(this);
    child->setGeometry(r.toPixels(scale()));
}

void ProgramDialog::setBackground(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

} // namespace trasvelo
