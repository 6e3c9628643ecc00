#pragma once

#include <cstdint>

#include "interface/IArchive.h"
#include "tools/string.h"

namespace zel::shape::archive {

// The text archive of copy and paste: every value written becomes one field followed by a
// TAB, and the writer of a whole shape ends its record with CR LF, so the text holds one
// shape a line. Reading takes the fields back in the same order.
//
// Text values are escaped so that no field holds a TAB or a line break: backslash "\\",
// TAB "\t", CR LF "\n", a lone CR "\r", a lone LF "\l". The reader turns "\n" back into
// CR LF (the form of older texts too) and keeps a backslash before any other character.
//
// Reading trusts nothing: the text may be anything pasted. A field that is not a number reads
// as 0, a missing part of a point, colour or rectangle as 0, and a text that ends early gives
// empty fields. BeginRecord/EndRecord let a loader tell a whole record from a cut or
// malformed one.
//
// Threads: no lock; the clipboard archive is used on the GUI thread under the shape
// controller's lock.
class Archive : public IArchive {
public:
    Archive() = default;
    explicit Archive(int version) noexcept : mVersion(version) {}
    ~Archive() override = default;

    int& Version() override { return mVersion; }

    Archive& Write(uint32_t v) override;
    Archive& Write(const tools::direct2d::rectf& v) override;
    Archive& Write(const tools::direct2d::font& v) override;
    Archive& Write(const tools::graphic::pointd& v) override;
    Archive& Write(const tools::direct2d::color& v) override;
    Archive& Write(const wchar_t* v) override;
    Archive& Write(bool v) override;
    Archive& Write(double v) override;
    Archive& Write(float v) override;
    Archive& Write(int v) override;
    Archive& Read(uint32_t& v) override;
    Archive& Read(tools::direct2d::rectf& v) override;
    Archive& Read(tools::direct2d::font& v) override;
    Archive& Read(tools::graphic::pointd& v) override;
    Archive& Read(tools::direct2d::color& v) override;
    Archive& Read(tools::string& v) override;
    Archive& Read(bool& v) override;
    Archive& Read(double& v) override;
    Archive& Read(float& v) override;
    Archive& Read(int& v) override;

    // True when there is no text or everything has been read.
    bool IsEnd() const noexcept { return mPosition >= mText.Length(); }
    bool IsEmpty() const noexcept { return mText.IsEmpty(); }
    // Ends the record of one shape.
    void EndLine() { mText += L"\r\n"; }
    // Empties the text and starts reading from the beginning.
    void Clear() noexcept
    {
        mText.Empty();
        mPosition = 0;
    }
    // Starts reading the same text again.
    void Rewind() noexcept { mPosition = 0; }

    const tools::string& Text() const noexcept { return mText; }
    // Replaces the text (a pasted text, a test's sample) and starts reading it.
    void Text(const tools::string& text)
    {
        mText = text;
        mPosition = 0;
    }
    int Position() const noexcept { return mPosition; }
    // Digits after the point of written floats and doubles (6).
    int& Decimals() noexcept { return mDecimals; }

    // Record reading for loaders of shapes. BeginRecord starts watching the reads of one
    // record. FieldsLeft() counts the fields before the record's end, for bounding counts
    // read from the text before anything is allocated. Fail() marks the record as bad.
    // EndRecord() answers whether the record was read whole: its last field read ended
    // exactly at its CR LF, no read went past it, and nothing failed. A record that was not
    // read whole is skipped up to and past its CR LF, so the next record starts clean.
    void BeginRecord() noexcept;
    int FieldsLeft() const noexcept;
    void Fail() noexcept { mFailed = true; }
    bool EndRecord() noexcept;

    // The clipboard of the comment shapes, shared by every view of the process: copy writes
    // into it, paste reads from it.
    static Archive mClipboard;

    // The escaped form of a text value and its reading.
    static tools::string Escape(const wchar_t* text);
    static tools::string Unescape(const tools::string& field);

protected:
    tools::string _Token();

private:
    Archive& _Field(const tools::string& value);
    tools::string _Number(double value) const;

    int mVersion = -1;
    tools::string mText;
    int mPosition = 0;
    int mDecimals = 6;
    // Record watching: the last field ended the record, a read went past the record's end
    // (or the text's), or a loader failed the record.
    bool mRecordEnded = false;
    bool mOverrun = false;
    bool mFailed = false;
};

}  // namespace zel::shape::archive
