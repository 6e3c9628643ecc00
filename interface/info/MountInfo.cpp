/*
 * Reads the mount table and reduces its network mounts to server, share and mount point. Each line
 * is split into fields first and unescaped afterwards, then the file system type chooses how the
 * source is taken apart: a UNC name, a "host:path" pair, or the folders inside a gvfs mount. Lines
 * that do not fit are skipped, so one odd entry does not stop the rest. Servers() is built on the
 * same list and merges names that differ in case.
 */
#include "interface/info/MountInfo.h"

#include <fstream>
#include <string>
#include <string_view>

#include "interface/info/FileSystem.h"
#include "tools/converter.h"
#include "tools/file/find.h"

namespace zel::info {

using tools::string;

namespace {

// A mount table never holds lines this long; a longer one is not read as a mount.
constexpr size_t kMaxLine = 64 * 1024;

// The table writes blank, tab, line break and backslash as "\ooo".
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs three octal digits after the backslash: "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
        // A first digit of at most 3 keeps the value within one byte. Anything else is copied as
        // it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits at blanks, a run of them counting as one. The views point into the caller's line, so they
// are valid only until that line changes.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < line.size()) {
        while (start < line.size() && line[start] == ' ')
            ++start;
        if (start >= line.size())
            break;
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

string Wide(const std::string& bytes)
{
    return string::converter::Unicode(bytes);
}

std::string Trimmed(std::string text, char c)
{
    // Leaves at least one character, so the mount point "/" survives trimming.
    while (text.size() > 1 && text.back() == c)
        text.pop_back();
    return text;
}

// "host:path", "[v6]:path", "user@host:path": the host and the path.
bool SplitHost(const std::string& source, std::string& host, std::string& path)
{
    std::string rest = source;
    const size_t at = rest.find('@');
    const size_t colonBeforeAt = rest.find(':');
    // An "@" counts as the end of a user name only before the first colon. "user@host:/data" loses
    // "user@", while "host:/a@b" keeps its path whole.
    if (at != std::string::npos && (colonBeforeAt == std::string::npos || at < colonBeforeAt))
        rest = rest.substr(at + 1);
    size_t colon;
    if (!rest.empty() && rest[0] == '[') {
        // An IPv6 address has colons of its own, so the dividing colon is searched from the
        // bracket on: "[fe80::1]:/data" gives the host "fe80::1" and the path "/data".
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return false;
        host = rest.substr(1, close - 1);
        colon = rest.find(':', close);
    } else {
        colon = rest.find(':');
        // Without a colon this takes the whole text; the check below then refuses it.
        host = rest.substr(0, colon);
    }
    if (colon == std::string::npos || host.empty())
        return false;
    path = rest.substr(colon + 1);
    return true;
}

// "/mnt/data/" gives "data". For "/" the result is empty, since nothing follows the slash.
std::string LastPart(const std::string& path)
{
    const std::string trimmed = Trimmed(path, '/');
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // "%20" becomes 2*16 + 0 = 32, a blank. A "%" without two hex digits after it is kept
        // literally.
        if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One folder of the desktop's gvfs mount: "scheme:key=value,key=value".
bool GvfsMount(const std::string& folder, std::string& server, std::string& share)
{
    const size_t colon = folder.find(':');
    if (colon == std::string::npos)
        return false;
    std::string host, shareName, prefix;
    size_t start = colon + 1;
    // "smb-share:server=nas,share=data" runs through twice and gives "nas" and "data". After the
    // last pair, start is one past the size, which ends the loop.
    while (start <= folder.size()) {
        size_t end = folder.find(',', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string pair = folder.substr(start, end - start);
        const size_t equal = pair.find('=');
        if (equal != std::string::npos) {
            const std::string key = pair.substr(0, equal);
            const std::string value = PercentDecoded(pair.substr(equal + 1));
            // "server" wins over "host" in either order: it overwrites an earlier host, and a
            // later host finds the value already filled.
            if (key == "server" || (key == "host" && host.empty()))
                host = value;
            else if (key == "share")
                shareName = value;
            else if (key == "prefix")
                prefix = value;
        }
        start = end + 1;
    }
    if (host.empty())
        return false;
    server = host;
    // Falls back from share to prefix to the whole folder name. That name contains a colon, so the
    // share is never empty here.
    share = !shareName.empty() ? shareName : (!prefix.empty() ? prefix : folder);
    return true;
}

// One gvfs mount holds a folder for each connection, so a single line of the table can add several
// mounts or none.
void AddGvfs(const std::string& mountPoint, std::vector<NetworkMount>& mounts)
{
    const string folder = Wide(mountPoint);
    tools::file::find walk(folder);
    while (walk.Next()) {
        if (walk.IsDots() || !walk.IsFolder())
            continue;
        const std::string name = string::converter::Mbcs(walk.FileName());
        std::string server, share;
        if (!GvfsMount(name, server, share))
            continue;
        mounts.push_back({Wide(server), Wide(share), walk.FilePath()});
    }
}

}  // namespace

std::vector<NetworkMount> MountInfo::NetworkMounts(const wchar_t* path)
{
    std::vector<NetworkMount> mounts;
    // A null path selects the default table. If the file cannot be opened, the first read fails
    // and the result is empty.
    std::ifstream in(string::converter::Mbcs(path ? path : kPath), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kMaxLine)
            continue;
        const std::vector<std::string_view> fields = Fields(line);
        // id parent major:minor root mount-point options [optional...] - type source super
        size_t dash = 6;
        // The number of optional fields varies, so the type is found by searching for the lone "-"
        // from the seventh field on.
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        // Guarantees a type and a source after the dash. As dash is at least 6, the mount point in
        // field 4 exists too.
        if (dash + 2 >= fields.size())
            continue;
        // Unescaping waits until after the split; done earlier, a blank in a folder name would
        // break the field in two.
        const std::string mountPoint = Trimmed(Unescape(fields[4]), '/');
        const std::string type = Unescape(fields[dash + 1]);
        const std::string source = Unescape(fields[dash + 2]);

        std::string server, share;
        if (type == "cifs" || type == "smb3" || type == "smbfs") {
            std::string unc = source;
            for (char& c : unc)
                if (c == '\\')
                    c = '/';
            // Tests for a leading "//", after backslashes have been turned. "//nas/data/sub" then
            // gives the server "nas" and the share "data/sub".
            if (unc.rfind("//", 0) != 0)
                continue;
            unc = Trimmed(unc.substr(2), '/');
            const size_t slash = unc.find('/');
            if (slash == std::string::npos || slash == 0 || slash + 1 >= unc.size())
                continue;
            server = unc.substr(0, slash);
            share = unc.substr(slash + 1);
        } else if (type == "nfs" || type == "nfs4" || type == "sshfs" || type == "fuse.sshfs") {
            std::string remote;
            if (!SplitHost(source, server, remote))
                continue;
            // A source such as "user@host:" names no remote folder, so a mount at "/mnt/work" is
            // called "work".
            share = remote.empty() ? LastPart(mountPoint) : remote;
        } else if (type == "fuse.gvfsd-fuse") {
            AddGvfs(mountPoint, mounts);
            continue;
        } else {
            continue;
        }
        // Reached with an empty share when the remote path is empty and the mount point is "/".
        if (share.empty())
            continue;
        mounts.push_back({Wide(server), Wide(share), Wide(mountPoint)});
    }
    return mounts;
}

// Keeps the order of first appearance and the first spelling: "NAS" followed by "nas" yields just
// "NAS".
std::vector<string> MountInfo::Servers(const wchar_t* path)
{
    std::vector<string> servers;
    for (const NetworkMount& mount : NetworkMounts(path)) {
        bool known = false;
        for (const string& server : servers)
            if (server.CompareNoCase(mount.mServer) == 0)
                known = true;
        if (!known)
            servers.push_back(mount.mServer);
    }
    return servers;
}

}  // namespace zel::info
