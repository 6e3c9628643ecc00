#include "interface/IShape.h"

#include "interface/IShapeProperty.h"

namespace zel {

namespace {

// Indexed by code - eMeasureLine. The entries of 0x100012 and 0x100013 read "LABEL" and
// "CHILD" although the label is 0x100013: stored result names depend on this table as it is.
const wchar_t* const kPrefixes[IShape::kPrefixCount] = {
    L"L",     L"BC",    L"BA", L"AN", L"TR", L"PG", L"PP", L"CC", L"AM",
    L"AW",    L"YY",    L"XX", L"XY", L"PL", L"G",  L"AT", L"AC", L"LABEL",
    L"CHILD", L"",      L"",   L"",   L"",   L"",   L"",   L"",
};

}  // namespace

IShape::IShape(eType type, IShapeProperty* property) : mType(type), mProperty(property)
{
    if (property) {
        property->Shape() = this;
        property->LoadDefault();
    }
}

IShape::~IShape()
{
    if (IShapeProperty* property = mProperty.Get(); property && property->Shape() == this)
        property->Shape() = nullptr;
}

IShapeProperty* IShape::Property()
{
    return mProperty.Get();
}

IShape* IShape::Label()
{
    return nullptr;
}

IShape* IShape::ParentMeasure()
{
    return nullptr;
}

void IShape::Recalc() {}

const wchar_t* IShape::Prefix(eType type) noexcept
{
    const uint32_t index = static_cast<uint32_t>(type - eMeasureLine);
    return index < static_cast<uint32_t>(kPrefixCount) ? kPrefixes[index] : L"";
}

tools::string IShape::ResultName(eType type, int number)
{
    return tools::string::Formatter(L"%s%d", Prefix(type), number);
}

}  // namespace zel
