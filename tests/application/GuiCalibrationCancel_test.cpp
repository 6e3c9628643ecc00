// Cancel in the calibration dialog puts the catalogue back as the dialog found it, also where
// no store file has been written yet (a fresh installation) and where the catalogue was changed
// since the store was last written.

#include <QPointer>

#include <gtest/gtest.h>

#include "application/window/dialog/calibration/AddLens.h"
#include "tests/application/CalibrationFixture.h"

namespace zel::test {
namespace {

using application::window::dialog::calibration::AddLens;

class GuiCalibrationCancel : public CalibrationWorldBase {
protected:
    std::vector<std::wstring> Lenses()
    {
        std::vector<std::wstring> names;
        const calibration::Catalogue& lenses = mManager->Lenses();
        for (int l = 0; l < lenses.Count(); ++l)
            names.emplace_back(lenses.At(l)->name.Safe());
        return names;
    }

    // Opens the dialog, adds a lens and cancels; the lens names afterwards.
    std::vector<std::wstring> AddAndCancel()
    {
        Base* dialog = OpenDialog();
        mAnswerer.Then([](QWidget* modal) { qobject_cast<AddLens*>(modal)->accept(); });
        const size_t before = Lenses().size();
        dialog->OnAdd(AddLens::eLens);
        EXPECT_EQ(Lenses().size(), before + 1) << "the lens was added in the dialog";
        QPointer<Base> guard(dialog);
        dialog->reject();
        EXPECT_TRUE(SpinFor([&] { return guard.isNull(); }));
        return Lenses();
    }
};

TEST_F(GuiCalibrationCancel, WithoutAStoreFileTheCancelledLensIsGoneAndTheNextOkDoesNotWriteIt)
{
    std::error_code error;
    fs::remove(StoreFile(), error);
    ASSERT_FALSE(fs::exists(StoreFile()));
    const std::vector<std::wstring> before = Lenses();

    EXPECT_EQ(AddAndCancel(), before);

    Base* dialog = OpenDialog();
    QPointer<Base> guard(dialog);
    dialog->accept();
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    calibration::Manager fresh;
    fresh.Initialize();
    EXPECT_EQ(fresh.Lenses().Count(), int(before.size())) << "OK wrote only what the user kept";
}

TEST_F(GuiCalibrationCancel, TheCatalogueAsTheDialogFoundItComesBackNotTheStoreFile)
{
    ASSERT_TRUE(mManager->AddLens(L"Stored", L"Adapter 1", L"Mag. 1"));
    ASSERT_TRUE(mManager->UpdateData());
    // A lens that came after the store was written (as the microscope's file brings one).
    ASSERT_TRUE(mManager->AddLens(L"Later", L"Adapter 1", L"Mag. 1"));
    const std::vector<std::wstring> before = Lenses();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.back(), L"Later");

    EXPECT_EQ(AddAndCancel(), before);
}

// The copy Cancel puts back lies in the program's own temporary folder, which the next start
// empties: a program killed with the dialog open leaves nothing behind for good. The copy goes
// when the dialog closes.
TEST_F(GuiCalibrationCancel, TheCopyForCancelIsKeptInTheProgramsOwnTemporaryFolder)
{
    const fs::path temp(Utf8(Env().TempFolder().Safe()));
    const auto copies = [&temp] {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp))
            if (entry.path().filename() == "catalogue.cal")
                found.push_back(entry.path());
        return found;
    };
    ASSERT_TRUE(mManager->AddLens(L"Stored", L"Adapter 1", L"Mag. 1"));
    Base* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(copies().size(), 1u) << "no copy under " << temp;
    QPointer<Base> guard(dialog);
    dialog->reject();
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(copies().empty());
}

}  // namespace
}  // namespace zel::test
