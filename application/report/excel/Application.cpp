/*
 * Hands a written file to the desktop, or to a replacement opener when one is set.
 */
#include "application/report/excel/Application.h"

#include <QDesktopServices>

namespace zel::application::report::excel {

namespace {

// Holds the one opener shared by Open and SetOpener, created empty on first use.
Application::Opener& Current()
{
    static Application::Opener opener;
    return opener;
}

}  // namespace

bool Application::Open(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return Current() ? Current()(url) : QDesktopServices::openUrl(url);
}

Application::Opener Application::SetOpener(Opener opener)
{
    Opener previous = std::move(Current());
    Current() = std::move(opener);
    return previous;
}

}  // namespace zel::application::report::excel
