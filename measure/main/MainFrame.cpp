#include "measure/main/MainFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace zel::measure::main {

// A bare frame: the documents area only. The ribbon, bars and panes come with the frame's
// own creation.
struct MainFrame::Private {
    QMdiArea* mdi = nullptr;
    std::vector<Document*> documents;
    bool locked = false;
};

MainFrame::MainFrame() : d(new Private) {}

MainFrame::~MainFrame() { delete d; }

bool MainFrame::LoadFrame()
{
    d->mdi = new QMdiArea(this);
    d->mdi->setViewMode(QMdiArea::TabbedView);
    setCentralWidget(d->mdi);
    return true;
}

QMdiArea* MainFrame::MdiArea() const { return d->mdi; }

QWidget* MainFrame::ActiveView() const
{
    QMdiSubWindow* child = d->mdi ? d->mdi->activeSubWindow() : nullptr;
    return child ? child->widget() : nullptr;
}

IOutputList* MainFrame::MeasureList() const { return nullptr; }
IOutputList* MainFrame::StatisticsList() const { return nullptr; }
IProperties* MainFrame::Properties() const { return nullptr; }
IZoomNavi* MainFrame::ZoomNavi() const { return nullptr; }
IFolderTree* MainFrame::FolderTree() const { return nullptr; }
IFileList* MainFrame::FileList() const { return nullptr; }

const std::vector<Document*>& MainFrame::Documents() const { return d->documents; }

void MainFrame::AddDocument(Document* document) { d->documents.push_back(document); }

void MainFrame::RemoveDocument(Document* document)
{
    auto& all = d->documents;
    all.erase(std::remove(all.begin(), all.end(), document), all.end());
}

void MainFrame::ActivateView(QWidget*) {}
void MainFrame::Lock(QWidget* view) { d->locked = view != nullptr; }
void MainFrame::LockFrame(bool) {}
bool MainFrame::IsLocked() const { return d->locked; }
void MainFrame::ShowProperties(bool) {}
void MainFrame::UpdateRibbon() {}
void MainFrame::UpdateManualCountGroup() {}
void MainFrame::SelectShapePanel(int) {}
QDialog* MainFrame::ChangeMode(IShape::eType) { return nullptr; }
QDialog* MainFrame::CurrentDialog() const { return nullptr; }
void MainFrame::SetStatusText(double, const int[2], const int[2], unsigned) {}
void MainFrame::ChangeFontSize(int) {}

}  // namespace zel::measure::main
