#include "control/custom/BrowseSupport.h"

#include <exception>

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"
#include "interface/info/IBaseInfo.h"

namespace zel::control::custom {

namespace {

QString Suffix(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

bool IsPictureName(const QString& name)
{
    static const QStringList kinds = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff"};
    return kinds.contains(Suffix(name));
}

bool IsFilmName(const QString& name)
{
    static const QStringList kinds = {"wmv", "avi", "mpg", "mpeg"};
    return kinds.contains(Suffix(name));
}

bool Is3dName(const QString& name)
{
    return Suffix(name) == u"tdr";
}

bool IsPictureFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() && IsPictureName(info.fileName());
}

QImage MakeThumbnail(const QString& path, QSize size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull() || size.isEmpty())
        return QImage();
    const double scale = std::min(double(size.width()) / picture.width(), double(size.height()) / picture.height());
    const int w = std::max(1, int(picture.width() * scale));
    const int h = std::max(1, int(picture.height() * scale));
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect((size.width() - w) / 2, (size.height() - h) / 2, w, h), picture);
    return thumbnail;
}

QString PlainFileName(const QString& name)
{
    QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    last.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    const std::wstring wide = last.toStdWString();
    return IBaseInfo::IsPlainName(wide.c_str()) ? last : QString();
}

QString ThumbnailFile(const QString& name)
{
    const QString plain = PlainFileName(name);
    if (plain.isEmpty())
        return QString();
    QString temp;
    if (const IEnvironment* environment = IEnvironment::Instance())
        temp = ToQString(environment->TempFolder());
    if (!temp.endsWith(u'/'))
        temp += u'/';
    return temp + "thumbnail/" + plain + ".jpg";
}

ViewSize WheelStep(ViewSize now, int delta)
{
    constexpr int kStep = 80;
    constexpr int kMax = 800;
    if (now.report)
        return delta > 0 ? ViewSize{false, kStep, 60} : now;
    const int width = now.width + (delta > 0 ? kStep : -kStep);
    if (width < kStep)
        return ViewSize{true, kStep, 60};
    if (width > kMax)
        return ViewSize{false, kMax, 600};
    return ViewSize{false, width, int(width * 0.75)};
}

bool Guarded(const wchar_t* operation, const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        if (const IEnvironment* environment = IEnvironment::Instance())
            environment->Log(tools::string(std::wstring(operation) + L": " + QString::fromUtf8(error.what()).toStdWString()));
    } catch (...) {
        if (const IEnvironment* environment = IEnvironment::Instance())
            environment->Log(tools::string(std::wstring(operation) + L": unknown error"));
    }
    return false;
}

}  // namespace zel::control::custom
