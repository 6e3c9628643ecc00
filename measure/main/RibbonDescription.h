#pragma once

// Builds the ribbon from its description, an XML file of the language bundle
// (":/language/ribbon/307.xml"): categories, their panels, and in each panel the elements with
// their command ids, texts in the bundle's language and icon names (the icon theme's, or the
// program's own). The description is data: an unknown element or attribute is skipped, and its
// size and nesting are bounded. GUI thread only.
//
//   <ribbon>
//     <category name="...">
//       <panel name="...">
//         <button id="57601" text="..." icon="document-open" large="1"> <item id=".." text=".."/> </button>
//         <check id=".." text=".."/>   <radio id=".." text=".."/>   <label text=".."/>
//         <combo id=".." text="label" width="60" edit="1" fill="fonts" selected="0"> <entry text=".."/> </combo>
//         <edit id=".." text="label" width="50"/>   <slider id=".." width="100" min="0" max="9"/>
//         <gallery id=".." text=".." large="1" columns="4"> <entry icon=".." text="tip"/> </gallery>
//         <color id=".." text=".."/>   <group> ...small elements... </group>

#include <QString>

namespace zel::control::custom {
class RibbonBar;
}

namespace zel::measure::main {

class RibbonDescription {
public:
    // The description of the ribbon in the registered language bundle.
    static QString DefaultPath();

    // Adds the categories of the description at `path` to the ribbon. False, with the ribbon
    // left as it was, when the file cannot be read or is not a well-formed description.
    static bool Load(control::custom::RibbonBar& ribbon, const QString& path);

    // Bounds for what is read from the file.
    static constexpr qint64 MostBytes = 1024 * 1024;
    static constexpr int MostElements = 4096;
};

}  // namespace zel::measure::main
