#pragma once

// The save-as dialog for pictures with their overlay: six picture types and, when asked for,
// an output size. The last type and size are kept in local.xml under "LOCAL/CAPTURE/TYPE"
// (1..6) and "LOCAL/CAPTURE/SIZE" (0 the picture's own size, 1..6 the fixed sizes).
// GUI thread only.

#include <QFileDialog>

#include "tools/direct2d/types.h"
#include "tools/string.h"

class QComboBox;

namespace zel::control::window {

class ImageSave : public QFileDialog {
    Q_OBJECT

public:
    // The position in the type list, from 1.
    enum eFormat : int {
        BMP = 1,
        TIFF = 2,
        JPEG_FINEST = 3,
        JPEG_STANDARD = 4,
        JPEG_HIGH = 5,
        JPEG_HIGHEST = 6,
    };

    ImageSave(const wchar_t* defaultName, bool withSize);
    ~ImageSave() override;

    // 1 when the user saved, else 2.
    virtual int DoModal();
    // The user pressed Save: stores the choice. False accepts the name.
    virtual bool OnFileNameOK();

    eFormat Format() const { return mFormat; }
    // 0 x 0: the picture's own size.
    tools::direct2d::sizef ImageSize() const { return mSize; }
    tools::string PathName() const;

    // The output size of a size item (100 + position); anything but 101..106 gives 0 x 0.
    static tools::direct2d::sizef SizeOfItem(int item);
    // The type labels' keys in list order.
    static const wchar_t* TypeKey(int position);

    QComboBox* SizeCombo() const { return mSizes; }

protected:
    // Sets the types, the stored type and, with the size, the size choice: what DoModal does
    // before the dialog runs.
    void _Prepare();
    void done(int result) override;

private:
    QStringList mFilters;
    bool mWithSize;
    eFormat mFormat = JPEG_FINEST;
    tools::direct2d::sizef mSize;
    QComboBox* mSizes = nullptr;
};

}  // namespace zel::control::window
