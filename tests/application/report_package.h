#pragma once

// Reads a written workbook back the way another program would: its zip entries by name and
// its XML parts, with the cells of a sheet by address.

#include <map>
#include <string>

#include <pugixml.hpp>
#include <zip.h>

namespace zel::test {

// The entries of a zip file by name; empty when it cannot be read.
inline std::map<std::string, std::string> ZipEntries(const std::string& bytes)
{
    std::map<std::string, std::string> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        std::string data(static_cast<size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, data.data(), data.size());
        zip_fclose(file);
        entries[stat.name] = data;
    }
    zip_discard(archive);
    return entries;
}

// One XML part of a package.
struct Part {
    pugi::xml_document document;
    bool ok = false;
    Part(const std::map<std::string, std::string>& entries, const std::string& name)
    {
        auto found = entries.find(name);
        ok = found != entries.end() && document.load_buffer(found->second.data(), found->second.size());
    }
    pugi::xml_node Root() const { return document.document_element(); }
};

// A cell of a sheet part: its type attribute, its stored value (an inline string's text for
// text) and its format index; all empty for a missing cell.
struct CellRead {
    std::string type;
    std::string value;
    int style = 0;
    bool exists = false;
};

inline CellRead ReadCell(const Part& sheet, const std::string& address)
{
    CellRead cell;
    pugi::xml_node c = sheet.Root().child("sheetData").find_child([&](pugi::xml_node row) {
        return row.find_child_by_attribute("c", "r", address.c_str());
    });
    if (c)
        c = c.find_child_by_attribute("c", "r", address.c_str());
    if (!c)
        return cell;
    cell.exists = true;
    cell.type = c.attribute("t").value();
    cell.style = c.attribute("s").as_int();
    cell.value = cell.type == "inlineStr" ? c.child("is").child("t").text().get() : c.child("v").text().get();
    return cell;
}

}  // namespace zel::test
