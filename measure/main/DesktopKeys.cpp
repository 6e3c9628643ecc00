#include "measure/main/DesktopKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <iterator>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

namespace {

using namespace control::command;

// Ctrl+W (Close) is the picture window's own while the picture has the focus: its system
// menu closes it with that key, and a second action with the key would make it ambiguous, so
// that neither ran. Elsewhere the key reaches the frame unused (FrameKey).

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
    {QKeySequence::SaveAs, kCmdFileSaveAs, "Ctrl+Shift+S"},
    {QKeySequence::Print, kCmdFilePrint, "Ctrl+P"},
    {QKeySequence::Quit, kCmdExit, "Ctrl+Q"},
    {QKeySequence::FullScreen, kCmdFullScreen, "F11"},
};

// The platform's keys for the standard key, and the usual one of a Linux desktop where the
// theme names another or none (full screen is F11 whatever else a theme adds).
QList<QKeySequence> KeysOf(const Key& key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key.key);
    const QKeySequence usual(QString::fromLatin1(key.fallback));
    if (!keys.contains(usual))
        keys.prepend(usual);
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
    // The next and the previous picture from anywhere in the window: a list would otherwise
    // take Ctrl+PgUp and Ctrl+PgDn as its own page keys while its cursor can still move, and
    // the key would reach the frame only from the list's first or last page.
    const auto step = [&frame](const QKeySequence& key, bool next) {
        auto* action = new QAction(&frame);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, &frame, [&frame, next] {
            if (QMdiArea* mdi = frame.MdiArea())
                next ? mdi->activateNextSubWindow() : mdi->activatePreviousSubWindow();
        });
        frame.addAction(action);
    };
    step(QKeySequence(Qt::CTRL | Qt::Key_PageDown), true);
    step(QKeySequence(Qt::CTRL | Qt::Key_PageUp), false);
}

bool FrameKey(MainFrame& frame, const QKeyEvent& key)
{
    QMdiArea* mdi = frame.MdiArea();
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (mdi && key.matches(QKeySequence::Close)) {
        // Through the window's close, so a lock or an unsaved picture still has its say.
        mdi->closeActiveSubWindow();
        return true;
    }
    // The picture's keys with Ctrl (copy, paste, zoom, select all) act on the picture in front
    // from anywhere; its plain keys (Delete, Escape, the arrows, + and -) only while it has
    // the focus, so that Delete pressed in a list never removes a measurement.
    if (!(modifiers & Qt::ControlModifier))
        return false;
    auto* view = qobject_cast<ImageView*>(frame.ActiveView());
    return view && view->ViewKey(key);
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
