/*
 * Turns a button's items into a menu and sends the chosen id on as a command. The items are hidden
 * child buttons that hold the state: the first AddSubItem creates the menu, and each opening
 * refreshes the items through the ribbon and then has _Fill copy them into actions. A change to an
 * item therefore shows at the next opening, without touching the menu.
 */
#include "control/custom/RibbonButton.h"

#include <QMenu>

#include "control/custom/RibbonBar.h"

namespace zel::control::custom {

RibbonButton::RibbonButton(unsigned id, const QString& text, const QIcon& icon, bool large, QWidget* parent)
    : QToolButton(parent), RibbonElement(id), mLarge(large)
{
    setObjectName(QString::number(id));
    setText(text);
    setToolTip(text);
    setIcon(icon);
    setAutoRaise(true);
    if (icon.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (large) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(32, 32));
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
    }
    connect(this, &QToolButton::clicked, this, [this] {
        if (mItems.isEmpty())
            _Command();
    });
}

RibbonButton::~RibbonButton() = default;

void RibbonButton::SetText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

void RibbonButton::ApplyState(const CommandState& state)
{
    RibbonElement::ApplyState(state);
    // Without a reported check state the button stays as it is. It must become checkable first,
    // since setChecked does nothing on a plain button; setChecked emits no clicked signal, so no
    // command runs.
    if (state.checked) {
        setCheckable(true);
        setChecked(*state.checked);
    }
}

QList<RibbonElement*> RibbonButton::Children() const
{
    QList<RibbonElement*> children;
    for (RibbonButton* item : mItems)
        children.append(item);
    return children;
}

void RibbonButton::AddSubItem(RibbonButton* item, int index)
{
    if (!item)
        return;
    item->setParent(this);
    item->hide();
    if (index < 0 || index > SubItemCount())
        index = SubItemCount();
    mItems.insert(index, item);
    if (!mMenu) {
        mMenu = new QMenu(this);
        setMenu(mMenu);
        setPopupMode(QToolButton::InstantPopup);
        connect(mMenu, &QMenu::aboutToShow, this, [this] {
            // The order matters: _Fill copies the enabled and checked states, so they must be
            // fresh before it runs.
            if (RibbonBar* ribbon = Ribbon())
                ribbon->Update();
            _Fill(mMenu, this);
        });
    }
}

RibbonButton* RibbonButton::AddSubItem(unsigned id, const QString& text, quintptr data)
{
    auto* item = new RibbonButton(id, text);
    item->SetData(data);
    AddSubItem(item);
    return item;
}

void RibbonButton::RemoveSubItem(int index)
{
    if (index >= 0 && index < SubItemCount())
        delete mItems.takeAt(index);
}

void RibbonButton::RemoveAllSubItems()
{
    qDeleteAll(mItems);
    mItems.clear();
}

void RibbonButton::_Fill(QMenu* menu, const RibbonButton* from)
{
    menu->clear();
    for (RibbonButton* item : from->mItems) {
        if (!item->IsShown())
            continue;
        // An item with its own items becomes a submenu, and its own id is not run from here.
        if (!item->mItems.isEmpty()) {
            QMenu* sub = menu->addMenu(item->icon(), item->text());
            sub->setEnabled(item->isEnabled());
            _Fill(sub, item);
            continue;
        }
        QAction* action = menu->addAction(item->icon(), item->text());
        action->setEnabled(item->isEnabled());
        action->setCheckable(item->isCheckable());
        action->setChecked(item->isChecked());
        // The action keeps the id rather than the item, which may be deleted while the action
        // still exists.
        unsigned id = item->Id();
        connect(action, &QAction::triggered, this, [this, id] { _Command(id); });
    }
}

}  // namespace zel::control::custom
