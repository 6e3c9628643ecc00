/*
 * Asks for a file name together with an image format and, if wanted, a size. DoModal first runs
 * _Prepare, which fills the filters, adds the size box and preselects the stored choices, then
 * runs the dialog. Accepting goes through done to OnFileNameOK, which keeps the choices in mFormat
 * and mSize and stores them in the settings; cancelling leaves the settings as they were.
 */
#include "control/window/ImageSave.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"

namespace zel::control::window {

namespace {

struct type {
    const wchar_t* key;
    const char* pattern;
};

// The place in this table, counted from 1, is both the stored setting and the eFormat value, so
// reordering entries would change what stored settings mean. Four entries share *.jpg, so the
// format is told by the filter's text and not by the extension.
constexpr type Types[] = {
    {L"非圧縮付加情報無し(BMP)", "*.bmp"}, {L"非圧縮(TIFF)", "*.tif"}, {L"高精細圧縮(JPEG)", "*.jpg"},
    {L"標準圧縮(JPEG)", "*.jpg"},          {L"高圧縮(JPEG)", "*.jpg"}, {L"最高圧縮(JPEG)", "*.jpg"},
};

struct size {
    const wchar_t* label;
    float width;
    float height;
};

constexpr size Sizes[] = {
    {L"1920×1200", 1920, 1200}, {L"1600×1000", 1600, 1000}, {L"1440×900", 1440, 900},
    {L"1280×800", 1280, 800},   {L"960×600", 960, 600},     {L"800×500", 800, 500},
};

constexpr int FirstItem = 100;

}  // namespace

ImageSave::ImageSave(const wchar_t* defaultName, bool withSize) : QFileDialog(nullptr), mWithSize(withSize)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Our own dialog, so that the size choice can stand in it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    if (defaultName && *defaultName)
        selectFile(ToQString(defaultName));
}

ImageSave::~ImageSave() = default;

const wchar_t* ImageSave::TypeKey(int position)
{
    return position >= 1 && position <= 6 ? Types[position - 1].key : nullptr;
}

tools::direct2d::sizef ImageSave::SizeOfItem(int item)
{
    // Items are numbered from 100: 103 is position 3, 1440 by 900, while 100, the first entry of
    // the box, yields a default sizef.
    int position = item - FirstItem;
    if (position < 1 || position > 6)
        return {};
    return {Sizes[position - 1].width, Sizes[position - 1].height};
}

tools::string ImageSave::PathName() const
{
    QStringList files = selectedFiles();
    return files.isEmpty() ? tools::string() : FromQString(files.front());
}

void ImageSave::_Prepare()
{
    IEnvironment* environment = IEnvironment::Instance();
    mFilters.clear();
    for (const type& t : Types)
        mFilters << QStringLiteral("%1 (%2)").arg(Lookup(t.key), QString::fromLatin1(t.pattern));
    setNameFilters(mFilters);
    int stored = environment ? environment->GetLocalXmlInt(L"LOCAL/CAPTURE/TYPE") : 0;
    if (stored >= 1 && stored <= 6)
        selectNameFilter(mFilters[stored - 1]);
    mFormat = static_cast<eFormat>(stored);

    // The filters are rebuilt on each run, but the box is made once, so a second DoModal does not
    // add another row.
    if (!mWithSize || mSizes)
        return;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    mSizes = new QComboBox(this);
    mSizes->setObjectName("1045");
    mSizes->addItem(Lookup(L"標準"), FirstItem);
    for (int i = 0; i < 6; ++i)
        mSizes->addItem(ToQString(Sizes[i].label), FirstItem + 1 + i);
    int item = FirstItem + (environment ? environment->GetLocalXmlInt(L"LOCAL/CAPTURE/SIZE") : 0);
    // A stored 2 looks for item 102; a number with no entry falls back to the first.
    int index = mSizes->findData(item);
    mSizes->setCurrentIndex(index >= 0 ? index : 0);
    auto* label = new QLabel(Lookup(L"サイズ") + QStringLiteral("(&I)"), this);
    label->setObjectName("1000");
    label->setBuddy(mSizes);
    if (grid) {
        int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(mSizes, row, 1);
    }
}

int ImageSave::DoModal()
{
    _Prepare();
    return exec() == QDialog::Accepted ? 1 : 2;
}

bool ImageSave::OnFileNameOK()
{
    IEnvironment* environment = IEnvironment::Instance();
    // indexOf gives -1 for an unknown filter, so position is 0 and neither the format nor its
    // setting changes.
    int position = static_cast<int>(mFilters.indexOf(selectedNameFilter())) + 1;
    if (position >= 1) {
        mFormat = static_cast<eFormat>(position);
        if (environment)
            environment->SetLocalXmlInt(L"LOCAL/CAPTURE/TYPE", position);
    }
    if (mWithSize && mSizes) {
        int item = mSizes->currentData().toInt();
        if (environment)
            environment->SetLocalXmlInt(L"LOCAL/CAPTURE/SIZE", item - FirstItem);
        mSize = SizeOfItem(item);
    }
    return false;
}

void ImageSave::done(int result)
{
    // A true result from OnFileNameOK keeps the dialog open.
    if (result == QDialog::Accepted && OnFileNameOK())
        return;
    QFileDialog::done(result);
}

}  // namespace zel::control::window
