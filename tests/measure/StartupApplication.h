#pragma once

// The program's application object as the start-up and document tests run it (in a process
// of their own, see StartupWorld.h): the program's own factory and environment, except that
// the environment takes the build's program folder for its own, the services record when
// they start, end and go, and refusals are recorded instead of shown.

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "application/server/Connector.h"
#include "calibration/Manager.h"
#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IShapeController.h"
#include "measure/main/Application.h"
#include "measure/main/CameraView.h"
#include "measure/main/ImageView.h"
#include "measure/main/InstanceChannel.h"
#include "measure/main/local/environment.h"
#include "measure/main/local/factory.h"
#include "shape/base/Setting.h"
#include "tests/measure/StartupWorld.h"
#include "tools/converter.h"

namespace zel::test {

// What happened to the services, with whether the environment and the factory still stood.
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

inline void Event(const std::string& what)
{
    bool both = IEnvironment::Instance() && IFactory::Instance();
    Events().push_back(what + (both ? "" : " (without environment or factory)"));
}

class ProgramEnvironment : public measure::main::local::environment {
protected:
    tools::string _ExecutablePath() const override
    {
        return tools::string::converter::Unicode((BuildProgramFolder() / "Measure").string());
    }
};

class RecordedConnector : public application::server::Connector {
public:
    ~RecordedConnector() override { Event("connector deleted"); }
};

class RecordedSetting : public shape::base::Setting {
public:
    ~RecordedSetting() override { Event("setting deleted"); }
};

class RecordedManager : public calibration::Manager {
public:
    ~RecordedManager() override { Event("manager deleted"); }
};

class RecordingFactory : public measure::main::local::factory {
public:
    ~RecordingFactory() override { Event("factory deleted"); }
    IServerConnector* CreateServerConnector() override { return new RecordedConnector(); }
    IMeasureSetting* CreateMeasureSetting() override { return new RecordedSetting(); }
    ICalibrationManager* CreateCalibrationManager() override { return new RecordedManager(); }
};

class TestApplication : public measure::main::Application {
public:
    TestApplication() : Application(Argc(), Argv()) {}

    std::vector<std::wstring> mMessages;
    // The arguments and the detail of each message, in the same order (mostly empty).
    std::vector<QStringList> mMessageArguments;
    std::vector<QString> mDetails;
    // The folder of the lock and the socket; the command line's files.
    QString mInstanceFolder = measure::main::InstanceChannel::Folder();
    QStringList mArguments;

protected:
    IFactory* _CreateFactory() override { return new RecordingFactory(); }
    IEnvironment* _CreateEnvironment() override { return new ProgramEnvironment(); }
    using Application::_Message;
    void _Message(const wchar_t* key, const QStringList& arguments, const QString& detail) override
    {
        mMessages.push_back(key);
        mMessageArguments.push_back(arguments);
        mDetails.push_back(detail);
    }
    QString _InstanceFolder() const override { return mInstanceFolder; }
    QStringList _Arguments() const override { return mArguments; }

private:
    static int& Argc()
    {
        static int argc = 1;
        return argc;
    }
    static char** Argv()
    {
        static char name[] = "Measure";
        static char* argv[] = {name, nullptr};
        return argv;
    }
};

// A test of the running program (each in a process of its own, see OwnProcess): the
// application it starts, and the image view it works in once it opened a picture.
class ProgramTest : public ::testing::Test {
protected:
    // The camera view ends while its document still stands: these tests are about what the
    // program does, not about the order in which a closing frame takes its children down.
    void TearDown() override
    {
        if (!mApplication)
            return;
        if (mView)
            mView->Camera().Terminate();
        mApplication->ExitInstance();
    }

    // Starts the program and opens a picture of one colour and the given size, written to the
    // home folder under `name`; false when a step fails. Sets the view and its controller.
    bool StartWithPicture(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(90, 120, 40));
        const fs::path picture = HomePicture(name, image);
        if (picture.empty() || !Start())
            return false;
        return OpenPicture(picture) && mController != nullptr;
    }

    // A picture in which neighbouring pixels differ, so that any processing shows.
    static QImage Graded(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, 90));
        return image;
    }

    // The picture saved as a PNG in the home folder under `name`; empty when it cannot be.
    static fs::path HomePicture(const char* name, const QImage& image)
    {
        const fs::path picture = fs::path(qgetenv("HOME").toStdString()) / name;
        return image.save(QString::fromStdString(picture.string()), "PNG") ? picture : fs::path();
    }

    // Starts the program without a picture.
    bool Start()
    {
        mApplication = std::make_unique<TestApplication>();
        return mApplication->InitInstance();
    }

    // Opens the picture in the started program; sets the view it shows in and the view's
    // controller. The picture's document, or null when it did not open.
    measure::main::Document* OpenPicture(const QString& picture)
    {
        measure::main::Document* document = mApplication->OpenDocumentFile(picture);
        mView = qobject_cast<measure::main::ImageView*>(mApplication->ActiveView());
        mController = mView && mView->CameraView() ? mView->CameraView()->ShapeController() : nullptr;
        return document;
    }
    measure::main::Document* OpenPicture(const fs::path& picture)
    {
        return OpenPicture(QString::fromStdString(picture.string()));
    }

    std::unique_ptr<TestApplication> mApplication;
    measure::main::ImageView* mView = nullptr;
    IShapeController* mController = nullptr;
};

}  // namespace zel::test
