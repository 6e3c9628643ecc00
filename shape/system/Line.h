#pragma once

#include "interface/ICommunicator.h"
#include "shape/ability/ITransform.h"
#include "shape/base/Cap.h"
#include "shape/system/Shape.h"

namespace zel::shape::system {

// The manual calibration line: a segment with a bar across each end, laid by the user along
// a known length. Hidden unless the controller's manual calibration mode shows it. Whenever
// its ends change it announces event 704 on the bus; a change of any view (event 500) makes
// it announce again, while it is shown. Exempt from the selection's clamping to the picture.
// Coordinates: view pixels.
//
// Threads and locks: event 500 arrives on the sender's thread under the bus lock; the line
// then takes its view's shape-controller lock before touching its points (bus lock, then
// controller lock). The controller moves it under its own lock and the announcement then
// takes the bus lock: both orders occur only on the GUI thread, which holds both locks
// re-entrantly, so they cannot cross. Not copyable: a copy would not be a bus member.
class Line : public Shape, public ability::ITransform, public ICommunicator {
public:
    Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line() override;

    ability::ITransform* QueryInterfaceITransform() override { return this; }

    void Render(IPainter* painter) override;
    // The comment line's fields: the line fields, then the two cap styles.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    bool IsProtrude() const override { return true; }
    // Caps, the aliasing flag, event 704 (with a view that has a presenter), the tracker.
    void _UpdatePoint() override;
    base::Shape* HitTest(const pointd& p) override;
    // The point under the held grip follows the drag.
    void Transform(const IDrag::Param& param) override;

    tools::string InterfaceName() override { return tools::string(L"Presenter"); }
    bool Realization(const wchar_t* name) const override;

    // The two ends.
    tools::direct2d::pointf Points(int end) const;
    bool IsAxisAligned() const noexcept { return mAxisAligned; }

protected:
    // Event 500: the line announces itself again, when shown, under its view's lock.
    void _Receive(tools::container::sptr<IEvent>& event) override;

private:
    base::Cap mStart;
    base::Cap mEnd;
    bool mAxisAligned = false;
};

}  // namespace zel::shape::system
