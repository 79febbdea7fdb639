#include "app/accessibility.h"

#include "app/frm_pr.h"
#include "app/text_box.h"
#include "resources/catalogue.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace trasvelo::accessibility {
namespace {

const char* const DecorationProperty = "trasveloDecoracion";
const char* const AlertProperty = "trasveloAlerta";

// The accessible interface of a window or a plain container whose decorations are left
// out: a screen reader walking its children never meets them.
class WithoutDecorations : public QAccessibleWidget {
  public:
    using QAccessibleWidget::QAccessibleWidget;

    // A dialog made an alert after Qt first asked for it still reads as one.
    QAccessible::Role role() const override {
        return isAlert(widget()) ? QAccessible::AlertMessage : QAccessibleWidget::role();
    }
    int childCount() const override { return int(readable().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> c = readable();
        return index >= 0 && index < c.size() ? c.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(readable().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

  private:
    QList<QAccessibleInterface*> readable() const {
        QList<QAccessibleInterface*> out;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            QObject* o = c ? c->object() : nullptr;
            if (o && o->isWidgetType() && isDecoration(static_cast<QWidget*>(o)))
                continue;
            if (c)
                out.append(c);
        }
        return out;
    }
};

// Asked before Qt's own factory, which the application installs first (the newest factory is
// asked first). Only the program's dialogs and plain containers, such as the main window's
// client area, are answered here, with the role Qt would give them, or the alert's.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (isAlert(w) || className == QLatin1String("trasvelo::ProgramDialog"))
        return new WithoutDecorations(w, QAccessible::Dialog);
    if (className == QLatin1String("QWidget") && !w->isWindow())
        return new WithoutDecorations(w, QAccessible::Client);
    return nullptr;
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

// Raises the alert event each time the dialog it watches is shown.
class AlertOnShow : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleEvent alert(watched, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return false;
    }
};

// Renames the four boxes whenever they are locked or unlocked, which is when the window
// passes between a session and adding or editing.
class BoxNamer : public QObject {
  public:
    BoxNamer(FrmPr& window) : QObject(&window), window_(window) {
        for (TextBox* b : window_.boxes()) {
            b->installEventFilter(this);
            name(b);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange)
            name(static_cast<TextBox*>(watched));
        return false;
    }

  private:
    void name(TextBox* box) {
        const std::array<TextBox*, 4> boxes = window_.boxes();
        const int i = int(std::find(boxes.begin(), boxes.end(), box) - boxes.begin());
        box->setAccessibleName(boxName(i, box->locked()));
        box->setAccessibleDescription(boxDescription(i, box->locked()));
    }
    FrmPr& window_;
};

} // namespace

QString boxName(int box, bool locked) {
    if (box == 0)
        return QStringLiteral("Pregunta");
    if (locked)
        return QStringLiteral("Respuesta %1, F%2").arg(box).arg(box + 1);
    switch (box) {
    case 1:
        return QStringLiteral("Respuesta correcta");
    case 2:
        return QStringLiteral("Respuesta falsa uno");
    default:
        return QStringLiteral("Respuesta falsa dos");
    }
}

QString boxDescription(int box, bool locked) {
    if (box == 0)
        return locked ? QStringLiteral("Responda con F2, F3 o F4") : msg(10);
    if (locked)
        return QStringLiteral("Pulse F%1 para elegir esta respuesta").arg(box + 1);
    return QString();
}

void markDecoration(QWidget* decoration) {
    installFactory();
    decoration->setProperty(DecorationProperty, true);
}

bool isDecoration(const QWidget* widget) {
    return widget && widget->property(DecorationProperty).toBool();
}

void makeAlert(QDialog* dialog, const QString& text) {
    installFactory();
    dialog->setProperty(AlertProperty, true);
    dialog->setAccessibleName(text);
    dialog->installEventFilter(new AlertOnShow(dialog));
}

bool isAlert(const QWidget* widget) {
    return widget && widget->property(AlertProperty).toBool();
}

void keepFocusVisible(QWidget* window) {
    installFactory();
    // The style draws the focus frame only in windows where the focus has moved by the
    // keyboard; a keyboard user must see it from the start.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
}

void describeMainWindow(FrmPr& w) {
    installFactory();
    keepFocusVisible(&w);
    new BoxNamer(w);
    w.CmdGuaPre->setAccessibleName(msg(46));
    w.CmdGuaPre->setAccessibleDescription(
        QStringLiteral("Guarda en el temario la pregunta y sus tres respuestas"));
    w.CmdSeguir->setAccessibleDescription(QStringLiteral("Pasa a la pregunta siguiente"));
    w.CmdSalir->setAccessibleDescription(
        QStringLiteral("Deja la actividad en curso; sin actividad, cierra el programa. Tecla Esc"));
    w.CmdHlp->setAccessibleDescription(QStringLiteral("Abre la ayuda"));
    markDecoration(w.CuaInt);
    markDecoration(w.Line4);
}

} // namespace trasvelo::accessibility
