// The calibration dialog on the real calibration manager: the password asked once per run,
// one dialog at a time, the enabling rules, adding, deleting and renaming, lens files and the
// microscope's calibration file, OK and Cancel.

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>

#include <functional>

#include "application/window/dialog/calibration/AddLens.h"
#include "application/window/dialog/calibration/PasswordEdit.h"
#include "control/custom/CommandIds.h"
#include "tests/application/CalibrationFixture.h"

namespace zel::test {
namespace {

using application::window::dialog::calibration::AddLens;
using application::window::dialog::calibration::PasswordEdit;
using application::window::dialog::calibration::PasswordInput;

// One data row of a lens table of version 100 (19 cells; cell 0 empty).
std::string TableRow(const std::string& lens, const std::string& adapter, const std::string& mag)
{
    // Cells not set below stay empty but still get their comma, so the line has its 18 separators:
    // ",Fixed,A1,x10,1600,800,,1,,100" and nine more commas.
    std::vector<std::string> row(19);
    row[1] = lens;
    row[2] = adapter;
    row[3] = mag;
    row[4] = "1600";
    row[5] = "800";
    row[7] = "1";
    row[9] = "100";
    std::string line;
    for (size_t i = 0; i < row.size(); ++i)
        line += (i ? "," : "") + row[i];
    return line + "\r\n";
}

// Gives the dialog tests one common catalogue. Their expected names and positions depend on it: a
// new lens is proposed as "Lens 3" because two exist here, and the deletion cases count on three
// magnifications at the start.
class GuiCalibrationDialog : public CalibrationWorldBase {
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines below already use mManager. A failed
        // assertion in SetUp keeps the test body from running.
        CalibrationWorldBase::SetUp();
        // A small catalogue of the user's own: two lenses, the first with two adapters, its
        // first adapter with three magnifications.
        ASSERT_TRUE(mManager->AddLens(L"Lens 1", L"Adapter 1", L"Mag. 1"));
        ASSERT_TRUE(mManager->AddMagnification(L"Lens 1", L"Adapter 1", L"Mag. 2"));
        ASSERT_TRUE(mManager->AddMagnification(L"Lens 1", L"Adapter 1", L"Mag. 3"));
        ASSERT_TRUE(mManager->AddAdapter(L"Lens 1", L"Adapter 2", L"Mag. 1"));
        ASSERT_TRUE(mManager->AddLens(L"Lens 2", L"Adapter 1", L"Mag. 1"));
        // Stores the catalogue, so that a test which cancels its changes gets exactly these
        // entries back.
        ASSERT_TRUE(mManager->UpdateData());
    }

    // Imports a lens table of lenses the user did not make, as the lens-file button does.
    void ImportTable(Base* dialog)
    {
        // The three rows make one lens, "Fixed", with two adapters: A1 holds x10 and x20, A2 holds
        // x10. The assertion at the end leaves only this helper, so a failed import is noted but
        // the calling test goes on.
        const fs::path table = mRoot / "table.csv";
        Write(table, "100,header\r\n" + TableRow("Fixed", "A1", "x10") + TableRow("Fixed", "A1", "x20") +
                         TableRow("Fixed", "A2", "x10"));
        ASSERT_TRUE(dialog->ReadLensFile(QString::fromStdString(table.string())));
    }
};

TEST_F(GuiCalibrationDialog, OpensWithTheFirstLensAndItsEntriesAndDisablesTheMainWindow)
{
    // The three lists hang together: the adapters belong to the selected lens and the
    // magnifications to the selected adapter, so "Lens 1" and its first adapter decide what is
    // expected here.
    Base* dialog = OpenDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(QStringList({"Lens 1", "Lens 2"}), Column(dialog->List(Base::kLensList)));
    EXPECT_EQ(QStringList({"Adapter 1", "Adapter 2"}), Column(dialog->List(Base::kAdapterList)));
    EXPECT_EQ(QStringList({"Mag. 1", "Mag. 2", "Mag. 3"}), Column(dialog->List(Base::kMagnificationList)));
    EXPECT_EQ(0, Selected(dialog->List(Base::kLensList)));
    // The main window is locked while the dialog is open, but the dialog itself has to stay
    // usable.
    EXPECT_FALSE(mMain.isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    // A user lens shows "-" in the update column; the value 1600 μm over 1600 px.
    EXPECT_EQ("1.000", Column(dialog->List(Base::kMagnificationList), 2).front());
    EXPECT_EQ("-", Column(dialog->List(Base::kMagnificationList), 4).front());
    // These buttons exist and can be asked for, but must not be visible; a failure prints the id
    // concerned.
    for (unsigned hidden : {unsigned(Base::kReset), unsigned(Base::kWriteLensFile), unsigned(Base::kUnused)})
        EXPECT_FALSE(dialog->Button(hidden)->isVisible()) << hidden;
}

TEST_F(GuiCalibrationDialog, ThePasswordIsAskedOncePerRunEvenWhenThatOpeningIsCancelled)
{
    Base* first = OpenDialog();
    ASSERT_TRUE(first);
    // The one modal dialog counted so far is the password question.
    EXPECT_EQ(1, mAnswerer.mModals);
    // QPointer turns null when its object is deleted. The dialog is deleted some time after
    // reject(), so the test spins the event loop until that has happened.
    QPointer<Base> guard(first);
    first->reject();
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(mMain.isEnabled());

    QPointer<Base> second = OpenDialog(false);
    ASSERT_TRUE(second && second->isVisible());
    // The count of modal dialogs is still 1: the confirmation outlives the cancelled dialog.
    EXPECT_EQ(1, mAnswerer.mModals) << "no second password dialog";
}

TEST_F(GuiCalibrationDialog, AWrongOrCancelledPasswordShowsNothingAndLeavesTheMainWindowEnabled)
{
    // A wrong password is refused with the manager's message and the dialog stays; then cancel.
    mAnswerer.Then([](QWidget* modal) {
        // This handler is given before the dialog is opened, because it has to run while the
        // password question is on the screen.
        auto* dialog = qobject_cast<PasswordInput*>(modal);
        ASSERT_NE(nullptr, dialog);
        dialog->Password()->setText("wrong");
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        // The refused text is cleared, so the next attempt starts with an empty field.
        EXPECT_TRUE(dialog->Password()->text().isEmpty());
        // The cancel comes from a timer, after this handler has returned. The dialog is the
        // timer's context, so the call is dropped if the dialog goes first.
        QTimer::singleShot(100, dialog, [dialog] { dialog->reject(); });
    });
    QPointer<Base> dialog = OpenDialog(false);
    // Cancelling the question also ends the calibration dialog that asked it.
    ASSERT_TRUE(SpinFor([&] { return dialog.isNull(); }));
    EXPECT_FALSE(Base::PasswordConfirmed());
    EXPECT_TRUE(mMain.isEnabled());
    // Exactly one message: the wrong password is reported, the cancel is not.
    ASSERT_EQ(1u, mAnswerer.mMessages.size());
    EXPECT_EQ(control::Lookup(L"パスワードが違います"), mAnswerer.mMessages[0]);
}

// After a wrong password OK waits until the manager takes the next one, with the dialog live
// meanwhile (no sleep); the wait follows the manager's clock. Both password dialogs hold so.
TEST_F(GuiCalibrationDialog, AfterAWrongPasswordOkWaitsWhileTheDialogStaysLive)
{
    PasswordInput input(mManager.get(), nullptr);
    PasswordEdit change(mManager.get(), nullptr);
    // Both dialogs go through the same steps; give hides that one has a single field and the other
    // three. The order counts: the second case really changes the password, after which kPassword
    // would no longer open the first dialog.
    struct Case {
        const char* name;
        QDialog* dialog;
        QPushButton* ok;
        std::function<void(const QString&)> give;
    } cases[] = {
        {"input", &input, input.Ok(), [&](const QString& text) { input.Password()->setText(text); }},
        {"change", &change, change.Ok(),
         [&](const QString& text) {
             // The new password and its repetition agree in both attempts, so the current password
             // alone decides between refusal and success.
             change.Current()->setText(text);
             change.Password()->setText("n3w-Secret");
             change.Repeat()->setText("n3w-Secret");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog->show();
        ASSERT_NE(c.ok, nullptr);
        c.give("wrong");
        c.dialog->accept();
        EXPECT_TRUE(c.dialog->isVisible());
        // Checked before events are pumped: OK has to be off by the time accept() returns.
        EXPECT_FALSE(c.ok->isEnabled()) << "taken at once after a wrong one";
        QElapsedTimer live;
        live.start();
        // Pumping events for 300 ms must not take a second or more; a handler that slept out the
        // wait would push the elapsed time over that limit.
        Pump(300);
        EXPECT_LT(live.elapsed(), 1000) << "the dialog slept";
        EXPECT_FALSE(c.ok->isEnabled()) << "the manager's wait is not over";
        // Moves the manager's clock on by what is left of the wait, so the test need not sit
        // through it. OK comes back only when the dialog notices, hence the spin on the next line.
        mManager->Advance(std::chrono::milliseconds(mManager->PasswordWait()));
        EXPECT_TRUE(SpinFor([&] { return c.ok->isEnabled(); }, 1000));
        c.give(QString::fromWCharArray(kPassword));
        c.dialog->accept();
        EXPECT_EQ(QDialog::Accepted, c.dialog->result());
        EXPECT_FALSE(c.dialog->isVisible());
    }
    // One message for the wrong attempt in each dialog; the accepted passwords add none.
    EXPECT_EQ(2u, mAnswerer.mMessages.size());
}

// Follows the password through both dialogs, then looks for it in the fields, the stored value,
// the log and local.xml.
TEST_F(GuiCalibrationDialog, ThePasswordIsNeitherKeptInItsFieldNorLoggedNorStored)
{
    PasswordInput input(mManager.get(), nullptr);
    input.show();
    input.Password()->setText(QString::fromWCharArray(kPassword));
    input.accept();
    EXPECT_EQ(QDialog::Accepted, input.result());
    EXPECT_TRUE(input.Password()->text().isEmpty());
    // An empty field is not enough: with undo still available, the text could be brought back.
    EXPECT_FALSE(input.Password()->isUndoAvailable());

    PasswordEdit change(mManager.get(), nullptr);
    change.show();
    change.Current()->setText(QString::fromWCharArray(kPassword));
    change.Password()->setText("n3w-Secret");
    change.Repeat()->setText("n3w-Secret");
    change.accept();
    EXPECT_EQ(QDialog::Accepted, change.result());
    // A successful change has to empty all three fields, and they must still hide what is typed.
    for (QLineEdit* edit : {change.Current(), change.Password(), change.Repeat()}) {
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(QLineEdit::Password, edit->echoMode());
    }
    tools::string message;
    // Proves that the change took effect; without it, not finding the new password below would
    // mean nothing.
    EXPECT_TRUE(mManager->Password(L"n3w-Secret", message));
    // The store and the log are read after the restart, so what is written at the end of a run is
    // covered too.
    Restart();
    const std::string stored = Text(L"LOCAL/CALIBRATION/PASSWORD");
    EXPECT_EQ(std::string::npos, stored.find("n3w-Secret"));
    EXPECT_EQ(std::string::npos, LogText().find("n3w-Secret"));
    EXPECT_EQ(std::string::npos, Read(DocumentFolder() / "local.xml").find("n3w-Secret"));
}

// A refusal leaves the dialog open for another attempt, and leaving it by cancel clears the fields
// as well.
TEST_F(GuiCalibrationDialog, ARefusedPasswordChangeKeepsTheDialogWithTheManagersMessage)
{
    PasswordEdit change(mManager.get(), nullptr);
    change.show();
    // The current password is wrong here, and that is the refusal the message has to name,
    // whatever the new password is like.
    change.Current()->setText("not it");
    change.Password()->setText("abc");
    change.Repeat()->setText("abc");
    change.accept();
    EXPECT_TRUE(change.isVisible());
    ASSERT_EQ(1u, mAnswerer.mMessages.size());
    EXPECT_EQ(control::Lookup(L"パスワードが違います"), mAnswerer.mMessages[0]);
    // Clearing must not depend on success: cancel empties the fields too.
    change.reject();
    for (QLineEdit* edit : {change.Current(), change.Password(), change.Repeat()})
        EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(GuiCalibrationDialog, OnlyOneCalibrationDialogIsOpenAtATime)
{
    QPointer<Base> first = OpenDialog();
    ASSERT_TRUE(first);
    // Built directly with the same parent and manager while the first is open. Showing it must
    // make it go away by itself, without taking the place of the first.
    QPointer<Base> second = new Base(&mMain, mManager.get(), &mConnector);
    second->show();
    ASSERT_TRUE(SpinFor([&] { return second.isNull(); }));
    EXPECT_TRUE(first && first->isVisible());
    // Open() must still return the first dialog; the end of the second may not reset it.
    EXPECT_EQ(first.data(), Base::Open());
}

TEST_F(GuiCalibrationDialog, ButtonsFollowTheLensKindAndTheListLengths)
{
    Base* dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    // The loops with this helper run from kRenameLens to kDeleteMagnification and count on those
    // ids following one another.
    const auto enabled = [dialog](unsigned id) { return dialog->Button(id)->isEnabled(); };
    // Lens 1, Adapter 1 with three magnifications: every button of a user lens.
    for (unsigned id = Base::kRenameLens; id <= Base::kDeleteMagnification; ++id)
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(Base::kReadMicroscope)) << "not connected";

    // Adapter 2 has one magnification, Lens 2 one adapter: their delete buttons go off.
    Pick(dialog->List(Base::kAdapterList), 1);
    // A last entry cannot be deleted: an adapter keeps at least one magnification, a lens at least
    // one adapter.
    EXPECT_FALSE(enabled(Base::kDeleteMagnification));
    Pick(dialog->List(Base::kLensList), 1);
    EXPECT_FALSE(enabled(Base::kDeleteAdapter));
    EXPECT_FALSE(enabled(Base::kDeleteMagnification));
    // Two user lenses exist at this point, so this one may still go.
    EXPECT_TRUE(enabled(Base::kDeleteLens));
    EXPECT_NE(QAbstractItemView::NoEditTriggers, dialog->List(Base::kLensList)->editTriggers());

    // With one user lens only, its delete button is off.
    mAnswerer.Then([](QWidget* modal) { ModalAnswerer::Press(qobject_cast<QMessageBox*>(modal), QMessageBox::Yes); });
    // Deletes "Lens 2", which was picked above; the answer Yes had to be queued first because the
    // question blocks inside this call.
    dialog->OnDeleteLens();
    EXPECT_EQ(QStringList({"Lens 1"}), Column(dialog->List(Base::kLensList)));
    EXPECT_FALSE(enabled(Base::kDeleteLens));
    EXPECT_TRUE(enabled(Base::kRenameLens));
    // The selection has moved to "Lens 1", which has two adapters, so deleting an adapter is
    // possible again.
    EXPECT_TRUE(enabled(Base::kDeleteAdapter));

    // Reading from the microscope needs the connection.
    mConnector.mConnected = true;
    // The new pick makes the dialog work out its buttons again, now with the connection set.
    Pick(dialog->List(Base::kAdapterList), 1);
    EXPECT_TRUE(enabled(Base::kReadMicroscope));

    // Lenses read from a lens table can be chosen and shown or hidden, but not edited.
    ImportTable(dialog);
    // The import replaces the catalogue; the user's "Lens 1" is no longer listed.
    EXPECT_EQ(QStringList({"Fixed"}), Column(dialog->List(Base::kLensList)));
    for (unsigned id = Base::kRenameLens; id <= Base::kDeleteMagnification; ++id)
        EXPECT_FALSE(enabled(id)) << id;
    for (unsigned id : {unsigned(Base::kAddLens), unsigned(Base::kManualCalibration), unsigned(Base::kReadLensFile),
                        unsigned(Base::kChangePassword)})
        EXPECT_TRUE(enabled(id)) << id;
    // Besides the rename button, typing a name in the list itself has to be barred.
    EXPECT_EQ(QAbstractItemView::NoEditTriggers, dialog->List(Base::kLensList)->editTriggers());
    auto* adapters = qobject_cast<QStandardItemModel*>(dialog->List(Base::kAdapterList)->model());
    ASSERT_EQ(2, adapters->rowCount());
    // Row 1 is A2. Unchecking it reaches the manager at once, without OK, and must leave A1
    // displayed.
    adapters->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(mManager->Lenses().Find(L"Fixed", L"A2")->display);
    EXPECT_TRUE(mManager->Lenses().Find(L"Fixed", L"A1")->display);
}

TEST_F(GuiCalibrationDialog, AfterADeleteThePreviousItemIsSelected)
{
    // The entry before the deleted one gets the selection, but never a position below 0: deleting
    // 2 selects 1, deleting 1 selects 0, and deleting 0 stays at 0, where the former second entry
    // now stands.
    struct Case {
        const char* name;
        int pick;           // the magnification deleted
        int selected;       // the one selected afterwards
        QStringList rest;
    } cases[] = {
        {"second of three", 1, 0, {"Mag. 1", "Mag. 3"}},
        {"third of three", 2, 1, {"Mag. 1", "Mag. 2"}},
        {"first of three", 0, 0, {"Mag. 2", "Mag. 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back all three magnifications, so a case does not depend on what the one before
        // it deleted.
        ASSERT_TRUE(mManager->CancelData());
        Base* dialog = OpenDialog();
        ASSERT_TRUE(dialog);
        QTableView* mags = dialog->List(Base::kMagnificationList);
        Pick(mags, c.pick);
        // A magnification is deleted without a question, so no answer is queued here; deleting a
        // lens, further down, asks.
        dialog->OnDeleteMagnification();
        EXPECT_EQ(c.rest, Column(mags));
        EXPECT_EQ(c.selected, Selected(mags));
        // The row marked in the view and the index the dialog works with have to agree, or the
        // next action would hit another entry.
        EXPECT_EQ(c.selected, dialog->CurrentMagnification());
        QPointer<Base> guard(dialog);
        dialog->reject();
        // The old dialog must be gone before the next round opens one, because only one may exist
        // at a time.
        ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    }

    // A lens asks first; No keeps it, Yes deletes it and selects the one before.
    Base* dialog = OpenDialog();
    Pick(dialog->List(Base::kLensList), 1);
    mAnswerer.Then([](QWidget* modal) { ModalAnswerer::Press(qobject_cast<QMessageBox*>(modal), QMessageBox::No); });
    dialog->OnDeleteLens();
    EXPECT_EQ(2, Column(dialog->List(Base::kLensList)).size());
    mAnswerer.Then([](QWidget* modal) { ModalAnswerer::Press(qobject_cast<QMessageBox*>(modal), QMessageBox::Yes); });
    dialog->OnDeleteLens();
    EXPECT_EQ(QStringList({"Lens 1"}), Column(dialog->List(Base::kLensList)));
    EXPECT_EQ(0, Selected(dialog->List(Base::kLensList)));
    // The dependent lists have to follow the new selection and show the adapters of "Lens 1".
    EXPECT_EQ(QStringList({"Adapter 1", "Adapter 2"}), Column(dialog->List(Base::kAdapterList)));
}

TEST_F(GuiCalibrationDialog, AddingProposesNumberedNamesAndRefusesADuplicate)
{
    Base* dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    // The proposed number is one above the entries at that level: two lenses give "Lens 3", two
    // adapters "Adapter 3", three magnifications "Mag. 4". Levels above the added one show the
    // current selection and are locked. The cases build on each other: the later ones still expect
    // "Lens 1", so adding must not move the selection.
    struct Case {
        int mode;
        QStringList proposed;
        std::vector<bool> editable;
    } cases[] = {
        {AddLens::eLens, {"Lens 3", "Adapter 1", "Mag. 1"}, {true, true, true}},
        {AddLens::eAdapter, {"Lens 1", "Adapter 3", "Mag. 1"}, {false, true, true}},
        {AddLens::eMagnification, {"Lens 1", "Adapter 1", "Mag. 4"}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Capturing c by reference works because OnAdd runs the modal dialog and returns within
        // the same round of the loop.
        mAnswerer.Then([&c](QWidget* modal) {
            auto* add = qobject_cast<AddLens*>(modal);
            ASSERT_NE(nullptr, add);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(c.proposed[i], add->Edit(i)->text());
                EXPECT_EQ(c.editable[size_t(i)], add->Edit(i)->isEnabled());
            }
            add->accept();
        });
        dialog->OnAdd(c.mode);
    }
    EXPECT_EQ(QStringList({"Lens 1", "Lens 2", "Lens 3"}), Column(dialog->List(Base::kLensList)));
    EXPECT_EQ(QStringList({"Adapter 1", "Adapter 2", "Adapter 3"}), Column(dialog->List(Base::kAdapterList)));
    // The three magnifications of "Lens 1" and "Adapter 1", plus the one just added.
    EXPECT_EQ(4, Column(dialog->List(Base::kMagnificationList)).size());

    // "Lens 2" exists: refused with the message, the dialog stays until it is cancelled.
    mAnswerer.Then([](QWidget* modal) {
        auto* add = qobject_cast<AddLens*>(modal);
        add->Edit(0)->setText("Lens 2");
        // accept() returns with the dialog still open, since a duplicate does not close it. A
        // timer then cancels it; otherwise OnAdd below would not return.
        add->accept();
        EXPECT_TRUE(add->isVisible());
        QTimer::singleShot(100, add, [add] { add->reject(); });
    });
    dialog->OnAdd(AddLens::eLens);
    ASSERT_FALSE(mAnswerer.mMessages.empty());
    EXPECT_EQ(control::Lookup(L"名称が重複しています。"), mAnswerer.mMessages.back());
    // Still the three lenses from the cases above: the refused one left nothing behind.
    EXPECT_EQ(3, Column(dialog->List(Base::kLensList)).size());
}

TEST_F(GuiCalibrationDialog, RenamingTakesANewNameAndKeepsTheOldOneOnRefusal)
{
    Base* dialog = OpenDialog();
    auto* lenses = qobject_cast<QStandardItemModel*>(dialog->List(Base::kLensList)->model());
    // The cases run in order on the same row. "Zoom" is taken; then a name that another lens has
    // and an empty one are refused, and both times the row returns to "Zoom", not to the original
    // "Lens 1".
    struct Case {
        QString typed;
        QString shown;
    } cases[] = {{"Zoom", "Zoom"}, {"Lens 2", "Zoom"}, {"", "Zoom"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Setting the item's text changes the model as finished typing in the list would, so the
        // dialog's own check runs.
        lenses->item(0)->setText(c.typed);
        EXPECT_EQ(c.shown, lenses->item(0)->text());
        // The manager has to hold the same name as the list; a refused text must reach neither.
        EXPECT_EQ(c.shown.toStdWString(), mManager->LensName(0).Safe());
    }
    auto* mags = qobject_cast<QStandardItemModel*>(dialog->List(Base::kMagnificationList)->model());
    mags->item(1)->setText("x50");
    // The three indices are lens 0, adapter 0 and magnification 1, the row edited just above.
    EXPECT_EQ(L"x50", std::wstring(mManager->MagnificationName(0, 0, 1).Safe()));
    EXPECT_FALSE(mags->item(1, 2)->isEditable()) << "only the name is edited";
}

TEST_F(GuiCalibrationDialog, OkWritesTheStoreAndCancelReadsItBackAndTheLensMenuIsRebuilt)
{
    Base* dialog = OpenDialog();
    // Accepts the proposed names unchanged, which gives "Lens 3", "Adapter 1" and "Mag. 1", the
    // entry looked up below.
    mAnswerer.Then([](QWidget* modal) { qobject_cast<AddLens*>(modal)->accept(); });
    dialog->OnAdd(AddLens::eLens);
    QPointer<Base> guard(dialog);
    dialog->reject();
    // Waits for both events, as the command may reach the main window at another moment than the
    // dialog's deletion.
    ASSERT_TRUE(SpinFor([&] { return guard.isNull() && !mMain.mCommands.empty(); }));
    // Comparing the whole list shows that the menu is refilled exactly once, and also after a
    // cancel.
    EXPECT_EQ(std::vector<unsigned>{control::command::kCmdRefillLensMenu}, mMain.mCommands);
    EXPECT_TRUE(mMain.isEnabled());
    EXPECT_FALSE(mManager->Info(L"Lens 3", L"Adapter 1", L"Mag. 1")) << "cancel dropped the lens";

    dialog = OpenDialog();
    mAnswerer.Then([](QWidget* modal) { qobject_cast<AddLens*>(modal)->accept(); });
    dialog->OnAdd(AddLens::eLens);
    guard = dialog;
    dialog->accept();
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    // A second manager reads the store afresh. Asking mManager would only show what is in memory,
    // which holds the lens whether or not it was written.
    calibration::Manager fresh;
    fresh.Initialize();
    EXPECT_TRUE(fresh.Info(L"Lens 3", L"Adapter 1", L"Mag. 1")) << "OK wrote the store";
}

TEST_F(GuiCalibrationDialog, AFailedImportFollowedByOkDoesNotOverwriteTheStore)
{
    Base* dialog = OpenDialog();
    mAnswerer.Then([](QWidget* modal) { qobject_cast<AddLens*>(modal)->accept(); });
    // Adds "Lens 3" without storing it, so the test can tell a return to the state just before the
    // import from a return to the last stored one.
    dialog->OnAdd(AddLens::eLens);
    // A store file whose adapter names a lens it does not hold: read in part, refused.
    const fs::path broken = mRoot / "broken.cal";
    Write(broken, Utf16(L"100\r\n0\t7\t0\t0\tStray\t1\t1\t0\t0\t\r\n1\t9\t1\t0\tOrphan\t1\t0\t0.000000\t\t\r\n"));
    // Returning false is not enough: what was read before the bad line has to be taken out again.
    EXPECT_FALSE(dialog->ReadLensFile(QString::fromStdString(broken.string())));
    ASSERT_FALSE(mAnswerer.mMessages.empty());
    EXPECT_EQ(control::Lookup(L"レンズファイルを読み込めませんでした"), mAnswerer.mMessages.back());
    EXPECT_EQ(QStringList({"Lens 1", "Lens 2", "Lens 3"}), Column(dialog->List(Base::kLensList)))
        << "the catalogue as it was before the attempt, the user's addition included";
    QPointer<Base> guard(dialog);
    // OK writes the catalogue the manager holds, so anything left over from the failed import
    // would now reach the store.
    dialog->accept();
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    calibration::Manager fresh;
    fresh.Initialize();
    EXPECT_TRUE(fresh.Info(L"Lens 1", L"Adapter 2", L"Mag. 1"));
    EXPECT_TRUE(fresh.Info(L"Lens 3", L"Adapter 1", L"Mag. 1"));
    EXPECT_FALSE(fresh.Info(L"Stray", L"Orphan", L"Mag. 1"));
    // Position 0 is checked too: a leftover or reordered lens could stand there although the
    // lookups by name succeed.
    tools::string name = fresh.LensName(0);
    EXPECT_EQ(L"Lens 1", std::wstring(name.Safe()));
}

TEST_F(GuiCalibrationDialog, TheMicroscopesFileIsWaitedForAndAFileAfterTheTimeOutIsNotTaken)
{
    mConnector.mConnected = true;
    Base* dialog = OpenDialog();
    const fs::path file = mRoot / "device.cal";
    Write(file, Utf16(L"100\r\n0\t0\t0\t0\tScope\t1\t0\t0\t0\t\r\n1\t0\t1\t0\tC-mount\t1\t0\t0.000000\t\t\r\n"
                      L"2\t0\t1\t1\tx100\t1\t-1\t\t\t\r\n3\t0\t1\t1\t\t400.000000\t100.000000\t1\t100.000000\tDevice\r\n"));

    // Arrives: the lists show the device's catalogue and the user is told.
    dialog->OnReadMicroscope();
    // While the request runs the dialog is disabled, so the user can neither edit the catalogue
    // about to be replaced nor send a second request.
    EXPECT_TRUE(dialog->IsWaiting());
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_EQ(1, mConnector.mRequests);
    EXPECT_TRUE(mAnswerer.mMessages.empty()) << "nothing is reported before the file came";
    mConnector.Arrive(file.wstring());
    // The waiting ends within Arrive itself, so it is checked at once; the message comes later
    // through the event loop and needs the spin.
    EXPECT_FALSE(dialog->IsWaiting());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(QStringList({"Scope"}), Column(dialog->List(Base::kLensList)));
    ASSERT_TRUE(SpinFor([&] { return !mAnswerer.mMessages.empty(); }));
    EXPECT_EQ(control::Lookup(L"読み込み完了しました"), mAnswerer.mMessages.back());

    // Never arrives: a failure after the time-out; the request is withdrawn.
    dialog->CalibrationFileTimeout() = 100;
    dialog->OnReadMicroscope();
    ASSERT_TRUE(SpinFor([&] { return !dialog->IsWaiting(); }));
    // Only the request that timed out is withdrawn; the first one ended with its file and needed
    // no cancel.
    EXPECT_EQ(1, mConnector.mCancels);
    ASSERT_TRUE(SpinFor([&] { return mAnswerer.mMessages.size() == 2; }));
    EXPECT_EQ(control::Lookup(L"校正ファイルを受信できませんでした"), mAnswerer.mMessages.back());
    EXPECT_FALSE(mConnector.mDone) << "a late file finds nobody waiting";

    // A file that cannot be read: the catalogue of before stays.
    const fs::path bad = mRoot / "bad.cal";
    Write(bad, Utf16(L"100\r\n0\t5\t0\t0\tHalf\t1\t0\t0\t0\t\r\n2\t5\t3\t1\tx1\t1\t-1\t\t\t\r\n"));
    // The message must differ from the one for a time-out: this file did arrive but could not be
    // read.
    dialog->OnReadMicroscope();
    mConnector.Arrive(bad.wstring());
    // "Scope" comes from the first, successful import. The failed one goes back to the state just
    // before it, not to the user's lenses from the start.
    EXPECT_EQ(QStringList({"Scope"}), Column(dialog->List(Base::kLensList)));
    ASSERT_TRUE(SpinFor([&] { return mAnswerer.mMessages.size() == 3; }));
    EXPECT_EQ(control::Lookup(L"校正ファイルを読み込めませんでした"), mAnswerer.mMessages.back());
}

TEST_F(GuiCalibrationDialog, ClosingWhileWaitingWithdrawsTheRequest)
{
    mConnector.mConnected = true;
    QPointer<Base> dialog = OpenDialog();
    dialog->OnReadMicroscope();
    // reject() has to work although the dialog is disabled and still waiting.
    dialog->reject();
    ASSERT_TRUE(SpinFor([&] { return dialog.isNull(); }));
    EXPECT_EQ(1, mConnector.mCancels);
    // With the callback gone, a file that comes later cannot call into the deleted dialog.
    EXPECT_FALSE(mConnector.mDone);
    EXPECT_TRUE(mMain.isEnabled());
}

// The real connector: the requester hears of the import; a withdrawn request imports nothing.
class GuiCalibrationConnector : public ConnectorWorld {};

TEST_F(GuiCalibrationConnector, TellsTheRequesterOnceTheFileIsImportedAndDropsAWithdrawnOne)
{
    control::custom::FolderTree tree;
    control::custom::FileList list;
    mConnector->Control(&tree, &list);
    calibration::Manager manager;
    manager.Initialize();
    const fs::path file = DocumentFolder() / "temp" / "thumbnail" / "CalibrationData.cal";
    fs::create_directories(file.parent_path());
    Write(file, Utf16(L"100\r\n0\t0\t0\t0\tScope\t1\t0\t0\t0\t\r\n"));
    // The file is reported from a thread of its own and that thread is joined at once. The
    // requester hears of it through the event loop of the test's thread, so a spin has to follow.
    const auto arrive = [&] {
        std::thread receive([&] { mConnector->OnReceiveFile(file.wstring().c_str()); });
        receive.join();
    };
    std::vector<bool> results;
    // The callback adds to results, so the vector shows both how often the requester was called
    // and with what outcome.
    mConnector->GetCalibrationFile(&manager, [&](bool imported) { results.push_back(imported); });
    arrive();
    ASSERT_TRUE(SpinFor([&] { return results.size() == 1; }));
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(manager.HasLens());

    // A new manager without lenses: if the withdrawn request were still served, HasLens would turn
    // true.
    calibration::Manager other;
    mConnector->GetCalibrationFile(&other, [&](bool imported) { results.push_back(imported); });
    // Withdrawn before the file arrives, so the arrival finds no requester.
    mConnector->CancelCalibrationFile();
    arrive();
    // The condition is never true, so this simply runs the event loop for 200 ms and gives an
    // unwanted call the time to show up. Its result means nothing and is not checked.
    SpinFor([] { return false; }, 200);
    // The single entry is the one from the first request.
    EXPECT_EQ(1u, results.size());
    EXPECT_FALSE(other.HasLens()) << "a withdrawn request imports nothing";
}

}  // namespace
}  // namespace zel::test
