#include "measure/main/Document.h"

#include <QFileInfo>

#include "measure/main/ImageView.h"

namespace zel::measure::main {

Document::Document(const QString& path) : mPath(path) {}
Document::~Document() = default;

const QString& Document::Path() const { return mPath; }
QString Document::Title() const { return QFileInfo(mPath).fileName(); }

QWidget* Document::View() const { return mView; }
void Document::SetView(QWidget* view) { mView = view; }

ICameraView* Document::CameraView() const
{
    auto* view = qobject_cast<ImageView*>(mView);
    return view ? view->CameraView() : nullptr;
}

bool Document::IsModified() const { return mModified; }
void Document::SetModified(bool modified) { mModified = modified; }

}  // namespace zel::measure::main
