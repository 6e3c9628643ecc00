#pragma once

// The calibration dialog's steps the sessions share: opened from the ribbon through its
// password question, and a lens or magnification added with the names the add dialog proposes.

#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "application/window/dialog/calibration/AddLens.h"
#include "application/window/dialog/calibration/Base.h"
#include "application/window/dialog/calibration/PasswordInput.h"
#include "control/custom/CommandIds.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {

namespace calibration = application::window::dialog::calibration;

// A push button of a dialog by its control id ("1" is OK, "2" Cancel), or null.
inline QPushButton* DialogButton(QWidget* dialog, const char* id)
{
    return dialog ? dialog->findChild<QPushButton*>(id) : nullptr;
}
inline QPushButton* OkButton(QWidget* dialog) { return DialogButton(dialog, "1"); }

// Answers the add dialog with the names it proposes; a screenshot of it first unless `shot`
// is empty.
inline ModalAnswers::Answer AddWithProposedNames(const std::string& shot = std::string())
{
    return [shot](QWidget* top) {
        auto* dialog = qobject_cast<calibration::AddLens*>(top);
        if (!dialog)
            return false;
        if (!shot.empty())
            Shot(shot, dialog);
        ModalAnswers::ClickLater(OkButton(dialog));
        return true;
    };
}

// The password dialog of the calibration command, answered with the password typed.
inline ModalAnswers::Answer TypePassword(const char* password, const std::string& shot)
{
    return [password, shot](QWidget* top) {
        auto* dialog = qobject_cast<calibration::PasswordInput*>(top);
        QLineEdit* field = dialog ? dialog->findChild<QLineEdit*>("1029") : nullptr;
        if (!field)
            return false;
        QTest::keyClicks(field, password);
        if (!shot.empty())
            Shot(shot, dialog);
        ModalAnswers::ClickLater(OkButton(dialog));
        return true;
    };
}

// The edit password of a fresh installation.
inline constexpr const char* kPassword = "";

// The calibration dialog, opened from the ribbon with the password of the run's first opening.
inline calibration::Base* OpenCalibrationDialog(Program& program, const std::string& passwordShot = std::string())
{
    ModalAnswers password;
    password.Then(TypePassword(kPassword, passwordShot));
    program.ClickRibbon(control::command::kCmdCalibration);
    calibration::Base* dialog = nullptr;
    WaitFor([&] { return (dialog = Shown<calibration::Base>()) != nullptr; });
    EXPECT_TRUE(password.Done()) << "no password asked";
    return dialog;
}

// Clicks a row of a list of the calibration dialog.
inline void ClickRow(QTableView* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(row, 0)).center());
}

}  // namespace zel::test::e2e
