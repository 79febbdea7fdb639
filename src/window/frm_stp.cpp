/*
 * Builds a small notice with a picture, one line of catalogue text and a single closing button,
 * and runs it modally through the prompter. No result is read, so every way of closing it counts
 * the same.
 */
#include "window/frm_stp.h"

#include "platform/prompter.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "window/accessibility.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace trasvelo {

FrmStp::FrmStp(const DialogContext& context) : ProgramDialog(context, "FrmStp", 5850, 2745) {
    setBackground(colours::ColorTrabajo);

    CuaStp = addControl<QLabel>("CuaStp", {120, 120, 2655, 2415});
    setColours(CuaStp, colours::DarkGreen, colours::Black);
    CuaStp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CuaStp->setPixmap(QPixmap::fromImage(pictures::noEntrySign(CuaStp->devicePixelRatioF())));

    Etique = addControl<QLabel>("Etique", {3000, 1200, 2655, 375});
    setColours(Etique, colours::ColorTrabajo, colours::White);

    CmdCel = addControl<QPushButton>("CmdCel", {3720, 2040, 1335, 495});
    CmdCel->setDefault(true);
    // Being both default and focused, the button answers Enter or the space bar at once.
    CmdCel->setFocus();
    connect(CmdCel, &QPushButton::clicked, this, &QDialog::reject);

    // Load: place, then captions.
    placeBy(2, 2);
    CmdCel->setText(msg(8));
    Etique->setText(msg(14));

    accessibility::markDecoration(CuaStp);
    // Copies the text as it stands now, so it has to follow the setText above; earlier it would be
    // empty.
    setAccessibleDescription(Etique->text());
}

void showFrmStp(Prompter& prompter, const DialogContext& context) {
    FrmStp dialog(context);
    prompter.showModal(dialog);
}

} // namespace trasvelo
