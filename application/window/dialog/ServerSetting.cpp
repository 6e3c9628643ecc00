/*
 * Moves an address between the stored text and four number fields: the constructor reads and
 * parses the text into them, and accept() joins them again and stores the result. The dialog
 * closes as accepted only once the store has succeeded.
 */
#include "application/window/dialog/ServerSetting.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "application/window/dialog/OkCancelButtons.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IEnvironment.h"

namespace zel::application::window::dialog::etc {

using control::Lookup;

ServerSetting::ServerSetting(QWidget* parent) : Dialog(107, parent)
{
    setWindowTitle(Lookup(L"サーバ設定"));
    auto* layout = new QVBoxLayout(this);
    auto* address = new QWidget(this);
    address->setObjectName("1000");
    auto* row = new QHBoxLayout(address);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        // The dot goes before every field but the first, which gives three dots for four fields.
        if (i > 0)
            row->addWidget(new QLabel(".", address));
        mField[i] = new QSpinBox(address);
        mField[i]->setRange(0, 255);
        mField[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        mField[i]->setAlignment(Qt::AlignRight);
        row->addWidget(mField[i]);
    }
    auto* form = new QFormLayout;
    form->addRow(Lookup(L"IPアドレス"), address);
    layout->addLayout(form);
    QDialogButtonBox* buttons = OkCancelButtons(this, &mOk);
    layout->addWidget(buttons);

    IEnvironment* environment = IEnvironment::Instance();
    // Without an environment the text is empty; it splits into one part, so Parse() returns its
    // default.
    const QString stored = environment ? control::ToQString(environment->GetLocalXmlStr(L"LOCAL/SERVER/ADDRESS")) : QString();
    Address(Parse(stored));
}

ServerSetting::~ServerSetting() = default;

std::array<uint8_t, 4> ServerSetting::Parse(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return {127, 0, 0, 1};
    std::array<uint8_t, 4> address{};
    for (int i = 0; i < 4; ++i)
        address[i] = static_cast<uint8_t>(parts[i].trimmed().toInt() & 0xFF);
    return address;
}

std::array<uint8_t, 4> ServerSetting::Address() const
{
    std::array<uint8_t, 4> address{};
    for (int i = 0; i < 4; ++i)
        address[i] = static_cast<uint8_t>(mField[i]->value());
    return address;
}

void ServerSetting::Address(const std::array<uint8_t, 4>& address)
{
    for (int i = 0; i < 4; ++i)
        mField[i]->setValue(address[i]);
}

void ServerSetting::accept()
{
    const std::array<uint8_t, 4> a = Address();
    const std::wstring text = QString("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]).toStdWString();
    IEnvironment* environment = IEnvironment::Instance();
    // A missing environment is reported like a failed store. Returning before Dialog::accept()
    // keeps the typed address in the fields for another try.
    if (!environment || !environment->SetLocalXmlStr(L"LOCAL/SERVER/ADDRESS", text.c_str())) {
        control::window::MessageBoxW(Lookup(L"アドレスを保存できません").toStdWString().c_str(),
                                     control::window::MB_OK | control::window::MB_ICONWARNING);
        return;
    }
    Dialog::accept();
}

}  // namespace zel::application::window::dialog::etc
