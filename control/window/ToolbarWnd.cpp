#include "control/window/ToolbarWnd.h"

#include <QVBoxLayout>

#include "control/custom/CommandTarget.h"
#include "control/window/ToolBar.h"

namespace zel::control::window {

ToolbarWnd::ToolbarWnd(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ToolbarWnd::~ToolbarWnd() = default;

void ToolbarWnd::CreateToolBar(unsigned id, bool routeToMain)
{
    delete mToolBar.data();
    auto* bar = new ToolBar(routeToMain, this);
    bar->setObjectName(QString::number(id));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->LoadToolBar(id);
    bar->SetOwner(routeToMain ? custom::MainWindow() : this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    mToolBar = bar;
}

}  // namespace zel::control::window
