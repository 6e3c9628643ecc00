#pragma once

#include "source/SETUP/InstallSteps.h"

#include <QDialog>
#include <thread>

class QLabel;
class QProgressBar;
class QTimer;

// The installer's one dialog: two lines of text (Japanese above, English below) and a
// progress bar that moves to the position of each step and one point every five seconds
// meanwhile. Enter, Escape and the close box do nothing while it installs.
//
// It runs modeless (show(), then wait for finished()): it hides itself while the program's
// package installs, which would end a modal exec().
//
// Threads: the dialog lives on the GUI thread; each step's work runs on one worker thread at
// a time, which hands the next step back by a queued call. The worker is joined before the
// next one starts and before the dialog goes.
class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetupDlg(setup::InstallSteps& steps, QWidget* parent = nullptr);
    ~CSetupDlg() override;

    // The step the dialog is at (for the tests).
    int CurrentStep() const { return step_; }

public slots:
    void reject() override {}
    void accept() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Q_INVOKABLE void OnInstallStep(int step);
    void _Join();

    setup::InstallSteps& steps_;
    int step_ = 0;
    bool started_ = false;
    QLabel* japanese_;
    QLabel* english_;
    QProgressBar* progress_;
    QTimer* timer_;
    std::thread worker_;
};
