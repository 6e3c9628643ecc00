#pragma once

// The base of every image filter: an operation on a 32-bit picture (bytes blue, green, red,
// alpha; row y at y x stride; (0, 0) top-left, y downward) that the image-processing dialogs
// switch on and off, chain, copy and describe in their lists.
//
// Ownership: a filter added to a chain (IImageFilters::Add) belongs to that chain; the owner
// pointer names it and is never used to delete anything. A filter made by the factory belongs
// to its caller until it is added somewhere.
//
// Threads: a filter is used by one thread at a time (the dialog's, or the worker that runs a
// binarisation); filters of different chains may run at once. Exec changes only the picture
// it is given and the filter's own result pictures.

#include <cstdint>
#include <new>

#include "tools/direct2d/wic.h"
#include "tools/string.h"

class QWidget;

namespace zel {

class IImageFilters;

class IImageFilter {
public:
    // The stored type id, and the row of the filter catalogue (interface/filter/
    // FilterCatalogue.h) that the factory and the dialogs read: do not renumber.
    enum eFilterType : int32_t {
        eColorAdjustment = 0,
        eGrayScale = 1,
        eReverseColor = 2,
        eEdge = 3,
        eNoiseReduction = 4,
        eColor = 5,
        eBin = 6,
        eHolePlugBin = 7,
        eColorPickup = 8,
        eGradation = 9,
        eShading = 10,
        eSave = 11,
        eTornCurve = 12,
    };

    // Disabled, without owner, named by the catalogue's name key of its type.
    explicit IImageFilter(eFilterType type);
    // The same with a name of its own; name is a message key, translated here (a key without
    // a translation, or no environment yet, keeps the key itself). Null or "" gives no name.
    IImageFilter(eFilterType type, const wchar_t* name);
    IImageFilter(const IImageFilter& other);
    IImageFilter& operator=(const IImageFilter& other);
    virtual ~IImageFilter();

    // Shows the filter's setting dialog, made by the object factory, modal over parent; the
    // dialog edits the filter's fields directly. Nothing for a filter the factory has no
    // dialog for, or without a factory.
    virtual void SettingDialog(QWidget* parent);
    // Changes the picture in place (or replaces it by a new picture of the same size). An
    // empty picture is left as it is.
    virtual void Exec(tools::direct2d::wic& image) = 0;
    // A short text of the settings for the filter lists; "--" when there is nothing to say.
    virtual tools::string String();
    // A new filter of this very class with the same settings and no owner, owned by the
    // caller; null when the class cannot be copied or memory runs out. Every copyable class
    // answers for itself, so a copy never loses what a derived class adds and never depends
    // on the type id matching the class.
    virtual IImageFilter* Clone() const;

    eFilterType Type() const { return mType; }
    bool& Enable() { return mEnable; }
    bool Enable() const { return mEnable; }
    const wchar_t* Name() const { return mName.Safe(); }
    IImageFilters* Owner() const { return mOwner; }

protected:
    friend class IImageFilters;

    // The translated "レベル１" to "レベル３" for levels 1 to 3; null for any other level.
    const wchar_t* _LevelString(int level) const;
    // The translation of a message key (the key itself without an environment).
    static const wchar_t* _Lookup(const wchar_t* key);
    // The copy behind Clone() for a class F: F's copy constructor, without the owner.
    template <class F>
    static IImageFilter* _CloneOf(const F& filter)
    {
        F* copy = new (std::nothrow) F(filter);
        if (copy)
            static_cast<IImageFilter*>(copy)->mOwner = nullptr;
        return copy;
    }

    // Set by each concrete constructor; a derived filter with a type of its own (the
    // hole-plug binarisation) sets it after its base's constructor.
    eFilterType mType;
    bool mEnable = false;
    tools::string mName;
    IImageFilters* mOwner = nullptr;  // not owned
};

}  // namespace zel
