#pragma once

// A ribbon gallery: a button that opens a grid of pictures; choosing one selects it, shows it
// on the button and runs the gallery's command (the handler reads GetSelectedItem()).
// GUI thread only.

#include <QToolButton>

#include "control/custom/RibbonElement.h"

class QListWidget;
class QMenu;

namespace zel::control::custom {

class RibbonGallery : public QToolButton, public RibbonElement {
    Q_OBJECT

public:
    RibbonGallery(unsigned id, const QString& text, bool large = true, QWidget* parent = nullptr);
    ~RibbonGallery() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& text) override;
    bool IsLarge() const override { return mLarge; }

    void AddItem(const QIcon& icon, const QString& tip = QString());
    void Clear();
    int GetCount() const;
    // -1: none. Selected by the program: no command runs.
    int GetSelectedItem() const { return mSelected; }
    void SelectItem(int index);
    void SetIconsInRow(int count);
    void SetItemSize(const QSize& size);

    QListWidget* Items() const { return mList; }

private:
    void _Show();

    bool mLarge;
    int mSelected = -1;
    int mColumns = 4;
    QMenu* mMenu;
    QListWidget* mList;
};

}  // namespace zel::control::custom
