#include "interface/IShape.h"

#include "interface/IShapeProperty.h"
#include "interface/MeasureKinds.h"

namespace zel {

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
    if (const MeasureKind* kind = FindMeasureKind(type))
        return kind->prefix;
    // The codes after the measurements read "LABEL" and "CHILD" although the label is
    // 0x100013: stored result names depend on this as it is.
    switch (type) {
    case eMeasureReserved: return L"LABEL";
    case eMeasureLabel: return L"CHILD";
    default: return L"";
    }
}

tools::string IShape::ResultName(eType type, int number)
{
    return tools::string::Formatter(L"%s%d", Prefix(type), number);
}

}  // namespace zel
