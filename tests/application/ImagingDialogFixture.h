#pragma once

// The scene of the dialog tests: an application whose active view shows a picture of the
// test's choosing, with a recording shape controller, a measure setting, and a factory that
// makes and copies the real filters. Every message box that opens is closed with its default
// button, so a refusal does not hold up the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "application/window/dialog/imaging/Adjustment.h"
#include "application/window/dialog/imaging/ImagingBase1.h"
#include "interface/IImageFile.h"
#include "tests/application/ImagingDialogFakes.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/TestApplication.h"
#include "tests/fakes/filter_factory.h"

namespace zel::application::test {

using tools::direct2d::wic;

class GuiImagingDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakes::TestApplication();
        mView.mController = &mController;
        mView.mImageFile = &mFile;
        mView.mView = &mViewWidget;
        mApp.mActiveCameraView = &mView;
        mApp.mActiveView = &mViewWidget;
        mApp.mMeasureSetting = &mSetting;
        connect();
        UsePicture(Micrograph(200, 150));
    }

    // The next test starts from the dialogs' class defaults and first page again.
    void TearDown() override
    {
        window::dialog::imaging::ImagingBase1::mDefault = nullptr;
        window::dialog::imaging::Adjustment::CurrentPage() = 0;
    }

    void connect()
    {
        mCloser.setInterval(20);
        QObject::connect(&mCloser, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    mMessages << box->text();
                    box->done(QMessageBox::Ok);
                }
        });
        mCloser.start();
    }

    void UsePicture(const wic& picture)
    {
        mFile = IImageFile(picture, nullptr);
        mApp.mImage = picture;
    }

    // Runs the event loop a little, so that queued calls and timers get their turn.
    static void Spin(int ms = 50)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Runs the event loop until `done` holds, at most `ms`: a chain of queued calls may need
    // more than one pass of the loop, and a loaded machine can hold the loop past any fixed
    // spin. The caller's assertion says what was expected.
    template <class Done>
    static void SpinUntil(Done done, int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    static bool SamePixels(const wic& a, const wic& b)
    {
        return !a.IsEmpty() && !b.IsEmpty() && *a.Image() == *b.Image();
    }

    QApplication& mQt = fakes::TestApplication();
    zel::test::FilterFactory mFactory;
    FakeMeasureSetting mSetting;
    fakes::FakeApplication mApp;
    FakeController mController;
    fakes::FakeCameraView mView;
    IImageFile mFile;
    QWidget mViewWidget;
    QTimer mCloser;
    QStringList mMessages;
};

}  // namespace zel::application::test
