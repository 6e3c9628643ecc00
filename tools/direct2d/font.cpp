/*
 * Turns a string into positioned lines and draws them later without measuring again. CreateLayout
 * lets Qt break the text into lines, then works out itself where each line sits in the box,
 * keeping those places as offsets beside the QTextLayout; Draw adds the origin to them. Alignment
 * and wrapping are read from the shared format when the layout is made, so changing them
 * afterwards leaves finished layouts as they were. On an empty font the getters give defaults and
 * the setters do nothing.
 */
#include "tools/direct2d/font.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel::tools::direct2d {

namespace {

// Text is measured and drawn at 96 dpi, where one font size unit is one pixel.
const QPaintDevice* ReferenceDevice() {
    // 3780 dots per metre times 0.0254 is 96.01, which Qt rounds to 96 dpi. The image is built
    // once and only its resolution matters.
    static const QImage device = [] {
        QImage d(1, 1, QImage::Format_ARGB32_Premultiplied);
        d.setDotsPerMeterX(3780);
        d.setDotsPerMeterY(3780);
        return d;
    }();
    return &device;
}

}  // namespace

// offsets holds one entry for each line of text, in the same order; Draw indexes it by line number
// without a check.
struct font::layout::body {
    std::unique_ptr<QTextLayout> text;
    std::vector<QPointF> offsets;  // per line, from the layout box's top-left corner
    QString string;
};

void font::layout::Draw(QPainter& painter, const pointf& origin) const {
    if (!mBody || !mBody->text) return;
    const QTextLayout& text = *mBody->text;
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine line = text.lineAt(i);
        const QPointF at = QPointF(origin.x, origin.y) + mBody->offsets[static_cast<size_t>(i)];
        // QTextLine::draw adds the line's own position, so it is taken off first. A line laid at y
        // 20 in a block whose top is 35 has offset 55: it is drawn at origin plus 35, and Qt adds
        // the 20.
        line.draw(&painter, at - line.position());
    }
}

std::wstring font::FamilyName() const { return mBody ? mBody->family.toStdWString() : std::wstring(); }
float font::Size() const { return mBody ? mBody->size : 12.0f; }
int font::Weight() const { return mBody ? mBody->weight : font_weight_normal; }
font_style font::Style() const { return mBody ? mBody->style : font_style::normal; }
int font::Stretch() const { return mBody ? mBody->stretch : font_stretch_normal; }

text_alignment font::TextAlignment() const {
    return mBody ? mBody->text : text_alignment::leading;
}
void font::TextAlignment(text_alignment value) {
    if (mBody) mBody->text = value;
}
paragraph_alignment font::ParagraphAlignment() const {
    return mBody ? mBody->paragraph : paragraph_alignment::near;
}
void font::ParagraphAlignment(paragraph_alignment value) {
    if (mBody) mBody->paragraph = value;
}
word_wrapping font::WordWrapping() const { return mBody ? mBody->wrapping : word_wrapping::wrap; }
void font::WordWrapping(word_wrapping value) {
    if (mBody) mBody->wrapping = value;
}

QFont font::Font() const { return mBody ? mBody->qt : QFont(); }

font::layout font::CreateLayout(const wchar_t* text, float maxWidth, float maxHeight) const {
    layout result;
    result.mMetrics.layoutWidth = maxWidth;
    result.mMetrics.layoutHeight = maxHeight;
    // The early result still carries the box size in its metrics, but has no body, so Draw does
    // nothing with it.
    if (!mBody || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return result;

    auto b = std::make_shared<layout::body>();
    b->string = text ? QString::fromWCharArray(text) : QString();
    // Line breaks of the system's texts are CR LF or LF; Qt lays out U+2028 as a break.
    b->string.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    // CR LF pairs are already replaced here; taking the single characters first would make two
    // breaks of each pair.
    b->string.replace(QChar(u'\n'), QChar::LineSeparator);
    b->string.replace(QChar(u'\r'), QChar::LineSeparator);
    b->text = std::make_unique<QTextLayout>(b->string, mBody->qt,
                                            const_cast<QPaintDevice*>(ReferenceDevice()));
    QTextOption option;
    option.setWrapMode(mBody->wrapping == word_wrapping::wrap ? QTextOption::WordWrap
                                                              : QTextOption::NoWrap);
    // Qt is kept at left alignment because the offsets below do the aligning; both together would
    // shift the text twice.
    option.setAlignment(Qt::AlignLeft);
    b->text->setTextOption(option);

    // A width that is zero, negative or not finite means no limit: lines get a very large width,
    // and each is its own span, so horizontal alignment moves nothing.
    const bool bounded = std::isfinite(maxWidth) && maxWidth > 0.0f;
    b->text->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = b->text->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(bounded ? maxWidth : 1.0e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    b->text->endLayout();

    text_metrics& m = result.mMetrics;
    const int count = b->text->lineCount();
    m.lineCount = static_cast<uint32_t>(count);
    const qreal total = y;
    qreal top = 0;
    // With a box 100 high and text 30 high, far gives 70 and center 35. Text taller than the box
    // gives a negative top and starts above it; an infinite height ends as 0 below.
    switch (mBody->paragraph) {
        case paragraph_alignment::far: top = maxHeight - total; break;
        case paragraph_alignment::center: top = (maxHeight - total) / 2; break;
        default: break;
    }
    if (!std::isfinite(top)) top = 0;
    qreal left = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = b->text->lineAt(i);
        const qreal natural = line.naturalTextWidth();
        const qreal span = bounded ? maxWidth : natural;
        qreal x = 0;
        switch (mBody->text) {
            case text_alignment::trailing: x = span - natural; break;
            case text_alignment::center: x = (span - natural) / 2; break;
            default: break;
        }
        b->offsets.emplace_back(x, top + line.y());
        // The first line sets left even when its x is above 0, which the starting value would
        // otherwise hide.
        if (!any || x < left) left = x;
        any = true;
        m.width = std::max(m.width, static_cast<float>(natural));
        m.widthIncludingTrailingWhitespace =
            std::max(m.widthIncludingTrailingWhitespace,
                     static_cast<float>(std::max(natural, line.horizontalAdvance())));
    }
    m.left = static_cast<float>(left);
    m.top = static_cast<float>(top);
    m.height = static_cast<float>(total);
    result.mBody = std::move(b);
    return result;
}

}  // namespace zel::tools::direct2d
