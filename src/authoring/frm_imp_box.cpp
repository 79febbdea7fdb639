#include "authoring/frm_imp_box.h"

#include "authoring/authoring_rules.h"
#include "platform/prompter.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"
#include "window/accessibility.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trasvelo {

FrmImpBox::FrmImpBox(const DialogContext& context, ModArch& arch)
    : ProgramDialog(context, "FrmImpBox", 3945, 2310), arch_(arch) {
    Etiq = addControl<QLabel>("Etiq", {120, 120, 3735, 495});
    Etiq->setWordWrap(true);
    Etiq->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CuaT = addControl<QLineEdit>("CuaT", {120, 720, 3735, 495});
    CuaT->setMaxLength(MaxNombreTemario);

    CmdAcep = addControl<QPushButton>("CmdAcep", {480, 1560, 1215, 495});
    CmdAcep->setDefault(true);
    connect(CmdAcep, &QPushButton::clicked, this, &FrmImpBox::CmdAcepClick);

    CmdCanc = addControl<QPushButton>("CmdCanc", {2280, 1560, 1215, 495});
    connect(CmdCanc, &QPushButton::clicked, this, &FrmImpBox::reject);

    setTabOrder(CuaT, CmdAcep);
    setTabOrder(CmdAcep, CmdCanc);
    CuaT->setFocus();

    // Load: captions, then the place.
    Etiq->setText(msg(1));
    CmdAcep->setText(msg(60));
    CmdCanc->setText(msg(8));
    placeBy(2, 2);

    // The box that has the focus reads the prompt above it.
    CuaT->setAccessibleName(Etiq->text());
    CuaT->setAccessibleDescription(
        QStringLiteral("Hasta %1 letras sin acentuar y espacios").arg(MaxNombreTemario));
}

void FrmImpBox::CmdAcepClick() {
    arch_.NomTem = CuaT->text();
    accept();
}

void FrmImpBox::reject() {
    // The close box acts as Cancelar: a name left in NomTem by an earlier command must not
    // come back as this dialog's answer.
    arch_.NomTem.clear();
    ProgramDialog::reject();
}

QString askTopicName(Prompter& prompter, const DialogContext& context, ModArch& arch) {
    FrmImpBox dialog(context, arch);
    prompter.showModal(dialog);
    return arch.NomTem;
}

} // namespace trasvelo
