#include "authoring/frm_imp_box.h"

#include "authoring/authoring_rules.h"
#include "platform/prompter.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"
#include "topics/topic_names.h"
#include "window/accessibility.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace trasvelo {
namespace {

// The design, in twips.
constexpr double ClientWidth = 3945;
constexpr double ClientHeight = 2310;
constexpr TwipRect EtiqPlace{120, 120, 3735, 495};
constexpr TwipRect CuaTPlace{120, 720, 3735, 495};
constexpr TwipRect CmdAcepPlace{480, 1560, 1215, 495};
constexpr TwipRect CmdCancPlace{2280, 1560, 1215, 495};

} // namespace

NameDialogLayout nameDialogLayout(const TwipScale& scale, int promptHeight) {
    NameDialogLayout layout;
    layout.Etiq = EtiqPlace.toPixels(scale);
    const int extra = std::max(0, promptHeight - layout.Etiq.height());
    layout.Etiq.setHeight(layout.Etiq.height() + extra);
    layout.CuaT = CuaTPlace.toPixels(scale).translated(0, extra);
    layout.CmdAcep = CmdAcepPlace.toPixels(scale).translated(0, extra);
    layout.CmdCanc = CmdCancPlace.toPixels(scale).translated(0, extra);
    layout.client = QSize(scale.toPxX(ClientWidth), scale.toPxY(ClientHeight) + extra);
    return layout;
}

FrmImpBox::FrmImpBox(const DialogContext& context, ModArch& arch)
    : ProgramDialog(context, "FrmImpBox", ClientWidth, ClientHeight), arch_(arch) {
    Etiq = addControl<QLabel>("Etiq", EtiqPlace);
    Etiq->setWordWrap(true);
    Etiq->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CuaT = addControl<QLineEdit>("CuaT", CuaTPlace);
    CuaT->setMaxLength(MaxNombreTemario);

    CmdAcep = addControl<QPushButton>("CmdAcep", CmdAcepPlace);
    CmdAcep->setDefault(true);
    connect(CmdAcep, &QPushButton::clicked, this, &FrmImpBox::CmdAcepClick);

    CmdCanc = addControl<QPushButton>("CmdCanc", CmdCancPlace);
    connect(CmdCanc, &QPushButton::clicked, this, &FrmImpBox::reject);

    setTabOrder(CuaT, CmdAcep);
    setTabOrder(CmdAcep, CmdCanc);
    CuaT->setFocus();

    // Load: captions, then the place.
    Etiq->setText(msg(1));
    CmdAcep->setText(msg(60));
    CmdCanc->setText(msg(8));
    // The prompt is shown whole, whatever the font: the height it needs at its width.
    const NameDialogLayout layout = nameDialogLayout(scale(), Etiq->heightForWidth(Etiq->width()));
    Etiq->setGeometry(layout.Etiq);
    CuaT->setGeometry(layout.CuaT);
    CmdAcep->setGeometry(layout.CmdAcep);
    CmdCanc->setGeometry(layout.CmdCanc);
    setFixedSize(layout.client);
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
