/*
 * Lists microscope folders through the telegram and vets what comes back. A listing takes the
 * node's path, locks the weak telegram handle, lets the telegram fill the set, then passes the set
 * to Accept, which drops unfit nodes and binds the rest. ListingCopy freezes path and plainness so
 * that a copy can list without consulting its original's parents.
 */
#include "interface/info/I5169FileInfo.h"

#include "interface/IFactory.h"

namespace zel {

using tools::string;

I5169FileInfo::I5169FileInfo(std::weak_ptr<ITelegram> telegram)
    : IBaseInfo(e5169File), mTelegram(std::move(telegram))
{
    mIconIndex = mFolderIcon;
}

I5169FileInfo::I5169FileInfo(ITelegram*) : IBaseInfo(e5169File)
{
    mIconIndex = mFolderIcon;
}

I5169FileInfo* I5169FileInfo::Make(const std::weak_ptr<ITelegram>& telegram)
{
    if (IFactory* factory = IFactory::Instance()) {
        const std::shared_ptr<ITelegram> held = telegram.lock();
        IBaseInfo* node = factory->Create5169FileInfo(held.get());
        if (I5169FileInfo* file = dynamic_cast<I5169FileInfo*>(node)) {
            file->Telegram(telegram);
            return file;
        }
        // Reached with a node of another class or with null; deleting null does nothing, and the
        // node is then made below.
        delete node;
    }
    return new I5169FileInfo(telegram);
}

int I5169FileInfo::Accept(node_set& nodes, const std::weak_ptr<ITelegram>& telegram)
{
    int removed = 0;
    // Going from the end keeps the indexes still to be visited valid after a Detach.
    for (int i = nodes.Size() - 1; i >= 0; --i) {
        I5169FileInfo* file = dynamic_cast<I5169FileInfo*>(nodes[i]);
        if (file && IsPlainName(file->Name())) {
            file->Telegram(telegram);
            continue;
        }
        IBaseInfo* refused = nodes.Detach(i, true);
        if (!nodes.Reference())
            delete refused;
        ++removed;
    }
    return removed;
}

std::unique_ptr<IBaseInfo> I5169FileInfo::ListingCopy() const
{
    auto copy = std::make_unique<I5169FileInfo>(mTelegram);
    copy->mName = mName;
    copy->mFolder = mFolder;
    copy->mHasChildren = mHasChildren;
    copy->mDate = mDate;
    // Path and plainness are taken from the original now, since the copy is not given a parent to
    // derive them from.
    copy->mFixedPath = Path();
    copy->mFixedPlain = _PathIsPlain();
    copy->mFixed = true;
    return copy;
}

string I5169FileInfo::_PathPart() const
{
    return mFixed ? mFixedPath : IBaseInfo::_PathPart();
}

bool I5169FileInfo::_PathIsPlain() const
{
    if (mFixed)
        return mFixedPlain;
    // The climb ends at the first ancestor of another type, whose name is not checked.
    for (const IBaseInfo* node = this; node && node->Type() == e5169File; node = node->Parent())
        if (!IsPlainName(node->Name()))
            return false;
    return true;
}

void I5169FileInfo::_List(node_set& nodes, bool all)
{
    // Emptying comes first, so the early returns below leave an empty set rather than stale nodes.
    nodes.Release();
    if (!_PathIsPlain())
        return;
    const std::shared_ptr<ITelegram> telegram = mTelegram.lock();
    if (!telegram)
        return;
    const string path = Path();
    const ITelegram::eResult result =
        all ? telegram->Dir(path, nodes, this) : telegram->DirFolder(path, nodes, this);
    // Runs whatever the result, so nodes added before a failed answer are vetted and bound too.
    Accept(nodes, mTelegram);
    if (result == ITelegram::eTrue)
        mHasChildren = true;
    else if (result == ITelegram::eFalse)
        mHasChildren = false;
}

void I5169FileInfo::ListFolder(node_set& nodes)
{
    _List(nodes, false);
}

void I5169FileInfo::ListAll(node_set& nodes)
{
    _List(nodes, true);
}

}  // namespace zel
