/*
 * Builds the fixed area nodes under the microscope root from the private flag alone. Each area is
 * given the root's telegram and the root as parent, so its path begins with the area name.
 */
#include "interface/info/I5169RootInfo.h"

#include "interface/info/I5169FileInfo.h"

namespace zel {

using tools::string;

I5169RootInfo::I5169RootInfo(std::weak_ptr<ITelegram> telegram, bool withPrivate)
    : IBaseInfo(e5169Root), mTelegram(std::move(telegram)), mPrivate(withPrivate)
{
    mName = L"5169";
    mFolder = true;
    mHasChildren = true;
    Icon(kCsidlDrives);
}

void I5169RootInfo::ListFolder(node_set& nodes)
{
    nodes.Release();
    const wchar_t* areas[] = {L"Public", L"Private"};
    // The count cuts the array off before its second entry, so "Public" has to stay first.
    const int count = mPrivate ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        I5169FileInfo* area = I5169FileInfo::Make(mTelegram);
        area->Name(areas[i]);
        area->Folder(true);
        area->Icon(kCsidlMyPictures);
        area->HasChildren(true);
        area->Parent(this);
        nodes.Add(area);
    }
}

}  // namespace zel
