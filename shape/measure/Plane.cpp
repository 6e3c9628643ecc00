#include "shape/measure/Plane.h"

#include "interface/ICameraView.h"
#include "interface/IMouseEvent.h"
#include "interface/IPresenter.h"
#include "shape/measure/ACount.h"
#include "shape/base/NormalShape.h"
#include "shape/measure/Assembly.h"

namespace zel::shape::measure {

Plane::Plane(ICameraView* view, base::Controller* controller)
    : base::Plane(base::Plane::eMeasure, view), mManager(controller, this)
{
}

Plane::~Plane()
{
    // Each measurement leaves the manager as it goes, so the shapes go before it.
    mShapes.Release();
}

void Plane::Initialize()
{
    mManager.Statistics().Plane(this);
    mManager.Statistics().UpdateImageArea();
    mNumberingData = mManager.GetNumbering().AddPlane();
}

bool Plane::RemoveAll()
{
    const bool removed = base::Plane::RemoveAll();
    if (removed)
        mManager.Update(this, true);
    return removed;
}

tools::direct2d::sizef Plane::Size() const
{
    if (!mView)
        return {};
    const tools::direct2d::wic& image = mView->Image();
    return tools::direct2d::sizef(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
}

tools::graphic::pointd Plane::Convert(const IMouseEvent* mouse) const
{
    const tools::graphic::pointd p = base::Plane::Convert(mouse);
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    return presenter ? presenter->Converter().ToLocal(p) : p;
}

bool Plane::ChangeCalibration(double scale, const ICalibration* calibration)
{
    const bool told = base::Plane::ChangeCalibration(scale, calibration);
    // The lists and the statistics anew, without a renumbering; the statistics' collection
    // takes the image area of the new calibration first.
    mManager.Update(this, false);
    return told;
}

void Plane::Update(base::Plane* plane, bool renumber)
{
    mManager.Update(plane ? plane->QueryInterfaceMeasurePlane() : nullptr, renumber);
}

void Plane::RefreshAutoCounts(double scale, const ICalibration* calibration)
{
    // The counts' results and particles at the view's zoom and calibration, the lists once.
    for (int i = 0; i < mShapes.Size(); ++i) {
        auto* count = dynamic_cast<ACount*>(mShapes[i]);
        if (!count)
            continue;
        mManager.UpdateResult(count);
        count->RefreshChildren(scale, calibration);
    }
    mManager.Update(this, false);
}

void Plane::Recount(IShape* count, base::Shape* particle, bool larger)
{
    auto* counted = dynamic_cast<ACount*>(count);
    auto* child = dynamic_cast<ACount::Child*>(particle);
    if (counted && child && child->ParentMeasure() == counted)
        counted->RemoveChildrenByArea(child, larger);
    else if (count && particle)
        mManager.Update(this, false);
}

int Plane::DotCount(base::Shape* count)
{
    // The dots of a manual count are its children.
    if (const auto* group = dynamic_cast<const Assembly*>(count))
        return group->Children().Size();
    const auto* dots = dynamic_cast<const base::NormalShape*>(count);
    return dots ? dots->Points().Size() : 0;
}

}  // namespace zel::shape::measure
