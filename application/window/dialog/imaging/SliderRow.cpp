/*
 * Builds the control rows that the imaging dialogs have in common. A slider row takes two steps:
 * AddSliderRow creates and places the controls, then RangeSliderRow links them through the edit
 * and sets their limits. The widgets belong to the Qt parent; SliderRow only carries plain
 * pointers to them.
 */
#include "application/window/dialog/imaging/SliderRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "control/custom/Edit2.h"
#include "control/custom/FilterList.h"
#include "control/custom/QtText.h"
#include "control/custom/Slider.h"
#include "control/custom/Spin.h"

namespace zel::application::window::dialog::imaging {

SliderRow AddSliderRow(QGridLayout* grid, int row, control::custom::Event& owner, QWidget* parent,
                       const wchar_t* key, int sliderId, int editId, int spinId)
{
    SliderRow result;
    // With a null key, column 0 stays empty and the controls keep their columns 1 to 3.
    if (key)
        grid->addWidget(new QLabel(control::Lookup(key), parent), row, 0);
    result.slider = new control::custom::Slider(owner, parent);
    result.slider->setOrientation(Qt::Horizontal);
    result.slider->setObjectName(QString::number(sliderId));
    result.slider->setMinimumWidth(160);
    result.edit = new control::custom::Edit2(owner, parent);
    result.edit->setObjectName(QString::number(editId));
    result.edit->setFixedWidth(64);
    result.spin = new control::custom::Spin(owner, parent);
    result.spin->setObjectName(QString::number(spinId));
    grid->addWidget(result.slider, row, 1);
    grid->addWidget(result.edit, row, 2);
    grid->addWidget(result.spin, row, 3);
    return result;
}

void RangeSliderRow(SliderRow& row, int decimals, float lo, float hi, std::function<void()> live)
{
    row.edit->Number() = true;
    row.edit->Decimal() = decimals;
    // The edit is the hub of the row: it is told of the slider and the spin, and the range is
    // given to it alone.
    row.edit->SetSlider(row.slider);
    row.edit->SetSpin(row.spin);
    row.edit->Range(lo, hi);
    // sliderMoved is emitted while the user drags, not when code sets the value. Each call with
    // live adds another connection, so ranging a row twice would run live twice per move.
    if (live)
        QObject::connect(row.slider, &QSlider::sliderMoved, row.slider, [live](int) { live(); });
}

QBoxLayout* AddFilterListButtons(QBoxLayout* layout, control::custom::FilterList* list, QWidget* parent)
{
    auto* buttons = new QHBoxLayout();
    const struct {
        int id;
        const wchar_t* key;
        void (control::custom::FilterList::*call)();
    } rows[] = {{1100, L"上へ", &control::custom::FilterList::ArrowUp},
                {1101, L"下へ", &control::custom::FilterList::ArrowDown},
                {1102, L"設定", &control::custom::FilterList::Setting}};
    for (const auto& row : rows) {
        auto* button = new QPushButton(control::Lookup(row.key), parent);
        button->setObjectName(QString::number(row.id));
        // Keeps Enter in the dialog from pressing this button.
        button->setAutoDefault(false);
        // Copied because the lambda outlives rows, which is local to this function. The list is
        // the connection's context, so the connection ends with it.
        auto call = row.call;
        QObject::connect(button, &QPushButton::clicked, list, [list, call] { (list->*call)(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    return buttons;
}

}  // namespace zel::application::window::dialog::imaging
