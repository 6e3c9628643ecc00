/*
 * Asks for a lens, an adapter and a magnification name and hands them to the manager. The mode
 * picks the title, the edits open to change and the manager call. Texts fills in proposals, and
 * accept() passes all three names in each known mode, so the disabled ones tell the manager where
 * the new entry belongs. The base accept() runs only when the manager reports success.
 */
#include "application/window/dialog/calibration/AddLens.h"

#include <string>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "application/window/dialog/OkCancelButtons.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/ICalibrationManager.h"

namespace zel::application::window::dialog::calibration {

using control::Lookup;

AddLens::AddLens(ICalibrationManager* manager, int mode, QWidget* parent)
    : Dialog(328, parent), mManager(manager), mMode(mode)
{
    static const wchar_t* const kTitles[] = {L"レンズの追加", L"アダプタの追加", L"倍率の追加"};
    // A mode outside 0..2 takes the lens title instead of reading past the array.
    setWindowTitle(Lookup(kTitles[mode >= eLens && mode <= eMagnification ? mode : eLens]));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    static const wchar_t* const kNames[] = {L"レンズ", L"アダプタ", L"倍率"};
    // Mode 1 leaves edit 0 disabled and opens edits 1 and 2; mode 0 opens all three.
    for (int i = 0; i < 3; ++i) {
        mEdits[i] = new QLineEdit(this);
        mEdits[i]->setObjectName(QString::number(1029 + i));
        mEdits[i]->setMinimumWidth(220);
        // The entries above the one added are the present ones and stay as they are.
        mEdits[i]->setEnabled(i >= mode);
        form->addRow(Lookup(kNames[i]), mEdits[i]);
    }
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, nullptr));
}

AddLens::~AddLens() = default;

void AddLens::Texts(const QString& lens, const QString& adapter, const QString& magnification)
{
    mEdits[0]->setText(lens);
    mEdits[1]->setText(adapter);
    mEdits[2]->setText(magnification);
}

void AddLens::accept()
{
    const std::wstring lens = mEdits[0]->text().toStdWString();
    const std::wstring adapter = mEdits[1]->text().toStdWString();
    const std::wstring magnification = mEdits[2]->text().toStdWString();
    // Stays false without a manager or with an unknown mode, so the dialog then stays open as
    // after a refusal.
    bool added = false;
    if (mManager) {
        switch (mMode) {
        case eLens: added = mManager->AddLens(lens.c_str(), adapter.c_str(), magnification.c_str()); break;
        case eAdapter: added = mManager->AddAdapter(lens.c_str(), adapter.c_str(), magnification.c_str()); break;
        case eMagnification:
            added = mManager->AddMagnification(lens.c_str(), adapter.c_str(), magnification.c_str());
            break;
        default: break;
        }
    }
    if (added) {
        Dialog::accept();
        return;
    }
    // The temporary wide string lives until the end of the full expression, so its pointer holds
    // while the message is shown.
    control::window::MessageBoxW(Lookup(L"名称が重複しています。").toStdWString().c_str(),
                                 control::window::MB_OK | control::window::MB_ICONWARNING);
}

}  // namespace zel::application::window::dialog::calibration
