/*
 * Converts column widths between a comma-separated setting and a vector, and detects the end of a
 * user's column drag. Loading and saving go through the environment and do nothing without one.
 * The drag detection joins two sources, mouse events filtered on a header's viewport and the
 * header's own resize signal, and calls back on release when both were seen.
 */
#include "application/window/ColumnWidths.h"

#include <QEvent>
#include <QHeaderView>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"

namespace zel::application::window {

std::vector<int> LoadColumnWidths(const wchar_t* key)
{
    std::vector<int> widths;
    IEnvironment* environment = IEnvironment::Instance();
    if (!environment)
        return widths;
    const QString text = control::ToQString(environment->GetLocalXmlStr(key));
    // Empty tokens are dropped, not counted as columns: "120,,0,x" gives 120, 100, 100.
    for (const QString& token : text.split(u',', Qt::SkipEmptyParts)) {
        if (int(widths.size()) >= kMostColumns)
            break;
        const int width = token.trimmed().toInt();
        widths.push_back(width > 0 ? width : 100);
    }
    return widths;
}

void SaveColumnWidths(const wchar_t* key, const std::vector<int>& widths)
{
    IEnvironment* environment = IEnvironment::Instance();
    if (!environment)
        return;
    QString text;
    for (int width : widths)
        text += QString::number(width) + u',';
    environment->SetLocalXmlStr(key, text.toStdWString().c_str());
}

HeaderTrack::HeaderTrack(std::function<void()> ended, QObject* parent) : QObject(parent), mEnded(std::move(ended)) {}

void HeaderTrack::Watch(QHeaderView* header)
{
    if (!header)
        return;
    header->viewport()->installEventFilter(this);
    // The signal also comes for resizes made by code; these count only while a button is down.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (mDragging)
            mResized = true;
    });
}

bool HeaderTrack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        mDragging = true;
        mResized = false;
    } else if (event->type() == QEvent::MouseButtonRelease && mDragging) {
        // Cleared before the callback, so sections the callback itself resizes are not taken for a
        // drag.
        mDragging = false;
        if (mResized && mEnded)
            mEnded();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zel::application::window
