#include "control/custom/RibbonLabelled.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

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
    // A completion from a combo's items sets the edit's text and clears its changed mark, so
    // the mark alone does not tell whether the user entered a value.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
        edit->setModified(false);
        _CommandOnce();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (!edit->isModified())
            return;
        edit->setModified(false);
        _CommandOnce();
    });
}

void RibbonLabelled::_CommandOnce()
{
    if (mCommandQueued)
        return;
    mCommandQueued = true;
    QTimer::singleShot(0, this, [this] {
        mCommandQueued = false;
        _Command();
    });
}

}  // namespace zel::control::custom
