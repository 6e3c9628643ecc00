#pragma once

// The world of the list window tests (and of their benchmark): documents that are only
// addresses, each shown by a camera view with a picture file of its own and a controller that
// hands out the result rows and statistics the test gives it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "interface/IImageFile.h"
#include "interface/IOutputItem.h"
#include "interface/IUnit.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/NullShapeController.h"

namespace zel::test {

using tools::container::array;

// One row: its column texts and its measurement.
class FakeItem : public IOutputItem {
public:
    FakeItem(std::vector<std::wstring> texts, IShape* shape, bool empty = false)
        : mTexts(std::move(texts)), mShape(shape), mEmpty(empty)
    {
    }
    void ToString(array<const wchar_t*>& columns) override
    {
        for (const std::wstring& text : mTexts)
            columns.Add(text.c_str());
    }
    IShape* Shape() override { return mShape; }
    bool IsEmpty() const override { return mEmpty; }

    std::vector<std::wstring> mTexts;
    IShape* mShape;
    bool mEmpty;
};

// The controller of one document's view: its rows, statistics and selection.
class ListController : public fakes::NullShapeController {
public:
    array<IOutputItem*> MeasureList() override
    {
        array<IOutputItem*> rows;
        for (auto& item : mItems)
            rows.Add(item.get());
        return rows;
    }
    array<IOutputItem*> StatisticsList() override
    {
        array<IOutputItem*> rows;
        for (auto& item : mStatistics)
            rows.Add(item.get());
        return rows;
    }
    void SelectShape(array<IShape*>& shapes) override
    {
        for (IShape* shape : mSelection)
            shapes.Add(shape);
    }
    void SelectMeasureShape(const array<IShape*>& shapes) override
    {
        std::vector<IShape*> chosen;
        for (int i = 0; i < shapes.Size(); ++i)
            chosen.push_back(shapes[i]);
        mChosen.push_back(chosen);
    }

    std::vector<std::unique_ptr<FakeItem>> mItems;
    std::vector<std::unique_ptr<FakeItem>> mStatistics;
    std::vector<IShape*> mSelection;
    std::vector<std::vector<IShape*>> mChosen;  // of every SelectMeasureShape
};

// An application that finds each document's camera view.
class DocumentApplication : public fakes::FakeApplication {
public:
    ICameraView* CameraView(measure::main::Document* document) override
    {
        auto it = mViews.find(document);
        return it == mViews.end() ? nullptr : it->second;
    }
    std::map<measure::main::Document*, ICameraView*> mViews;
};

// One open document: an address, a view on a picture file of the given name, its controller.
struct OpenDocument {
    OpenDocument(const std::string& folder, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(path));
        file.LoadInfo(std::wstring(path.begin(), path.end()).c_str());
        view.mImageFile = &file;
        view.mController = &controller;
    }
    measure::main::Document* Document() { return reinterpret_cast<measure::main::Document*>(&address); }
    // Statistics rows as a controller gives them: seven, each with the texts of the seven
    // values, empty where the list says.
    void Statistics(const std::vector<bool>& filled)
    {
        controller.mStatistics.clear();
        for (size_t i = 0; i < 7; ++i) {
            std::vector<std::wstring> texts;
            for (int row = 0; row < 8; ++row)
                texts.push_back(std::to_wstring(i) + L"." + std::to_wstring(row));
            controller.mStatistics.push_back(std::make_unique<FakeItem>(texts, nullptr, !filled[i]));
        }
    }

    int address = 0;
    IImageFile file;
    ListController controller;
    fakes::FakeCameraView view;
};

// A measurement, known to the lists only by its address.
inline IShape* ShapeAt(std::vector<int>& cells, size_t i)
{
    return reinterpret_cast<IShape*>(&cells[i]);
}

}  // namespace zel::test
