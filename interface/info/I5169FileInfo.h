#pragma once

// I5169FileInfo: a folder or file on the connected microscope, listed through the command
// protocol (ITelegram::DirFolder for the folders, ITelegram::Dir for folders and files).
// Name, folder flag, date, size and has-children come from the listing record (Tokenize),
// except for the two areas "Public" and "Private", which the microscope root fills.
//
// The telegram is held weakly: the server connector owns it, and a node that outlives the
// connection lists nothing. During a listing the node holds the telegram, so a disconnect
// meanwhile cannot destroy it under the call.
//
// Names come from the microscope: a record whose name is not a plain file name
// (IBaseInfo::IsPlainName) never becomes a node, and a node whose path holds such a name
// sends no command.
//
// Threads: ListFolder, ListAll and Update block the calling thread until the microscope
// answers or the telegram's time-out (5000 ms) passes. Never call them on the GUI thread:
// the folder tree and the file list list a ListingCopy on a worker and hand the filled set
// to the GUI thread.

#include <memory>

#include "interface/ITelegram.h"
#include "interface/info/IBaseInfo.h"

namespace zel {

class I5169FileInfo : public IBaseInfo {
public:
    // An empty node of type 6 bound to the telegram.
    explicit I5169FileInfo(std::weak_ptr<ITelegram> telegram);
    // The form the telegram makes while it lists (IFactory::Create5169FileInfo): it keeps no
    // hold on the telegram; the node that asked for the listing binds every new node to its
    // own handle before anyone else sees it.
    explicit I5169FileInfo(ITelegram* telegram);
    I5169FileInfo(const I5169FileInfo&) = default;
    I5169FileInfo& operator=(const I5169FileInfo&) = default;
    ~I5169FileInfo() override = default;

    // The sub-folders. Has-children becomes true when the microscope answered with a
    // listing (also an empty one), false when it answered "FALSE", and stays as it was
    // without an answer or with any other.
    void ListFolder(node_set& nodes) override;
    // The sub-folders and files, by the same rule.
    void ListAll(node_set& nodes) override;
    // A microscope node with this one's name, flags, telegram and path; its path stays what
    // it is now, whatever happens to this node's parents meanwhile.
    std::unique_ptr<IBaseInfo> ListingCopy() const override;

    const std::weak_ptr<ITelegram>& Telegram() const noexcept { return mTelegram; }
    void Telegram(std::weak_ptr<ITelegram> telegram) { mTelegram = std::move(telegram); }

    // A new node from the factory (or made here when no factory answers), bound to telegram.
    static I5169FileInfo* Make(const std::weak_ptr<ITelegram>& telegram);
    // Removes and deletes every node of `nodes` that is no microscope node or whose name is
    // not a plain file name, and binds the others to telegram. For listings that did not go
    // through ListFolder or ListAll (ITelegram::DirFile). Returns how many were removed.
    static int Accept(node_set& nodes, const std::weak_ptr<ITelegram>& telegram);

protected:
    void _List(node_set& nodes, bool all);
    // Every microscope node from this one up to the root has a plain name.
    bool _PathIsPlain() const;
    string _PathPart() const override;

    std::weak_ptr<ITelegram> mTelegram;
    // A listing copy's: the whole path, and whether its original's path was plain.
    string mFixedPath;
    bool mFixed = false;
    bool mFixedPlain = false;
};

}  // namespace zel
