/*
 * Reads a menu description from the Qt resources and turns its lines into actions of a new QMenu.
 * The whole file is read at once, so its size is checked first, and lines that cannot be used are
 * passed over without giving up the menu.
 */
#include "control/custom/BundleMenu.h"

#include <QFile>
#include <QMenu>

namespace zel::control::custom {

QMenu* LoadBundleMenu(unsigned id, QWidget* parent)
{
    constexpr qint64 kLimit = 64 * 1024;
    constexpr int kMostItems = 256;
    QFile file(QStringLiteral(":/language/menu/%1.txt").arg(id));
    // The menu is created only after this test, so a failed load leaves no empty menu behind under
    // parent.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLimit)
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::number(id));
    int items = 0;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Trimming also removes the "\r" of files with Windows line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Counts separators and lines without a valid number too, because the count comes before
        // the line is parsed. Reading stops at the 257th such line, and the items added so far are
        // kept.
        if (++items > kMostItems)
            break;
        const QStringList cells = line.split(u'\t');
        bool number = false;
        const unsigned command = cells[0].toUInt(&number);
        // toUInt gives 0 for text that is no number, so without this test such a line would become
        // a separator.
        if (!number)
            continue;
        if (command == 0) {
            menu->addSeparator();
            continue;
        }
        // value(1) gives an empty text when the line has no tab, where cells[1] would be out of
        // range.
        QAction* action = menu->addAction(cells.value(1));
        action->setData(command);
    }
    return menu;
}

}  // namespace zel::control::custom
