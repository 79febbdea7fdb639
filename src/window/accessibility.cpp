#include "window/accessibility.h"

#include "resources/catalogue.h"
#include "window/frm_pr.h"
#include "window/text_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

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
    explicit BoxNamer(FrmPr& window) : QObject(&window), window_(window) {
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

// The application's style, with a dotted frame inside a button that has the focus. The
// style marks the default button the same way as the focused one, so without the frame the
// focus could not be seen on the button that Enter presses.
class FocusFrameStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus) ||
            !(option->state & State_KeyboardFocusChange))
            return;
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
        painter->restore();
    }
};

QStyle* focusFrameStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new FocusFrameStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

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
    // The style draws the focus frame only in a window whose focus last moved by Tab; any
    // other move (a click, a window that opens, the program) takes the frame away again.
    // A keyboard user must see the focus at all times, so every move puts it back.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    static const QMetaObject::Connection always =
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (!now)
                return;
            auto* button = qobject_cast<QPushButton*>(now);
            if (button && button->style() != focusFrameStyle())
                button->setStyle(focusFrameStyle());
            if (!now->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
                now->window()->setAttribute(Qt::WA_KeyboardFocusChange);
                now->update();
            }
        });
    (void)always;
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
