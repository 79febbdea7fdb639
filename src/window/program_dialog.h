#pragma once

#include "window/twips.h"

#include <QDialog>

namespace trasvelo {

// What a dialog window needs to know of the main window when it loads.
struct DialogContext {
    TwipScale scale;
    double mainWidth = 0;  // outer width of the main window, twips
    double mainHeight = 0; // outer height of the main window, twips
    QWidget* owner = nullptr;
};

// Base of the program's dialog windows: caption "TRASVELO", the program's icon, a fixed
// single border without minimize or maximize buttons, a client area of fixed size given in
// twips, and a place computed from the outer sizes of the main window and of itself.
class ProgramDialog : public QDialog {
    Q_OBJECT
  public:
    ProgramDialog(const DialogContext& context, const char* objectName, double clientWidth,
                  double clientHeight);

    // Places the dialog at ((main − own) / xDivisor, (main − own) / yDivisor).
    void placeBy(double xDivisor, double yDivisor);
    // The place computed, in twips from the screen's corner.
    QPointF placeTwips() const { return place_; }
    // The outer size in twips used for placing: the client size plus the frame.
    QSizeF outerSizeTwips() const;
    // Puts a child at a place and size given in twips.
    void putAt(QWidget* child, const TwipRect& r);
    // Makes a named control of the dialog at a place and size given in twips.
    template <typename Control> Control* addControl(const char* name, const TwipRect& r) {
        auto* control = new Control(this);
        control->setObjectName(QString::fromLatin1(name));
        putAt(control, r);
        return control;
    }
    void setBackground(const QColor& c);
    const TwipScale& scale() const { return context_.scale; }
    const DialogContext& context() const { return context_; }

  protected:
    DialogContext context_;
    QPointF place_;
};

// Gives a widget a background and a text colour of its own (for text boxes too).
void setColours(QWidget* w, const QColor& background, const QColor& text);

// The frame the window system adds around a client area, in pixels (taken from the owner).
QSize frameExtra(const QWidget* owner);

} // namespace trasvelo
