#include "control/custom/RibbonLabelled.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zel::control::custom {

RibbonLabelled::RibbonLabelled(unsigned id, const QString& label, QWidget* parent) : QWidget(parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
    mLayout = new QHBoxLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(4);
    mLabel = new QLabel(this);
    mLayout->addWidget(mLabel);
    SetText(label);
}

RibbonLabelled::~RibbonLabelled() = default;

QString RibbonLabelled::Text() const
{
    return mLabel->text();
}

void RibbonLabelled::SetText(const QString& text)
{
    mLabel->setText(text);
    mLabel->setVisible(!text.isEmpty());
}

void RibbonLabelled::_Field(QWidget* field)
{
    mLayout->addWidget(field);
}

void RibbonLabelled::_CommandOnEdit(QLineEdit* edit)
{
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (!edit->isModified())
            return;
        edit->setModified(false);
        _Command();
    });
}

}  // namespace zel::control::custom
