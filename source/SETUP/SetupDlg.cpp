/*
 * Drives the installation steps from a dialog and keeps the GUI responsive meanwhile. The first
 * show queues the first step; OnInstallStep then updates the texts and starts a worker, whose
 * result is queued back as the next call of OnInstallStep. The loop ends when that step is the end
 * or an error. One worker exists at a time, and it is joined before worker_ is used again.
 */
#include "source/SETUP/SetupDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

CSetupDlg::CSetupDlg(setup::InstallSteps& steps, QWidget* parent)
    : QDialog(parent), steps_(steps)
{
    setWindowTitle(QStringLiteral("Vistreler Installer"));
    setWindowIcon(QApplication::windowIcon());
    japanese_ = new QLabel(QStringLiteral("インストール中です。しばらくお待ちください。"), this);
    english_ = new QLabel(QStringLiteral("Now Installing.. Just a moment plese."), this);
    japanese_->setAlignment(Qt::AlignCenter);
    english_->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(japanese_);
    layout->addWidget(english_);
    layout->addWidget(progress_);
    // One and a half times the width of the first English text: 200 pixels of text give at least
    // 300.
    setMinimumWidth(fontMetrics().horizontalAdvance(english_->text()) * 3 / 2);

    timer_ = new QTimer(this);
    timer_->setInterval(5000);
    // Between steps the bar creeps on by itself: from 10 it reaches 22 after a minute. It stops at
    // the maximum of 100.
    connect(timer_, &QTimer::timeout, this, [this] {
        progress_->setValue(std::min(progress_->maximum(), progress_->value() + 1));
    });
}

CSetupDlg::~CSetupDlg()
{
    _Join();
}

void CSetupDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; a second start would run the steps twice.
    if (started_) {
        return;
    }
    started_ = true;
    if (QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    timer_->start();
    // Queued, so that showEvent returns before the first step or the error box begins.
    QMetaObject::invokeMethod(this, "OnInstallStep", Qt::QueuedConnection,
                              Q_ARG(int, steps_.FirstStep()));
}

void CSetupDlg::closeEvent(QCloseEvent* event)
{
    // Stopping apt-get halfway would leave the packages half configured.
    event->ignore();
}

void CSetupDlg::_Join()
{
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CSetupDlg::OnInstallStep(int step)
{
    // The worker that queued this call is at its very end, so the wait is short. Assigning to a
    // std::thread that is still joinable would terminate the program.
    _Join();
    step_ = step;
    if (step == setup::InstallSteps::kError) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("MV-5293 Vistreler Installer"),
                        steps_.Message(), QMessageBox::Ok);
        box.exec();
        // Once the message is closed, an error ends like a success; step_ keeps kError.
        step = setup::InstallSteps::kEnd;
    }
    if (step == setup::InstallSteps::kEnd) {
        timer_->stop();
        // done() is called directly because accept() is overridden to do nothing; it emits
        // finished.
        done(QDialog::Accepted);
        return;
    }
    const setup::InstallSteps::View view = setup::InstallSteps::ViewOf(step);
    if (view.hideDialog) {
        hide();
    }
    if (view.progress >= 0) {
        progress_->setValue(view.progress);
    }
    japanese_->setText(view.japanese);
    english_->setText(view.english);
    worker_ = std::thread([this, step] {
        const int next = steps_.Run(step);
        // The dialog joins this thread before it goes, so it is still there to be called.
        QMetaObject::invokeMethod(this, "OnInstallStep", Qt::QueuedConnection, Q_ARG(int, next));
    });
}
