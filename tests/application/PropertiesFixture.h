#pragma once

// A world for the properties window tests: a measure setting whose values are plain fields
// (the real property helper works on it), the unit table, a fake application whose active
// view the test chooses, a fake camera view with a recording shape controller, and shapes of
// any type with the record the test gives them.

#include <map>
#include <ostream>
#include <string>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

#include "application/window/Properties.h"
#include "application/window/ValueProp.h"
#include "tests/application/ImagingDialogFakes.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "interface/IUnit.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/TestApplication.h"
#include "tests/shape/property_fixtures.h"

QT_BEGIN_NAMESPACE
// Readable failure messages for the grid's texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zel::application::test {

using window::Properties;
using window::ValueProp;
// The helper tests' shape (it counts its recalculations, its label is the test's), with a
// visibility the test chooses.
class Shape : public shape::test::CountingShape {
public:
    using CountingShape::CountingShape;
    bool IsVisible() const override { return mVisible; }
    bool mVisible = true;
};

// The helper tests' controller, recording the overlay switches too.
class Controller : public shape::test::PropertyController {
public:
    using fakes::NullShapeController::ShowSystemShape;
    void ShowSystemShape(IShape::eType type, bool show) override
    {
        Record("ShowSystemShape(" + std::to_string(type) + (show ? ",true)" : ",false)"));
    }
};

// The imaging tests' setting of plain fields, with a default record per shape type and the
// real property helper, made once the setting is registered.
class FieldSetting : public FakeMeasureSetting {
public:
    FieldSetting() : mHelper(std::make_unique<IPropertyHelper>())
    {
        mAutoAreaGradation = 128;
        mAutoAreaSmooth = 3;
        mAutoWidthGradataion = 100;
    }
    IPropertyHelper* Helper() override { return mHelper.get(); }
    Property& DefaultShapeProperty(IShape::eType type) override { return mDefaults[type]; }

    std::unique_ptr<IPropertyHelper> mHelper;
    std::map<IShape::eType, Property> mDefaults;
};

// The overlay shapes of a view, each with its option record over variables of its own.
struct Overlays {
    Overlays()
        : showFlags(0, 10),
          grid(IShape::eSystemGrid, new IGridOption(gridSelectable, gridStyle, gridPitch, gridUnit)),
          scale(IShape::eSystemScale, new IScaleOption(scaleUnit)),
          calib(IShape::eSystemCalibrationInfo, new ICalibInfoOption(decimals)),
          info(IShape::eSystemImageInfo, new IImageInfoOption(showFlags)),
          calendar(IShape::eSystemCalendar, new ICalendarOption(calendarStyle))
    {
        showFlags.Size(IImageInfoOption::kCount);
        for (int i = 0; i < IImageInfoOption::kCount; ++i)
            showFlags[i] = false;
    }
    void Register(Controller& controller)
    {
        for (Shape* shape : {&grid, &scale, &calib, &info, &calendar})
            controller.mSystem[shape->Type()] = shape;
    }

    bool gridSelectable = false;
    int gridStyle = 0;
    double gridPitch = 50.0;
    IUnit::eType gridUnit = IUnit::um;
    IUnit::eType scaleUnit = IUnit::mm;
    int decimals = 2;
    int calendarStyle = 1;
    tools::container::array<bool> showFlags;
    Shape grid;
    Shape scale;
    Shape calib;
    Shape info;
    Shape calendar;
};

// A comment dot with its own style and size variables.
struct Dot {
    int style = 0;
    int size = 4;
    Shape shape{IShape::eCommentDot, new ICommentDotOption(style, size)};
};

class PropertiesWorld : public ::testing::Test {
protected:
    PropertiesWorld()
    {
        fakes::TestApplication();
        mApplication.mActiveCameraView = &mView;
        mApplication.mMeasureSetting = &mSetting;
        mView.mController = &mController;
        mWindow = std::make_unique<Properties>();
        mWindow->resize(320, 560);
    }
    ~PropertiesWorld() override
    {
        mWindow.reset();
        QCoreApplication::processEvents();
    }

    IPropertyHelper& Helper() { return *mSetting.Helper(); }

    // Selects shapes in the controller, lets the helper take the selection and shows it.
    void Select(std::vector<IShape*> shapes, IShape::eType group = IShape::eNone)
    {
        mController.mSelection = shapes;
        mController.mSelectType = group;
        Helper().ChangeSelect(&mController);
        tools::container::array<IShape*> list(0, 10);
        for (IShape* shape : shapes)
            list.Add(shape);
        mWindow->Update(list);
        mController.mRenderer.Clear();
        mApplication.Clear();
    }

    control::custom::PropertyItem* Item(quintptr id) const { return mWindow->FindItem(id); }
    ValueProp* Value(quintptr id) const { return dynamic_cast<ValueProp*>(Item(id)); }
    QString Text(quintptr id) const
    {
        auto* item = Item(id);
        return item ? item->Value().toString() : QStringLiteral("<none>");
    }
    // The names of the grid's top-level groups, in order.
    std::vector<QString> Groups() const
    {
        std::vector<QString> names;
        for (int i = 0; i < mWindow->Grid().topLevelItemCount(); ++i)
            names.push_back(mWindow->Grid().topLevelItem(i)->text(0));
        return names;
    }
    // Sets an item's value as the user would and lets the window apply it.
    void Change(quintptr id, const QVariant& value)
    {
        auto* item = Item(id);
        ASSERT_NE(nullptr, item) << id;
        item->SetValue(value);
        item->NotifyChanged();
    }

    IUnit mUnits;
    FieldSetting mSetting;
    fakes::FakeApplication mApplication;
    Controller mController;
    fakes::FakeCameraView mView;
    std::unique_ptr<Properties> mWindow;
};

}  // namespace zel::application::test
