#include "application/window/dialog/imaging/ImagingBase2.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "control/custom/FilterList.h"
#include "control/custom/QtText.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/IGrayScaleFilter.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IReverseColorFilter.h"
#include "interface/filter/IShadingFilter.h"

namespace zel::application::window::dialog::imaging {

ImagingBase2::ImagingBase2(unsigned templateId, QWidget* parent)
    : ImagingBase1(templateId, parent), mList(new control::custom::FilterList(*this, this))
{
    mList->setObjectName("1001");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mList, 1);
    auto* buttons = new QHBoxLayout();
    const struct {
        int id;
        const wchar_t* key;
        void (control::custom::FilterList::*call)();
    } rows[] = {{1100, L"上へ", &control::custom::FilterList::ArrowUp},
                {1101, L"下へ", &control::custom::FilterList::ArrowDown},
                {1102, L"設定", &control::custom::FilterList::Setting}};
    for (const auto& row : rows) {
        auto* button = new QPushButton(control::Lookup(row.key), this);
        button->setObjectName(QString::number(row.id));
        button->setAutoDefault(false);
        auto call = row.call;
        connect(button, &QPushButton::clicked, this, [this, call] { (mList->*call)(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

ImagingBase2::~ImagingBase2() = default;

bool ImagingBase2::OnInitDialog()
{
    if (!ImagingBase1::OnInitDialog())
        return false;
    mFilters.Add(new IGrayScaleFilter());
    mFilters.Add(new IReverseColorFilter());
    mFilters.Add(new IGradationFilter());
    mFilters.Add(new IShadingFilter());
    mFilters.Add(new IColorAdjustmentFilter());
    mFilters.Add(new INoiseReductionFilter());
    mFilters.Add(new IEdgeFilter());
    mList->Initialize();
    mList->Set(&mFilters);
    return true;
}

void ImagingBase2::OnChangeControlValue(QWidget*)
{
    Exec();
}

}  // namespace zel::application::window::dialog::imaging
