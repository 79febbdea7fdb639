#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace trasvelo {

class FrmPr;

// What a screen reader needs to know of the program's windows that only the program knows:
// which box holds what, which pictures are mere decoration, which window is an alert. Qt
// publishes every widget to the accessibility bus by itself; these helpers add names, roles
// and events in Spanish without changing anything the user sees.
namespace accessibility {

// Names of the four boxes of the main window. While the boxes are locked (a session) the
// answers carry the key that gives them; while they take typing (adding and editing) they
// say which answer goes where, as the line at the top asks.
QString boxName(int box, bool locked);
QString boxDescription(int box, bool locked);

// Marks a picture or a line as decoration: it is left out of the accessible tree of its
// window, so a screen reader never reads it.
void markDecoration(QWidget* decoration);
bool isDecoration(const QWidget* widget);

// Makes a dialog an alert: its accessible role is an alert message, its accessible name is
// `text` (the caption stays), and an alert event is raised each time it is shown. The
// focus stays where the dialog puts it.
void makeAlert(QDialog* dialog, const QString& text);
bool isAlert(const QWidget* widget);

// Keeps the keyboard focus drawn in a window from the moment it opens, not only after the
// first Tab.
void keepFocusVisible(QWidget* window);

// Gives the controls of the main window their names and descriptions and keeps the names of
// the four boxes in step with their locked state.
void describeMainWindow(FrmPr& window);

} // namespace accessibility
} // namespace trasvelo
