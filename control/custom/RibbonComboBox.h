#pragma once

// A ribbon combo box with an optional label before it and an optional edit part. Choosing an
// item, or ending an edit of the text, runs its command; the handler reads GetCurSel() or
// GetEditText(). The wheel over it belongs to the ribbon, so a setting is never changed by
// scrolling past it. GUI thread only.

#include "control/custom/RibbonLabelled.h"

class QComboBox;

namespace zel::control::custom {

class RibbonComboBox : public RibbonLabelled {
    Q_OBJECT

public:
    RibbonComboBox(unsigned id, bool hasEdit, int width = -1, const QString& label = QString(),
                   QWidget* parent = nullptr);
    ~RibbonComboBox() override;

    void AddItem(const QString& text, quintptr data = 0);
    void RemoveAllItems();
    int GetCount() const;
    QString GetItem(int index) const;
    // -1: none.
    int GetCurSel() const;
    // Chosen by the program: no command runs. An index outside selects nothing.
    void SelectItem(int index);
    // Selects the first item with this text; false when there is none.
    bool SelectItem(const QString& text);
    // The text shown: the edit's, else the chosen item's, else the one SetEditText showed.
    QString GetEditText() const;
    // Without an edit part, a text that is no item is shown with no item chosen.
    void SetEditText(const QString& text);

    QComboBox* Box() const { return mBox; }

private:
    QComboBox* mBox;
};

}  // namespace zel::control::custom
