#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "tools/direct2d/types.h"

class QPainter;

namespace zel::tools::direct2d {

// The size of laid-out text, in pixels of the layout box.
struct text_metrics {
    float left = 0.0f;    // left edge of the widest line
    float top = 0.0f;     // top of the first line
    float width = 0.0f;   // widest line without trailing white space
    float widthIncludingTrailingWhitespace = 0.0f;
    float height = 0.0f;  // all lines
    float layoutWidth = 0.0f;
    float layoutHeight = 0.0f;
    uint32_t lineCount = 0;
};

// A text format: family, size in pixels (1/96 inch), weight, style and stretch, with the
// alignment and wrapping used when text is laid out. Copies share the format, so setting the
// alignment on one copy sets it for all. Made by the factory (CreateFontW, StockFont).
// Threads: Qt's fonts work on any thread while the QGuiApplication exists; a font and its
// copies are used by one thread at a time. Without a QGuiApplication, layouts are empty and
// nothing is drawn.
class font {
public:
    // Text laid out in a box with a font; an unchanging result.
    class layout {
    public:
        layout() = default;
        text_metrics Metrics() const { return mMetrics; }
        // Draws the lines with their top-left corner of the layout box at origin, in the
        // painter's current pen colour.
        void Draw(QPainter& painter, const pointf& origin) const;

    private:
        friend class font;
        struct body;
        std::shared_ptr<const body> mBody;
        text_metrics mMetrics;
    };

    font() = default;

    bool IsEmpty() const { return !mBody; }
    void Release() { mBody.reset(); }

    // The requested family name (before substitution), size, weight, style and stretch;
    // an empty name, 12, 400, normal and 5 for an empty font.
    std::wstring FamilyName() const;
    float Size() const;
    int Weight() const;
    font_style Style() const;
    int Stretch() const;

    text_alignment TextAlignment() const;
    void TextAlignment(text_alignment value);
    paragraph_alignment ParagraphAlignment() const;
    void ParagraphAlignment(paragraph_alignment value);
    word_wrapping WordWrapping() const;
    void WordWrapping(word_wrapping value);

    // Lays text (null counts as empty) out in a box of the given size with this format's
    // alignment and wrapping. An empty font gives an empty layout.
    layout CreateLayout(const wchar_t* text, float maxWidth, float maxHeight) const;

    // The Qt font for a 96-dpi device (a default QFont when empty).
    QFont Font() const;

private:
    friend class factory;
    struct body {
        QString family;  // shared with every font made of the same request
        float size = 12.0f;
        int weight = font_weight_normal;
        font_style style = font_style::normal;
        int stretch = font_stretch_normal;
        text_alignment text = text_alignment::leading;
        paragraph_alignment paragraph = paragraph_alignment::near;
        word_wrapping wrapping = word_wrapping::wrap;
        QFont qt;
    };
    std::shared_ptr<body> mBody;
};

}  // namespace zel::tools::direct2d
