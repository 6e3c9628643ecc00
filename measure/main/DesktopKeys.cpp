#include "measure/main/DesktopKeys.h"

#include <QAction>
#include <iterator>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

namespace {

using namespace control::command;

// Ctrl+W (Close) is the picture window's own: its system menu closes it with that key, and
// a second action with the key would make it ambiguous, so that neither ran.

struct Key {
    QKeySequence::StandardKey key;
    unsigned command;
    // The key where the platform's theme names none for the standard key (Quit has none
    // without a desktop's theme).
    const char* fallback;
};

constexpr Key kFrameKeys[] = {
    {QKeySequence::Open, kCmdFileOpen, "Ctrl+O"},
    {QKeySequence::Save, kCmdFileSaveAs, "Ctrl+S"},
    {QKeySequence::Print, kCmdFilePrint, "Ctrl+P"},
    {QKeySequence::Quit, kCmdExit, "Ctrl+Q"},
};

QList<QKeySequence> KeysOf(const Key& key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key.key);
    if (keys.isEmpty())
        keys << QKeySequence(QString::fromLatin1(key.fallback));
    return keys;
}

// The keys a view takes (ImageView::ViewKey) for the ribbon's commands, for the tooltips.
struct ViewKey {
    unsigned command;
    QKeySequence key;
};

const ViewKey* ViewKeys(size_t& count)
{
    static const ViewKey keys[] = {
        {kCmdDelete, QKeySequence(QKeySequence::Delete)},
        {kCmdSelectAllMeasurements, QKeySequence(QKeySequence::SelectAll)},
        {kCmdCut, QKeySequence(QKeySequence::Cut)},
        {kCmdCopy, QKeySequence(QKeySequence::Copy)},
        {kCmdPaste, QKeySequence(QKeySequence::Paste)},
        {kCmdEditCopy, QKeySequence(QKeySequence::Copy)},
        {kCmdZoomFit, QKeySequence(Qt::CTRL | Qt::Key_0)},
    };
    count = std::size(keys);
    return keys;
}

void Run(MainFrame& frame, unsigned command)
{
    control::custom::CommandState state;
    if (frame.OnUpdateCommand(command, state) && state.enabled)
        frame.OnCommand(command);
}

}  // namespace

void InstallDesktopKeys(MainFrame& frame)
{
    for (const Key& key : kFrameKeys) {
        auto* action = new QAction(&frame);
        action->setShortcuts(KeysOf(key));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setObjectName(QStringLiteral("key-%1").arg(key.command));
        const unsigned command = key.command;
        QObject::connect(action, &QAction::triggered, &frame, [&frame, command] { Run(frame, command); });
        frame.addAction(action);
    }
}

QKeySequence KeyOfCommand(unsigned id)
{
    for (const Key& key : kFrameKeys)
        if (key.command == id)
            return KeysOf(key).front();
    size_t count = 0;
    const ViewKey* keys = ViewKeys(count);
    for (size_t i = 0; i < count; ++i)
        if (keys[i].command == id)
            return keys[i].key;
    return {};
}

QString WithKey(const QString& tip, unsigned id)
{
    const QKeySequence key = KeyOfCommand(id);
    if (key.isEmpty() || tip.isEmpty())
        return tip;
    return tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
}

}  // namespace zel::measure::main
