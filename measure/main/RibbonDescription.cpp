/*
 * Turns the XML description into ribbon elements in two passes. Read first copies the whole
 * document into a tree of Nodes, checking the bounds and the XML as it goes; only then does Load
 * walk that tree, adding categories and panels and calling Make for each element. Make picks the
 * widget by the tag name and calls itself for groups, while MakeButton does so for nested button
 * items. Every failure is thus found before the ribbon is first changed.
 */
#include "measure/main/RibbonDescription.h"

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

#include "control/custom/CMFCRibbonRadio.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "control/custom/RibbonButtonsGroup.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonLabel.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"
#include "measure/main/DesktopKeys.h"

namespace zel::measure::main {

using namespace control::custom;

namespace {

// The parsed description, kept apart from the widgets until the whole file has been read, so
// that a broken file leaves the ribbon untouched.
struct Node {
    QString kind;
    QXmlStreamAttributes attributes;
    std::vector<Node> children;

    QString Text() const { return attributes.value(QLatin1String("text")).toString(); }
    // Decimal only; a missing or unreadable id gives 0.
    unsigned Id() const { return attributes.value(QLatin1String("id")).toUInt(); }
    // The fallback serves for a missing attribute and for one that isn't wholly a number, such as
    // "12px".
    int Int(const char* name, int fallback) const
    {
        bool ok = false;
        const int value = attributes.value(QLatin1String(name)).toInt(&ok);
        return ok ? value : fallback;
    }
    // Matches exactly "1" or "true"; "True", "yes" or a missing attribute count as false.
    bool Flag(const char* name) const
    {
        const QStringView value = attributes.value(QLatin1String(name));
        return value == u"1" || value == u"true";
    }
    QIcon Icon() const
    {
        const QString name = attributes.value(QLatin1String("icon")).toString();
        return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    }
};

// Levels allowed below the root. Categories are read at depth 0, panels at 1 and their elements at
// 2, which leaves depths 3 to 5 for items, entries and group members.
constexpr int MostDepth = 6;

// Reads the children of the element the reader stands on, up to its end tag, so the caller's loop
// goes on with the next sibling. The count is shared by the whole recursion and leaves out the
// root: element 4096 is accepted, element 4097 fails the read.
bool Read(QXmlStreamReader& xml, Node& node, int depth, int& count)
{
    while (xml.readNextStartElement()) {
        if (++count > RibbonDescription::MostElements || depth >= MostDepth)
            return false;
        Node child;
        child.kind = xml.name().toString();
        child.attributes = xml.attributes();
        if (!Read(xml, child, depth + 1, count))
            return false;
        node.children.push_back(std::move(child));
    }
    // readNextStartElement returns false both at the end tag and on a parse error, so the error
    // has to be asked for separately.
    return !xml.hasError();
}

// Widths are pixels of a field; anything outside a sane range takes the widget's own.
int Width(const Node& node, int fallback)
{
    // A width of 1000 is kept, while 0 or 1001 gives the fallback. The fallback itself isn't
    // checked, which lets a combo pass -1 through.
    const int width = node.Int("width", fallback);
    return width > 0 && width <= 1000 ? width : fallback;
}

// Items become buttons of their own and may hold further items; Read's depth limit bounds this
// recursion. Children of other kinds are skipped.
RibbonButton* MakeButton(const Node& node)
{
    auto* button = new RibbonButton(node.Id(), node.Text(), node.Icon(), node.Flag("large"));
    button->setToolTip(WithKey(node.Text(), node.Id()));
    for (const Node& item : node.children)
        if (item.kind == u"item" || item.kind == u"button")
            button->AddSubItem(MakeButton(item));
    return button;
}

// Returns a new element that the caller must hand to a panel or group, or null for an unknown
// kind, which callers skip.
RibbonElement* Make(const Node& node)
{
    const QString& kind = node.kind;
    if (kind == u"button")
        return MakeButton(node);
    if (kind == u"check")
        return new RibbonCheckBox(node.Id(), node.Text());
    if (kind == u"radio")
        return new CMFCRibbonRadio(node.Id(), node.Text());
    if (kind == u"label")
        return new RibbonLabel(node.Text(), node.Id());
    if (kind == u"edit")
        return new RibbonEdit(node.Id(), Width(node, 60), node.Text());
    if (kind == u"slider") {
        auto* slider = new RibbonSlider(node.Id(), Width(node, 100));
        slider->SetRange(node.Int("min", 0), node.Int("max", 100));
        slider->SetText(node.Text());
        return slider;
    }
    if (kind == u"color")
        return new RibbonColorButton(node.Id(), node.Text());
    if (kind == u"combo") {
        auto* combo = new RibbonComboBox(node.Id(), node.Flag("edit"), Width(node, -1), node.Text());
        if (node.attributes.value(QLatin1String("fill")) == u"fonts")
            for (const QString& family : QFontDatabase::families())
                combo->AddItem(family);
        for (const Node& entry : node.children)
            if (entry.kind == u"entry")
                combo->AddItem(entry.Text());
        // Selected last, because the index counts the rows just added: with fill="fonts" the font
        // families come first and the entries follow them.
        combo->SelectItem(node.Int("selected", 0));
        return combo;
    }
    if (kind == u"gallery") {
        auto* gallery = new RibbonGallery(node.Id(), node.Text(), node.Flag("large"));
        gallery->SetIconsInRow(node.Int("columns", 4));
        for (const Node& entry : node.children)
            if (entry.kind == u"entry")
                gallery->AddItem(entry.Icon(), entry.Text());
        return gallery;
    }
    if (kind == u"group") {
        auto* group = new RibbonButtonsGroup(node.Id());
        // Members go through Make as well, so a group takes whatever kinds a panel takes.
        for (const Node& member : node.children)
            if (RibbonElement* element = Make(member))
                group->Add(element);
        return group;
    }
    return nullptr;
}

}  // namespace

QString RibbonDescription::DefaultPath()
{
    return QStringLiteral(":/language/ribbon/307.xml");
}

bool RibbonDescription::Load(RibbonBar& ribbon, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MostBytes)
        return false;
    // The size test above rejects large files early; the limit here still holds if the file yields
    // more than its reported size.
    QXmlStreamReader xml(file.read(MostBytes));
    Node root;
    if (!xml.readNextStartElement() || xml.name() != u"ribbon")
        return false;
    int count = 0;
    if (!Read(xml, root, 0, count))
        return false;

    // Nothing from here on returns false. A child of the wrong kind is passed over together with
    // all it contains.
    for (const Node& category : root.children) {
        if (category.kind != u"category")
            continue;
        RibbonCategory* added = ribbon.AddCategory(category.attributes.value(QLatin1String("name")).toString());
        for (const Node& panel : category.children) {
            if (panel.kind != u"panel")
                continue;
            RibbonPanel* into = added->AddPanel(panel.attributes.value(QLatin1String("name")).toString());
            for (const Node& element : panel.children)
                if (RibbonElement* made = Make(element))
                    into->Add(made);
        }
    }
    return true;
}

}  // namespace zel::measure::main
