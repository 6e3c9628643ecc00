#pragma once

// The process-wide table of length units in which calibrations are stored and results are
// shown: names, area names, and conversions of lengths and areas between units.
//
// One object exists: the calibration manager's constructor makes it (registering it as the
// singleton) and its destructor calls Terminate(). Everyone else reaches it with
// tools::algorithm::singleton<IUnit>::Instance(). The table never changes after
// construction, so any thread may read it while the object lives.
//
// The type values are stored in calibration files, in the microscope's image record (as 16
// bits) and in the settings: never renumber them. A value outside 0 to 7 (the image record
// may hold anything, 0xFFFF among others) is answered without indexing the table: an empty
// name and a coefficient of 0, so conversions into or out of it give 0.

#include "interface/ISingleton.h"
#include "interface/container/array.h"
#include "interface/container/set.h"
#include "tools/string.h"

namespace zel {

class IUnit : public ISingleton<IUnit> {
public:
    using string = tools::string;

    enum eType : int32_t {
        nm = 0,
        um = 1,  // μm
        mm = 2,
        cm = 3,
        mil = 4,
        inch = 5,
        pix = 6,
        uin = 7,  // μin
    };
    static constexpr int kCount = 8;

    // One table entry: the coefficient is the length of one unit in micrometres (0 for pix,
    // which has no length).
    class _Info {
    public:
        _Info(eType type, const wchar_t* name, double coefficient);
        virtual ~_Info() = default;

        eType mType;
        string mName;
        string mNameSquare;  // the name followed by "^2"
        double mCoefficient;
    };

    // Builds the eight entries in type order and registers this object.
    IUnit();
    // A copy shares the table (the entries go with the last sharer) and is not registered.
    IUnit(const IUnit& other) = default;
    IUnit& operator=(const IUnit& other) = default;
    ~IUnit() override = default;

    static bool IsValid(eType unit) noexcept { return unit >= 0 && unit < kCount; }

    // value unchanged when from == to; 0 when `to` has no length (pix) or either type is
    // not a unit; else value x coefficient(from) / coefficient(to).
    double Convert(eType from, double value, eType to) const;
    // The same for areas: the ratio of the coefficients is squared.
    double ConvertSquare(eType from, double value, eType to) const;

    const string& Name(eType unit) const;
    const string& NameSquare(eType unit) const;
    // The type whose name equals `name` exactly (case-sensitive, whole text); -1 when none.
    eType UnitType(const wchar_t* name) const;
    // Copies of the names in display order (nm, μm, mm, cm, μin, mil, inch, pix); without
    // pix when withoutPixel is true.
    tools::container::array<string> Names(bool withoutPixel) const;

protected:
    double _Coefficient(eType unit) const;

private:
    const _Info* _Entry(eType unit) const;

    tools::container::set<_Info> mTable;
};

}  // namespace zel
