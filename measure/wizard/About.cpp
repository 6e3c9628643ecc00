/*
 * Builds the About box in its constructor and completes the version line in OnInitDialog, so
 * VersionText gives the full line only after that step. The labels and buttons are children of the
 * dialog, which deletes them.
 */
#include "measure/wizard/About.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"

namespace zel::measure::wizard {

using control::Lookup;

About::About(QWidget* parent) : control::window::Dialog(kTemplate, parent)
{
    IEnvironment* environment = IEnvironment::Instance();
    QString product = environment ? control::ToQString(environment->ApplicationName()) : QStringLiteral("Vistrel");
    setWindowTitle(Lookup(L"バージョン情報"));
    auto* layout = new QVBoxLayout(this);
    // The three-argument arg fills all places in one pass, so a "%2" in the product name stays as
    // it is. The trailing space separates the suffix added later.
    mVersion = new QLabel(QStringLiteral("%1 %2 %3 ").arg(product, Lookup(L"バージョン"),
                                                         QStringLiteral(MEASURE_VERSION)),
                          this);
    mVersion->setObjectName(QStringLiteral("1070"));
    layout->addWidget(mVersion);
    layout->addWidget(new QLabel(QStringLiteral("Copyright (C) TERVANE"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

About::~About() = default;

bool About::OnInitDialog()
{
    bool result = control::window::Dialog::OnInitDialog();
    // Appends to the current text, so it relies on running once per dialog: "1.0.0 " becomes
    // "1.0.0 (x64)".
    mVersion->setText(mVersion->text() + QStringLiteral("(x64)"));
    return result;
}

QString About::VersionText() const { return mVersion->text(); }

}  // namespace zel::measure::wizard
