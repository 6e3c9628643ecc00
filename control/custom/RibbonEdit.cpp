/*
 * Wraps a line edit as a labelled ribbon element whose base class decides when a finished edit
 * runs the command.
 */
#include "control/custom/RibbonEdit.h"

#include <QLineEdit>

namespace zel::control::custom {

RibbonEdit::RibbonEdit(unsigned id, int width, const QString& label, QWidget* parent)
    : RibbonLabelled(id, label, parent)
{
    mEdit = new QLineEdit(this);
    if (width > 0)
        mEdit->setFixedWidth(width);
    _Field(mEdit);
    _CommandOnEdit(mEdit);
}

RibbonEdit::~RibbonEdit() = default;

QString RibbonEdit::GetEditText() const
{
    return mEdit->text();
}

void RibbonEdit::SetEditText(const QString& text)
{
    mEdit->setText(text);
    // The focus leaving runs the command only while this mark is set.
    mEdit->setModified(false);
}

}  // namespace zel::control::custom
