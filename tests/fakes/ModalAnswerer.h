#pragma once

// Answers the modal windows the code under test opens while a step runs, on the GUI thread.

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace zel::test {

// Answers each modal window (dialog or message box) that opens, in order, with the next
// handler; a window without a handler left goes to the standing answer when one is given,
// else a message box is closed with its first button and a dialog rejected. A window is
// answered when it comes on top. The text of every message box is recorded.
class ModalAnswerer : public QObject {
public:
    using handler = std::function<void(QWidget* modal)>;

    ModalAnswerer()
    {
        mTimer.setInterval(10);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] { _Tick(); });
        mTimer.start();
    }
    void Then(handler answer) { mHandlers.push_back(std::move(answer)); }
    // The answer to every window once the handlers given with Then are used up.
    void Always(handler answer) { mStanding = std::move(answer); }
    // No window is answered after this; one whose answer is on its way still gets it.
    void Stop() { mTimer.stop(); }

    std::vector<QString> mMessages;
    int mModals = 0;

    static void Press(QMessageBox* box, QMessageBox::StandardButton which)
    {
        box->button(which)->click();
    }
    // A message box closed with the button, or rejected where it has none; false for any other
    // window, which is left as it is.
    static bool Answer(QWidget* modal, QMessageBox::StandardButton which)
    {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        if (QAbstractButton* button = box->button(which))
            button->click();
        else
            box->reject();
        return true;
    }
    // The first button of a message box whose role is the accepting one (OK).
    static void Accept(QWidget* modal)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                    button->click();
                    return;
                }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    }

private:
    // The answer runs after the tick has returned: an answer that opens a further modal
    // window runs its event loop there, and this timer must be free to fire inside it.
    void _Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == mLast || !modal->isVisible())
            return;
        // The standing answer is given once while a window is shown: a file dialog whose accept
        // asks its own question is on top again for a moment after that question, and a second
        // answer would accept it twice. A handler of Then may answer a window again, as a dialog
        // that stays open after a refusal is answered anew.
        std::erase_if(mStood, [](const QPointer<QWidget>& window) { return !window || !window->isVisible(); });
        if (mHandlers.empty() && mStanding && std::find(mStood.begin(), mStood.end(), modal) != mStood.end())
            return;
        mLast = modal;
        QPointer<QWidget> guard(modal);
        QTimer::singleShot(0, this, [this, guard] {
            if (guard)
                _Answer(guard.data());
        });
    }
    void _Answer(QWidget* modal)
    {
        ++mModals;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            mMessages.push_back(box->text());
        if (!mHandlers.empty()) {
            handler next = std::move(mHandlers.front());
            mHandlers.pop_front();
            next(modal);
            return;
        }
        if (mStanding) {
            mStood.emplace_back(modal);
            mStanding(modal);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->buttons().front()->click();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    QTimer mTimer;
    std::deque<handler> mHandlers;
    handler mStanding;
    QPointer<QWidget> mLast;
    // The windows the standing answer answered, while they are shown.
    std::vector<QPointer<QWidget>> mStood;
};

}  // namespace zel::test
