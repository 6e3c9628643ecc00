#pragma once

#include <vector>

#include "tools/string.h"

namespace zel::tools::file {

// A table of text cells read from or written to a CSV file. Cells are separated by one
// character (',' unless Separator sets another, TAB for the calibration store); a cell that
// holds the separator, a double quote or a line break is written between double quotes with
// its quotes doubled, and read back the same way. Rows end with CR LF when written; CR LF, LF
// or CR end them when read.
//
// Reading is all or nothing: a file that cannot be read or decoded, or that ends inside a
// quoted cell, leaves the table empty and reports the failure, so a half-read table is never
// passed on. Reading past the end of a row or of the table gives empty cells.
//
// Not guarded: one thread at a time.
class csv {
public:
    class row {
    public:
        int Count() const { return static_cast<int>(mCells.size()); }
        // Cell i; an empty text beyond the row.
        const string& operator[](int i) const;
        // Sets cell i, adding empty cells up to it (ignored for i < 0).
        void Set(int i, const wchar_t* text);
        // Appends a cell; returns its index.
        int Add(const wchar_t* text);
        // Cell i read as a decimal integer or a real (0 for an empty or non-numeric text).
        int I(int i) const;
        double D(int i) const;
        void Clear() { mCells.clear(); }

    private:
        friend class csv;
        std::vector<string> mCells;
    };

    csv() = default;

    void Separator(wchar_t c) { mSeparator = c; }
    wchar_t Separator() const { return mSeparator; }

    // 8-bit text: UTF-8 (a UTF-8 byte-order mark is skipped), or, when the bytes are not valid
    // UTF-8, the code page of the older equipment (CP932). False on failure, table empty.
    bool Load(const wchar_t* path);
    // "Unicode" text: UTF-16LE after its byte-order mark FF FE (a file with the UTF-8 mark
    // EF BB BF is read as UTF-8). Throws zel::tools::exception("csv LoadUnicode") on failure,
    // table empty: a missing file, no byte-order mark, an odd byte count, a broken surrogate
    // pair, a zero character or an unterminated quoted cell.
    void LoadUnicode(const wchar_t* path);
    // Writes the table as UTF-16LE with its byte-order mark, whole or not at all (a failed
    // save leaves the old file in place). False on failure.
    bool SaveUnicode(const wchar_t* path) const;

    int Count() const { return static_cast<int>(mRows.size()); }
    // Row r; an empty row beyond the table.
    const row& operator[](int r) const;
    // Row r for writing, adding empty rows up to it (r < 0 gives row 0). A reference to a row
    // stays valid until the table grows or is cleared.
    row& Row(int r);
    // Appends an empty row and returns it.
    row& Add();
    void Clear() { mRows.clear(); }

    string Cell(int r, int c) const { return (*this)[r][c]; }
    int I(int r, int c) const { return (*this)[r].I(c); }
    double D(int r, int c) const { return (*this)[r].D(c); }

private:
    bool _Parse(const std::wstring& text);

    std::vector<row> mRows;
    wchar_t mSeparator = L',';
};

}  // namespace zel::tools::file
