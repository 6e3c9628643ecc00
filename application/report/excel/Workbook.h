#pragma once

// A spreadsheet workbook (an OOXML package: XML parts in a zip container) opened from a
// template or workbook file and edited on its active sheet: cells found, written, cleared,
// moved down and given borders; the sheet's first picture replaced. Saved as a workbook
// (never as a template) into bytes the caller writes out whole.
//
// Rows and columns count from 1, as the sheet's A1 addresses do. Picture positions and sizes
// are in EMU (914400 per inch; 9525 per pixel at 96 dots per inch).
//
// The package comes from a file anyone may have made, so every entry is bounded in size and
// count before it is read, and a damaged part makes Open fail instead of being half used.
// One thread at a time; no Qt.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zel::application::report::excel {

// One cell of the active sheet, or none (row 0).
class Range {
public:
    Range() = default;
    Range(int row, int column) : mRow(row), mColumn(column) {}

    int Row() const { return mRow; }
    int Column() const { return mColumn; }
    bool IsEmpty() const { return mRow <= 0 || mColumn <= 0; }
    // The A1-style address ("B12"); empty for no cell.
    std::string Address() const;
    // The cell of an A1-style address; none for a text that is not one.
    static Range FromAddress(const std::string& address);

private:
    int mRow = 0;
    int mColumn = 0;
};

// Where a picture's top-left corner stands (a cell and the offsets into it) and its size.
struct PictureFrame {
    int column = 0;  // zero-based, as the drawing part counts
    int row = 0;
    int64_t columnOffset = 0;
    int64_t rowOffset = 0;
    int64_t width = 0;
    int64_t height = 0;
};

class Workbook {
public:
    // Bounds of what is read from a package.
    static constexpr size_t kMaxEntries = 4096;
    static constexpr size_t kMaxEntrySize = 64u << 20;
    static constexpr size_t kMaxTotalSize = 256u << 20;

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads the package and its active sheet. False, with the reason in Error(), when the
    // bytes are not a readable workbook or template.
    bool Open(const std::string& bytes);
    const std::string& Error() const { return mError; }

    // The first cell, row by row, whose whole text is `text`; none when no cell holds it.
    Range Find(const std::wstring& text) const;
    // The text a cell shows as it is stored (a number as written); empty for an empty cell.
    std::wstring Text(int row, int column) const;

    // Moves the cells of columns column .. column + columns - 1 from row on down by rows.
    void Insert(Range at, int rows, int columns);
    // Writes text into a cell as text.
    void Text(int row, int column, const std::wstring& text);
    // Writes text into a cell: a plain decimal number ("-12.340") as a number formatted
    // with as many decimals as it was written with, any other text as text.
    void Value(int row, int column, const std::wstring& text);
    // Removes a cell's contents and formatting.
    void Clear(Range at);
    // Gives every cell of the block a thin line on all four sides.
    void Border(int column1, int row1, int column2, int row2);
    // Widens a column, never narrows it, so that text fits in it: a full-width character
    // counts as two of the sheet's character widths, any other as one, with a character's
    // room on either side.
    void FitWidth(int column, const std::wstring& text);
    // A column's width in characters as the sheet gives it; 0 when the sheet gives none.
    double Width(int column) const;

    // The first picture of the active sheet: its alternative text and frame. False when the
    // sheet has no picture.
    bool FirstPicture(std::wstring& alternativeText, PictureFrame& frame) const;
    // Puts a PNG picture in place of the first picture, with its corner at frame's cell and
    // offsets and frame's size. False when the sheet has no picture.
    bool ReplaceFirstPicture(const std::string& png, const PictureFrame& frame);

    // The package as a workbook file. False with the reason in Error() when it cannot be
    // packed.
    bool Save(std::string& bytes);

private:
    struct Parts;
    std::unique_ptr<Parts> mParts;
    std::string mError;
};

}  // namespace zel::application::report::excel
