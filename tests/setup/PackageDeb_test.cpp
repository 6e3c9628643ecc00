// The Debian packages made from this build: what they hold, that the installed program folder
// finds its libraries and files, and that lintian and desktop-file-validate accept them.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The code stays -1 unless the program ran and exited normally, so a failed start, a timeout or a
// crash cannot pass for exit code 0.
struct Output {
    int code = -1;
    QString text;
};

// Runs a program to its end and returns its exit code with everything it printed. Standard error
// is merged into the text, so a failing test can show the tool's own message.
Output Exec(const QString& program, const QStringList& arguments, const QString& workDir = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty()) {
        p.setWorkingDirectory(workDir);
    }
    p.start(program, arguments);
    Output out;
    // The start is waited for without a limit, the end for ten minutes (600000 ms), since making a
    // package can take long. On a timeout the text says so and the code keeps its -1.
    if (!p.waitForStarted(-1) || !p.waitForFinished(600000)) {
        out.text = program + " did not run";
        return out;
    }
    out.text = QString::fromUtf8(p.readAll());
    // After a crash exitCode() means nothing, so the exit status is asked first.
    out.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return out;
}

// dpkg is asked once per process. The trim matters because the answer ends in a line break and
// becomes part of a file name.
const QString& Architecture()
{
    static const QString arch = Exec("dpkg", {"--print-architecture"}).text.trimmed();
    return arch;
}

// The suite's tests run in one process: each package is made once, on first use, into a
// folder of the process's own, and the tests only read it.
class PackageDeb : public ::testing::Test {
protected:
    // Destroying the temporary folder deletes the packages in it, once the last test of the suite
    // is done.
    static void TearDownTestSuite() { out_.reset(); }

    // Returns the path of the language's package and makes it if the file is not there yet:
    // "English" on amd64 gives English-amd64.deb. The path comes back even when cpack failed, so a
    // caller must be ready for a missing file, and the next call tries again.
    QString Deb(const QString& language)
    {
        if (!out_)
            out_ = std::make_unique<QTemporaryDir>();
        const QString deb = out_->filePath(language + "-" + Architecture() + ".deb");
        if (!QFile::exists(deb)) {
            // cpack looks for its configuration in the working directory, hence the build folder.
            // The -D settings override that configuration for this run, and -B puts the result
            // where the check above looks for it.
            const Output o = Exec(MEASURE_CPACK, {"-G", "DEB", "-D", "CPACK_MEASURE_LANGUAGE=" + language,
                                                  "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=gzip", "-B", out_->path()},
                                  MEASURE_BUILD_DIR);
            EXPECT_EQ(o.code, 0) << o.text.toStdString();
        }
        return deb;
    }

    // Static, because GoogleTest makes a new fixture object for each test, and a plain member
    // would have every test build its packages again.
    static inline std::unique_ptr<QTemporaryDir> out_;
};

TEST_F(PackageDeb, EachLanguageHasItsPackageWithTheRuntimeDependencies)
{
    for (const QString language : {"Japanese", "English"}) {
        ASSERT_TRUE(QFile::exists(Deb(language))) << language.toStdString();
        const Output name = Exec("dpkg-deb", {"-f", Deb(language), "Package"});
        EXPECT_EQ(name.text.trimmed(), "measure-" + language.toLower());
        const QString depends = Exec("dpkg-deb", {"-f", Deb(language), "Depends"}).text;
        for (const char* p : {"libqt6widgets6", "libqt6opengl6", "libqt6network6", "libexiv2-27", "libsodium23",
                              "libzip4", "libjpeg62-turbo", "fonts-noto-cjk", "libgl1-mesa-dri", "qt6-translations-l10n"}) {
            // A substring is enough here, so version conditions in the field do not disturb the
            // check.
            EXPECT_TRUE(depends.contains(p)) << p << " in " << depends.toStdString();
        }
        const QString conflicts = Exec("dpkg-deb", {"-f", Deb(language), "Conflicts"}).text;
        // Both packages unpack into opt/measure, so each has to name the other as a conflict.
        EXPECT_TRUE(conflicts.contains(language == "Japanese" ? "measure-english" : "measure-japanese"));
    }
}

TEST_F(PackageDeb, TheUnpackedProgramFolderFindsItsLibrariesAndFiles)
{
    const struct {
        const char* language;
        const char* lang;
    } cases[] = {{"Japanese", "<LANG>1</LANG>"}, {"English", "<LANG>2</LANG>"}};
    for (const auto& c : cases) {
        // Each language is unpacked into a folder of its own, so that a file left by one package
        // cannot satisfy the checks of the other. Extracting with -x runs no package scripts and
        // needs no root rights.
        QTemporaryDir root;
        const Output x = Exec("dpkg-deb", {"-x", Deb(c.language), root.path()});
        ASSERT_EQ(x.code, 0) << x.text.toStdString();
        const QDir folder(root.filePath("opt/measure"));
        // The resources and manuals of both languages are expected in each package; the language
        // itself is told apart by the LANG entry in local.xml below.
        for (const char* file : {"libZelTools.so", "libZelInterface.so", "libZelShape.so", "libZelFactory.so", "Measure.Jpn.rcc",
                                 "Measure.Eng.rcc", "resource/message/message-Tervane.txt",
                                 "ProgramData/tonecurve.csv", "manual/vistrel_jp.pdf", "manual/vistrel_en.pdf"}) {
            EXPECT_TRUE(QFile::exists(folder.filePath(file))) << file;
        }
        QFile xml(folder.filePath("ProgramData/local.xml"));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        EXPECT_TRUE(xml.readAll().contains(c.lang)) << c.language;

        // Every library resolves its neighbours from its own folder, nothing from the build.
        QDirIterator it(folder.path(), {"*.so"}, QDir::Files);
        int libraries = 0;
        while (it.hasNext()) {
            const QString lib = it.next();
            ++libraries;
            const Output ldd = Exec("ldd", {lib});
            EXPECT_FALSE(ldd.text.contains("not found")) << ldd.text.toStdString();
            // A path into the build tree would mean that a library is found on this machine
            // although the package may lack it.
            EXPECT_FALSE(ldd.text.contains(MEASURE_BUILD_DIR)) << ldd.text.toStdString();
        }
        // Keeps the loop from passing because it found few libraries or none.
        EXPECT_GE(libraries, 8);
        // The program too, and it finds the object factory and the libraries behind it.
        ASSERT_TRUE(QFile::exists(folder.filePath("Measure")));
        const Output program = Exec("ldd", {folder.filePath("Measure")});
        EXPECT_FALSE(program.text.contains("not found")) << program.text.toStdString();
        EXPECT_FALSE(program.text.contains(MEASURE_BUILD_DIR)) << program.text.toStdString();
        // The full path is compared, so a library of the same name found elsewhere does not count.
        for (const char* library : {"libZelMeasure.so", "libZelFactory.so"})
            EXPECT_TRUE(program.text.contains(folder.filePath(library))) << library << program.text.toStdString();

        QFile launcher(root.filePath("usr/bin/measure"));
        ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
        // The quoted "$@" hands each argument on unchanged, even one with spaces. The path is the
        // installed one, not that of the temporary folder.
        EXPECT_TRUE(launcher.readAll().contains("exec /opt/measure/Measure \"$@\""));
        EXPECT_TRUE(launcher.permissions() & QFileDevice::ExeOther);
        EXPECT_TRUE(QFile::exists(root.filePath("usr/share/icons/hicolor/48x48/apps/measure.png")));
        EXPECT_TRUE(QFile::exists(root.filePath("usr/share/doc/measure-" + QString(c.language).toLower() + "/copyright")));
    }
}

TEST_F(PackageDeb, LintianAndTheDesktopEntryValidatorFindNoError)
{
    const QString lintian = QStandardPaths::findExecutable("lintian");
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(lintian.isEmpty()) << "scripts/install-deps installs lintian";
    ASSERT_FALSE(validate.isEmpty()) << "scripts/install-deps installs desktop-file-utils";

    // With this option lintian's warnings leave the exit code at 0 and errors do not.
    const Output l = Exec(lintian, {"--fail-on", "error", Deb("English")});
    EXPECT_EQ(l.code, 0) << l.text.toStdString();

    QTemporaryDir root;
    ASSERT_EQ(Exec("dpkg-deb", {"-x", Deb("English"), root.path()}).code, 0);
    const Output v = Exec(validate, {root.filePath("usr/share/applications/measure.desktop")});
    EXPECT_EQ(v.code, 0) << v.text.toStdString();
    // The validator can print warnings and still exit with 0, so its output has to be empty as
    // well.
    EXPECT_TRUE(v.text.trimmed().isEmpty()) << v.text.toStdString();
}

}  // namespace
