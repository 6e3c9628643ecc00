#pragma once

#include "fzmodule/geometry.h"
#include "fzmodule/image/image.h"
#include "fzmodule/image/pixelview.h"
#include "fzmodule/patternsearch.h"

#include <vector>

namespace zel::fzmodule::search {

// Registers a model rectangle of fixed size from a picture (in the centre, or 50 pixels
// from one side) and finds that pattern again in a later picture, reporting its
// displacement in whole pixels and its score in percent. One caller at a time; not copied.
class Search {
public:
    enum eLocation { Center = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

    class _Setting {
    public:
        virtual ~_Setting();
        Size model{480, 360};
        int level = -1;
        int grid = 8;
        int factor = 2;
        int fine = 8;
        int subPixel = 0;
        int minScore = 70;  // percent
    };

    // The one-rectangle figure list of the model's place in a picture of size `image`.
    class _Figure {
    public:
        _Figure(const Size& image, const Size& model, eLocation location);
        _Figure(const _Figure&) = default;
        _Figure& operator=(const _Figure&) = default;
        virtual ~_Figure();
        const FIG_HEADER* Address() const { return reinterpret_cast<const FIG_HEADER*>(mBlock); }

    private:
        alignas(4) unsigned char mBlock[24];
    };

    Search() = default;
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    virtual ~Search();

    // Takes the model from `picture` at `location`. Returns 0, or the core's code (-3 when
    // the model rectangle does not fit the picture, -5 for a flat one, -7 out of memory);
    // after a failure no model is kept.
    int Register(const image::PixelView& picture, eLocation location);
    int Register(tools::graphic::dib& dib, eLocation location);
    int Register(tools::direct2d::wic& picture, eLocation location);

    // Finds the model in `picture`: x, y the displacement rounded to whole pixels (halves
    // away from zero), score in percent. Returns the core's code; -3 without a model. On
    // any failure x, y and score are 0.
    int Exec(const image::PixelView& picture, double& x, double& y, double& score);
    int Exec(tools::graphic::dib& dib, double& x, double& y, double& score);
    int Exec(tools::direct2d::wic& picture, double& x, double& y, double& score);

    // The model size used by the next Register.
    Size& ModelSize() { return mSetting.model; }

protected:
    int _Register(image::Image& image, const Size& model, int level, int grid, int factor,
                  int fine);
    int _Exec(image::Image& image, int subPixel, int minScore, double* x, double* y,
              double* score);
    static double _Nearest(double v);
    // Registers or searches a picture of any form the holder converts; readable tells a
    // conversion that lacked memory from a picture that holds nothing.
    template <class Picture>
    int _RegisterFrom(Picture& picture, bool readable, eLocation location);
    template <class Picture>
    int _ExecFrom(Picture& picture, bool readable, double& x, double& y, double& score);

    image::Image mImage;
    _Setting mSetting;
    std::vector<unsigned char> mModel;  // empty: no model
    eLocation mLocation = Center;
};

}  // namespace zel::fzmodule::search
