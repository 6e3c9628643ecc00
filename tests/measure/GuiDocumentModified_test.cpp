// A picture changed by an image-processing dialog is a changed document: its tab and the
// frame's title say so, and closing it asks to save. Each test runs in a process of its own.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using measure::main::Document;
using measure::main::ImageView;

std::vector<std::string>& Warnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        Warnings().push_back(text.toStdString());
}

QString Shown(const QWidget* window) { return window->windowTitle(); }

class GuiDocumentModified : public ProgramTest {
protected:
    bool Open()
    {
        const fs::path picture = HomePicture("processed.png", Graded(64, 48));
        if (picture.empty() || !Start())
            return false;
        mDocument = OpenPicture(picture);
        return mDocument && mView;
    }

    // Runs the command, pressing the OK of the dialog it opens once the dialog is shown.
    void RunWithOk(unsigned id)
    {
        bool pressed = false;
        ModalAnswerer presser;
        presser.Always([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* ok = dialog ? dialog->findChild<QPushButton*>("1") : nullptr;
            if (ok && ok->isVisible() && !pressed) {
                pressed = true;
                ok->click();
            }
        });
        ASSERT_TRUE(mView->OnCommand(id));
        EXPECT_TRUE(pressed) << id;
    }

    QMdiSubWindow* Frame() const { return qobject_cast<QMdiSubWindow*>(mView->parentWidget()); }

    Document* mDocument = nullptr;
};

TEST_F(GuiDocumentModified, TheOkOfEachImagingDialogMarksTheDocumentAndClosingAsks)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    QtMessageHandler before = qInstallMessageHandler(KeepWarnings);
    const QString title = mDocument->Title();
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Shown(Frame()), title);

    // Adjustment, binarisation, tone curve.
    for (unsigned id : {426u, 427u, 425u}) {
        SCOPED_TRACE(id);
        mDocument->SetModified(false);
        ASSERT_EQ(Shown(Frame()), title);
        RunWithOk(id);
        EXPECT_TRUE(mDocument->IsModified());
        EXPECT_EQ(Shown(Frame()), title + "*");
        EXPECT_TRUE(Shown(mApplication->MainWindow()).startsWith(title + "* - ")) << Shown(mApplication->MainWindow()).toStdString();
    }
    qInstallMessageHandler(before);
    for (const std::string& warning : Warnings())
        EXPECT_EQ(warning.find("setWindowModified"), std::string::npos) << warning;

    // Closing the changed picture asks; Cancel keeps it open.
    int asked = 0;
    ModalAnswerer answerer;
    answerer.Always([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++asked;
            ModalAnswerer::Press(box, QMessageBox::Cancel);
        }
    });
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace zel::test
