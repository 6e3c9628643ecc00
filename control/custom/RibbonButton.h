#pragma once

// A ribbon button, small (icon beside text) or large (icon above text), optionally with a
// menu of items. An item is itself a RibbonButton (with its own items for a submenu), owned by
// the button and never shown as a widget; choosing it runs the item's command. GUI thread only.

#include <QList>
#include <QToolButton>

#include "control/custom/RibbonElement.h"

class QMenu;

namespace zel::control::custom {

class RibbonButton : public QToolButton, public RibbonElement {
    Q_OBJECT

public:
    RibbonButton(unsigned id, const QString& text, const QIcon& icon = QIcon(), bool large = false,
                 QWidget* parent = nullptr);
    ~RibbonButton() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& text) override;
    bool IsLarge() const override { return mLarge; }
    void ApplyState(const CommandState& state) override;
    QList<RibbonElement*> Children() const override;

    // Takes the item; index -1 or past the end appends.
    void AddSubItem(RibbonButton* item, int index = -1);
    // A new item without image, with the command id, text and owner's value.
    RibbonButton* AddSubItem(unsigned id, const QString& text, quintptr data = 0);
    // Removes and deletes one item, or all of them.
    void RemoveSubItem(int index);
    void RemoveAllSubItems();
    int SubItemCount() const { return static_cast<int>(mItems.size()); }
    RibbonButton* SubItem(int index) const { return mItems.value(index); }

    // The menu as it stands now (built afresh each time it opens); null without items.
    QMenu* Menu() const { return mMenu; }

private:
    void _Fill(QMenu* menu, const RibbonButton* from);

    bool mLarge;
    QList<RibbonButton*> mItems;
    QMenu* mMenu = nullptr;
};

}  // namespace zel::control::custom
