/*
 * Builds and fills the chart dialog in two stages. The constructor makes the controls without
 * places or texts; load() then sizes the window from the main window, lays the controls out,
 * writes the texts and sets the bar heights from the counts held in ModArch. Places and sizes are
 * kept in twips in layout_ and reach the widgets through putAt. A caller runs load() before
 * showing the dialog, and shows it only if that returned true.
 */
#include "session/frm_grf.h"

#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "topics/modarch.h"
#include "window/accessibility.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace trasvelo {
namespace {

// The chart's labels: a sans-serif face, normal weight, italic.
QFont chartFont(double points) {
    QFont f;
    // Qt tries these families in order; the style hint guides the choice when none is installed.
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setWeight(QFont::Normal);
    f.setItalic(true);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QColor& text, double points) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    setColours(l, colours::White, text);
    l->setFont(chartFont(points));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* pictureBox(QWidget* parent, const char* name, const QImage& picture, bool border) {
    auto* b = new QLabel(parent);
    b->setObjectName(QString::fromLatin1(name));
    setColours(b, colours::White, colours::Black);
    if (border) {
        b->setFrameShape(QFrame::Box);
        b->setLineWidth(1);
    }
    b->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    b->setPixmap(QPixmap::fromImage(picture));
    return b;
}

} // namespace

// The base gets a size of 0 by 0 because the real one depends on the main window and is worked out
// in load().
FrmGRF::FrmGRF(const DialogContext& context, ModArch& arch)
    : ProgramDialog(context, "FrmGRF", 0, 0), arch_(arch) {
    setBackground(colours::White);

    EtiExp = label(this, "EtiExp", colours::Black, 9.75);
    EtiErr = label(this, "EtiErr", colours::Red, 12);
    EtiF = label(this, "EtiF", colours::Red, 12);
    EtiAci = label(this, "EtiAci", colours::Green, 12);
    EtiA = label(this, "EtiA", colours::Green, 12);
    CuadroErr = pictureBox(this, "CuadroErr", pictures::redBar(), true);
    CuadroAci = pictureBox(this, "CuadroAci", pictures::greenBar(), true);
    CuaTanPor = pictureBox(this, "CuaTanPor", pictures::percentSign(devicePixelRatioF()), false);
    accessibility::markDecoration(CuaTanPor);

    CmdCan = new QPushButton(this);
    CmdCan->setObjectName(QStringLiteral("CmdCan"));
    CmdCan->setDefault(true);
    connect(CmdCan, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmGRF::load() {
    // 1, 2: size and place from the main window's outer size.
    const TwipRect outer = chartWindow(context_.mainWidth, context_.mainHeight);
    W_ = outer.width;
    H_ = outer.height;
    const QSize extra = frameExtra(context_.owner);
    // W_ and H_ include the window frame, but setFixedSize takes the area inside it, so the
    // frame's share, measured on the owner window, comes off. At least one pixel is kept each way.
    setFixedSize(std::max(1, scale().toPxX(W_) - extra.width()),
                 std::max(1, scale().toPxY(H_) - extra.height()));
    place_ = QPointF(outer.left, outer.top);
    move(scale().toPxX(outer.left), scale().toPxY(outer.top));
    // 3: the layout.
    DimensionesGRF();
    // 4: captions.
    EtiAci->setText(msg(53));
    EtiErr->setText(msg(54));
    EtiExp->setText(msg(55));
    CmdCan->setText(msg(8));
    // 5: the failures, shown before the topic is looked for.
    const ChartFigures figures = chartFigures(arch_.NuSac, arch_.NuFal);
    EtiF->setText(QString::number(figures.failures));
    // 6: the topic of the last session must still be there.
    if (!arch_.ComArchivo(arch_.TemSes))
        return false;
    // 7-9: the hits and the two bars.
    EtiA->setText(QString::number(figures.hits));
    // Only the height changes; the top edge stays on the common line. With NuSac 10 and NuFal 3
    // there are 6 hits, and at 3600 / 10 = 360 twips each the bars become 1080 and 2160 high.
    layout_.CuadroErr.height = figures.failuresHeight;
    putAt(CuadroErr, layout_.CuadroErr);
    layout_.CuadroAci.height = figures.hitsHeight;
    putAt(CuadroAci, layout_.CuadroAci);
    describeFigures(figures);
    CmdCan->setFocus();
    return true;
}

// The total is failures plus hits, not NuSac, which runs one ahead: with NuSac 10, 3 failures and
// 6 hits read as 9 questions answered.
void FrmGRF::describeFigures(const ChartFigures& figures) {
    // What the bars draw, as text for a screen reader.
    const int answered = figures.failures + figures.hits;
    setAccessibleDescription(QStringLiteral("Fallos: %1. Aciertos: %2. Preguntas respondidas: %3.")
                                 .arg(figures.failures)
                                 .arg(figures.hits)
                                 .arg(answered));
    CuadroErr->setAccessibleName(QStringLiteral("Fallos: %1 de %2 preguntas respondidas")
                                     .arg(figures.failures)
                                     .arg(answered));
    CuadroAci->setAccessibleName(
        QStringLiteral("Aciertos: %1 de %2 preguntas respondidas").arg(figures.hits).arg(answered));
    EtiF->setAccessibleDescription(QStringLiteral("Número de fallos"));
    EtiA->setAccessibleDescription(QStringLiteral("Número de aciertos"));
}

// Replaces layout_ whole, so both bars fall back to a height of 0; load() therefore calls it
// before setting the heights.
void FrmGRF::DimensionesGRF() {
    // The namespace is spelled out because this method's own name hides the free function.
    layout_ = trasvelo::DimensionesGRF(W_, H_);
    putAt(EtiExp, layout_.EtiExp);
    putAt(EtiErr, layout_.EtiErr);
    putAt(EtiF, layout_.EtiF);
    putAt(EtiAci, layout_.EtiAci);
    putAt(EtiA, layout_.EtiA);
    putAt(CuadroErr, layout_.CuadroErr);
    putAt(CuaTanPor, layout_.CuaTanPor);
    putAt(CuadroAci, layout_.CuadroAci);
    putAt(CmdCan, layout_.CmdCan);
}

} // namespace trasvelo
