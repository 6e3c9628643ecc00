#include "tools/direct2d/factory.h"

#include <QFont>
#include <QPaintDevice>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/direct2d/wic_private.h"

namespace zel::tools::direct2d {

namespace {

// The process's one factory. gLock only keeps two first uses of Factory() from making two.
std::atomic<factory*> gInstance{nullptr};
std::mutex gLock;

constexpr const wchar_t* kDefaultFamily = L"メイリオ";
constexpr float kDefaultSize = 12.0f;

QFont::Stretch StretchOf(int stretch) {
    static const QFont::Stretch table[] = {QFont::UltraCondensed, QFont::ExtraCondensed,
                                           QFont::Condensed,      QFont::SemiCondensed,
                                           QFont::Unstretched,    QFont::SemiExpanded,
                                           QFont::Expanded,       QFont::ExtraExpanded,
                                           QFont::UltraExpanded};
    return table[std::clamp(stretch, 1, 9) - 1];
}

}  // namespace

factory::factory() { gInstance.store(this); }

factory::~factory() {
    factory* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
}

factory* factory::Instance() { return gInstance.load(); }

factory& factory::Factory() {
    if (factory* f = gInstance.load()) return *f;
    std::lock_guard<std::mutex> guard(gLock);
    if (factory* f = gInstance.load()) return *f;
    // Made on first use when the program made none; deleted by Terminate.
    factory* made = new factory();  // NOLINT: registers itself
    return *made;
}

void factory::Terminate() {
    delete gInstance.exchange(nullptr);
}

void factory::InstallFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList cjk{QStringLiteral("Noto Sans CJK JP")};
        QFont::insertSubstitutions(QStringLiteral("メイリオ"), cjk);
        QFont::insertSubstitutions(QStringLiteral("Meiryo"), cjk);
    });
}

bool factory::Initialize(int mode) {
    mMode = mode == multi_threaded ? multi_threaded : single_threaded;
    InstallFontSubstitutions();
    PrepareImageReading();
    return true;
}

font factory::StockFont(const wchar_t* name) const {
    if (name && std::wstring(name) == L"default")
        return CreateFontW(kDefaultFamily, kDefaultSize, font_weight_normal, font_style::normal,
                           font_stretch_normal);
    return font();
}

font factory::CreateFontW(const wchar_t* family, float size, int weight, font_style style,
                          int stretch) const {
    InstallFontSubstitutions();
    const std::wstring_view name = family && *family ? std::wstring_view(family) : std::wstring_view(kDefaultFamily);
    const float points = std::isfinite(size) && size > 0.0f ? std::min(size, 4096.0f) : kDefaultSize;
    const int heavy = std::clamp(weight, 1, 999);
    const font_style slant = style == font_style::oblique || style == font_style::italic ? style : font_style::normal;
    const int wide = std::clamp(stretch, 1, 9);
    // Every label of a count asks for the same font, thousands of times in a row: the family
    // name and the Qt font of the last request on this thread are handed out again (copies of
    // both share their data until one of them changes), and the new format is one block. Each
    // format keeps its own body, so its alignment and wrapping stay its own.
    thread_local struct {
        std::wstring family;
        QString shared;
        float size = 0.0f;
        int weight = 0;
        font_style style = font_style::normal;
        int stretch = 0;
        QFont qt;
        bool made = false;
    } last;
    if (!last.made || last.family != name || last.size != points || last.weight != heavy || last.style != slant ||
        last.stretch != wide) {
        last.family.assign(name);
        last.shared = QString::fromStdWString(last.family);
        QFont qt(last.shared);
        // At 96 dpi a point is 4/3 pixels.
        qt.setPointSizeF(points * 0.75);
        qt.setWeight(static_cast<QFont::Weight>(std::clamp(heavy, 1, 1000)));
        qt.setStyle(slant == font_style::italic    ? QFont::StyleItalic
                    : slant == font_style::oblique ? QFont::StyleOblique
                                                   : QFont::StyleNormal);
        qt.setStretch(StretchOf(wide));
        last.size = points;
        last.weight = heavy;
        last.style = slant;
        last.stretch = wide;
        last.qt = qt;
        last.made = true;
    }
    font result;
    result.mBody = std::make_shared<font::body>(
        font::body{.family = last.shared, .size = points, .weight = heavy, .style = slant, .stretch = wide, .qt = last.qt});
    return result;
}

path factory::CreatePathGeometry() const {
    path p;
    p.mBody = std::make_shared<path::body>();
    return p;
}

target factory::CreateRenderTarget(QPaintDevice* device, const rectf& area) const {
    if (!device) return target();
    auto b = std::make_shared<target::body>();
    b->device = device;
    b->area = QRectF(area.left, area.top, area.Width(), area.Height());
    return target(std::move(b));
}

}  // namespace zel::tools::direct2d
