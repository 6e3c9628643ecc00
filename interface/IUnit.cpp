/*
 * Lengths and areas convert through micrometres: a value is multiplied by its own unit's
 * coefficient and divided by the target's. Lookups by type go through _Entry, which answers null
 * for a type outside the table; its callers turn that into a coefficient of 0 or an empty name.
 * Since _Entry uses the type as an index, the constructor must add the entries in the order of
 * their type values.
 */
#include "interface/IUnit.h"

namespace zel {

namespace {

namespace unit_local {

// A type outside the table answers with this.
const tools::string& EmptyName()
{
    // Static because Name and NameSquare return references, which must outlive the call.
    static const tools::string empty;
    return empty;
}

}  // namespace unit_local

}  // namespace

// mNameSquare is built from mName, so mName must stay declared before it.
IUnit::_Info::_Info(eType type, const wchar_t* name, double coefficient)
    : mType(type), mName(name), mNameSquare(mName + L"^2"), mCoefficient(coefficient)
{
}

IUnit::IUnit()
{
    // The inch of the microscope family is 25399.5 μm, not 25400; stored calibrations rely
    // on it. The mu is U+03BC GREEK SMALL LETTER MU, not the micro sign.
    mTable.Add(new _Info(nm, L"nm", 0.001));
    mTable.Add(new _Info(um, L"\u03BCm", 1.0));
    mTable.Add(new _Info(mm, L"mm", 1000.0));
    mTable.Add(new _Info(cm, L"cm", 10000.0));
    mTable.Add(new _Info(mil, L"mil", 25.3995));
    mTable.Add(new _Info(inch, L"inch", 25399.5));
    mTable.Add(new _Info(pix, L"pix", 0.0));
    mTable.Add(new _Info(uin, L"\u03BCin", 0.0253995));
}

const IUnit::_Info* IUnit::_Entry(eType unit) const
{
    if (!IsValid(unit) || unit >= mTable.Size())
        return nullptr;
    return mTable[static_cast<int>(unit)];
}

double IUnit::_Coefficient(eType unit) const
{
    const _Info* entry = _Entry(unit);
    return entry ? entry->mCoefficient : 0.0;
}

double IUnit::Convert(eType from, double value, eType to) const
{
    // Tested first, so pix to pix, or an invalid type to itself, keeps its value instead of giving
    // 0.
    if (from == to)
        return value;
    const double target = _Coefficient(to);
    if (target == 0.0)
        return 0.0;
    // A source without length has coefficient 0 and gives 0 here. 2 inch to mm: 2 x 25399.5 / 1000
    // = 50.799.
    return value * _Coefficient(from) / target;
}

double IUnit::ConvertSquare(eType from, double value, eType to) const
{
    if (from == to)
        return value;
    const double target = _Coefficient(to);
    if (target == 0.0)
        return 0.0;
    // 3 cm² to mm²: the ratio is 10, so the result is 300.
    const double ratio = _Coefficient(from) / target;
    return value * ratio * ratio;
}

const tools::string& IUnit::Name(eType unit) const
{
    const _Info* entry = _Entry(unit);
    return entry ? entry->mName : unit_local::EmptyName();
}

const tools::string& IUnit::NameSquare(eType unit) const
{
    const _Info* entry = _Entry(unit);
    return entry ? entry->mNameSquare : unit_local::EmptyName();
}

IUnit::eType IUnit::UnitType(const wchar_t* name) const
{
    if (name) {
        for (int i = 0; i < mTable.Size(); ++i)
            if (mTable[i]->mName == name)
                return mTable[i]->mType;
    }
    // IsValid rejects -1, so the lookups and conversions accept this result unchecked.
    return static_cast<eType>(-1);
}

tools::container::array<tools::string> IUnit::Names(bool withoutPixel) const
{
    static constexpr eType kOrder[] = {nm, um, mm, cm, uin, mil, inch, pix};
    tools::container::array<string> names;
    for (eType unit : kOrder) {
        if (withoutPixel && unit == pix)
            continue;
        names.Add(Name(unit));
    }
    return names;
}

}  // namespace zel
