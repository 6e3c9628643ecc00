#include "control/custom/RibbonEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zel::control::custom {

RibbonEdit::RibbonEdit(unsigned id, int width, const QString& label, QWidget* parent) : QWidget(parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    mLabel = new QLabel(label, this);
    mLabel->setVisible(!label.isEmpty());
    layout->addWidget(mLabel);
    mEdit = new QLineEdit(this);
    if (width > 0)
        mEdit->setFixedWidth(width);
    layout->addWidget(mEdit);
    connect(mEdit, &QLineEdit::editingFinished, this, [this] {
        if (!mEdit->isModified())
            return;
        mEdit->setModified(false);
        _Command();
    });
}

RibbonEdit::~RibbonEdit() = default;

QString RibbonEdit::Text() const
{
    return mLabel->text();
}

void RibbonEdit::SetText(const QString& text)
{
    mLabel->setText(text);
    mLabel->setVisible(!text.isEmpty());
}

QString RibbonEdit::GetEditText() const
{
    return mEdit->text();
}

void RibbonEdit::SetEditText(const QString& text)
{
    mEdit->setText(text);
    mEdit->setModified(false);
}

}  // namespace zel::control::custom
