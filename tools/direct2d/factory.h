#pragma once


#include "tools/direct2d/font.h"
#include "tools/direct2d/path.h"
#include "tools/direct2d/target.h"
#include "tools/direct2d/types.h"

class QPaintDevice;

namespace zel::tools::direct2d {

// The process-wide drawing factory: fonts, path geometries, stroke styles and targets on
// paint devices. Constructing one registers it as the instance (the last one made wins);
// Terminate() deletes the registered one. Factory() gives the registered instance and makes
// one on first use when none was made.
// Threads: after Initialize(1) any thread may create fonts and paths; Initialize, the
// constructor and Terminate run on the GUI thread before and after the workers.
class factory {
public:
    enum { single_threaded = 0, multi_threaded = 1 };

    factory();
    virtual ~factory();
    factory(const factory&) = delete;
    factory& operator=(const factory&) = delete;

    static factory* Instance();
    static factory& Factory();
    static void Terminate();

    // Prepares the process's drawing: font substitutions and image reading limits.
    bool Initialize(int mode);
    int Mode() const { return mMode; }

    // The stock font of a name: "default" is the system's default text font (family
    // "メイリオ", 12 pixels); an unknown name gives an empty font.
    font StockFont(const wchar_t* name) const;
    // A font of a family (null or empty gives the default family), size in pixels, weight
    // 1..999, style and stretch 1..9; values out of range are clamped.
    font CreateFontW(const wchar_t* family, float size, int weight = font_weight_normal,
                     font_style style = font_style::normal,
                     int stretch = font_stretch_normal) const;
    path CreatePathGeometry() const;
    stroke_style CreateStrokeStyle(const stroke_style& properties) const { return properties; }
    // A target drawing onto a paint device (a printer page, a widget) within area; the
    // device must outlive the target.
    target CreateRenderTarget(QPaintDevice* device, const rectf& area) const;

    // Installs the substitutions that map the system's font names onto installed fonts.
    // Done by Initialize and by the first font creation; safe to call again.
    static void InstallFontSubstitutions();

private:
    int mMode = single_threaded;
};

}  // namespace zel::tools::direct2d
