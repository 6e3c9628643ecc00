#include "control/window/ToolBar.h"

#include <QAction>
#include <QFile>

#include "control/custom/CommandTarget.h"

namespace zel::control::window {

namespace {

constexpr const char* IdProperty = "commandId";

}  // namespace

ToolBar::ToolBar(bool routeToMain, QWidget* parent) : QToolBar(parent), mRouteToMain(routeToMain)
{
    toggleViewAction()->setVisible(AllowShowOnList());
    mUpdate.setInterval(custom::CommandUpdateMs);
    connect(&mUpdate, &QTimer::timeout, this, [this] { OnUpdateCmdUI(_Target(), true); });
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* action) {
        QVariant id = action->property(IdProperty);
        if (!id.isValid())
            return;
        if (auto* target = dynamic_cast<custom::CommandTarget*>(_Target()))
            target->OnCommand(id.toUInt());
        OnUpdateCmdUI(_Target(), true);
    });
}

ToolBar::~ToolBar() = default;

QWidget* ToolBar::Owner() const
{
    return mOwner ? mOwner.data() : parentWidget();
}

QWidget* ToolBar::_Target() const
{
    return mRouteToMain ? custom::MainWindow() : Owner();
}

QAction* ToolBar::InsertButton(unsigned commandId, const QIcon& icon, const QString& text, int index)
{
    auto* action = new QAction(icon, text, this);
    action->setObjectName(QString::number(commandId));
    action->setProperty(IdProperty, commandId);
    action->setToolTip(text);
    QList<QAction*> all = actions();
    if (index >= 0 && index < all.size())
        insertAction(all[index], action);
    else
        addAction(action);
    return action;
}

void ToolBar::InsertSeparator(int index)
{
    QList<QAction*> all = actions();
    if (index >= 0 && index < all.size())
        insertSeparator(all[index]);
    else
        addSeparator();
}

QAction* ToolBar::Button(unsigned commandId) const
{
    for (QAction* action : actions())
        if (action->property(IdProperty).isValid() && action->property(IdProperty).toUInt() == commandId)
            return action;
    return nullptr;
}

bool ToolBar::LoadToolBar(unsigned resource)
{
    constexpr qint64 Limit = 64 * 1024;
    constexpr int MostButtons = 256;
    QFile file(QStringLiteral(":/language/toolbar/%1.txt").arg(resource));
    if (!file.open(QIODevice::ReadOnly) || file.size() > Limit)
        return false;
    int buttons = 0;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (++buttons > MostButtons)
            break;
        QStringList cells = line.split(u'\t');
        bool number = false;
        unsigned id = cells[0].toUInt(&number);
        if (!number)
            continue;
        if (id == 0)
            InsertSeparator();
        else
            InsertButton(id, QIcon::fromTheme(cells.value(1)), cells.value(2));
    }
    return true;
}

void ToolBar::OnUpdateCmdUI(QWidget* target, bool disableIfNoHandler)
{
    if (!mRouteToMain)
        target = Owner();
    auto* handler = dynamic_cast<custom::CommandTarget*>(target);
    for (QAction* action : actions()) {
        QVariant id = action->property(IdProperty);
        if (!id.isValid())
            continue;
        custom::CommandState state;
        if (handler && handler->OnUpdateCommand(id.toUInt(), state)) {
            action->setEnabled(state.enabled);
            if (state.checked) {
                action->setCheckable(true);
                action->setChecked(*state.checked);
            }
            if (state.text)
                action->setText(*state.text);
        } else if (disableIfNoHandler) {
            action->setEnabled(false);
        }
    }
}

void ToolBar::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    OnUpdateCmdUI(_Target(), true);
    mUpdate.start();
}

void ToolBar::hideEvent(QHideEvent* event)
{
    mUpdate.stop();
    QToolBar::hideEvent(event);
}

}  // namespace zel::control::window
