/*
 * Checks how a docking pane and the window inside it find, fill and delete each other. Window
 * stands in for an application window and can count its destructions, while QPointer shows whether
 * a pane still exists, since it turns null when its object dies. Panes that are no longer needed
 * go through Qt's deferred deletion, so a test has to call DeferredDeletes before it looks for
 * their end.
 */
#include "interface/DockingPane.h"
#include "interface/IDocking.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include "tests/fakes/TestApplication.h"

namespace {

// A docking window as the application windows are made: a widget that is also IDocking.
class Window : public QWidget, public zel::IDocking {
public:
    explicit Window(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~Window() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int size) override
    {
        mFont.setPointSize(size);
        setFont(mFont);
    }

private:
    int* mDestroyed;
};

void DeferredDeletes()
{
    // No event loop runs in these tests, so the pending deletes are sent by hand; the null
    // receiver means those of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class GuiDocking : public testing::Test {
protected:
    void SetUp() override { zel::fakes::TestApplication(); }
    // Flushes what a test left pending, so that a late delete cannot run in the middle of the next
    // test.
    void TearDown() override { DeferredDeletes(); }
};

TEST_F(GuiDocking, ChildKnowsItsPaneAndFillsIt)
{
    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    auto* pane = new zel::DockingPane;
    auto* window = new Window;
    EXPECT_EQ(window->DockablePane(), nullptr);
    pane->Child(window);
    EXPECT_EQ(window->DockablePane(), pane);
    EXPECT_EQ(window->Pane(), pane);
    EXPECT_EQ(pane->ChildWindow(), window);
    EXPECT_EQ(window->parentWidget(), pane);

    frame.addDockWidget(Qt::LeftDockWidgetArea, pane);
    frame.resize(800, 600);
    frame.show();
    for (int width : {200, 320, 150}) {
        SCOPED_TRACE(width);
        // The width is only a request that the layout may adjust, so the checks below compare the
        // window with the pane's real width and not with the number asked for.
        frame.resizeDocks({pane}, {width}, Qt::Horizontal);
        QCoreApplication::processEvents();
        // The window spans the pane's width and reaches its bottom; above it is the title.
        const QRect inPane = window->geometry();
        EXPECT_EQ(inPane.left(), 0);
        EXPECT_EQ(inPane.width(), pane->width());
        EXPECT_EQ(inPane.bottom(), pane->rect().bottom());
        EXPECT_GE(inPane.top(), 0);
        EXPECT_LT(inPane.top(), 60);
    }
}

TEST_F(GuiDocking, ClosingTheFrameDeletesEachOnce)
{
    int destroyed = 0;
    QPointer<zel::DockingPane> pane;
    {
        QMainWindow frame;
        pane = new zel::DockingPane;
        auto* window = new Window(&destroyed);
        pane->Child(window);
        frame.addDockWidget(Qt::RightDockWidgetArea, pane);
    }
    DeferredDeletes();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(pane.isNull());
}

TEST_F(GuiDocking, DestroyingTheWindowDeletesItsPane)
{
    QMainWindow frame;
    QPointer<zel::DockingPane> pane = new zel::DockingPane;
    auto* window = new Window;
    pane->Child(window);
    frame.addDockWidget(Qt::RightDockWidgetArea, pane);
    delete window;
    // The pane must survive the delete of its window and merely be empty; it goes only when the
    // deferred deletes run.
    ASSERT_FALSE(pane.isNull());
    EXPECT_EQ(pane->widget(), nullptr);
    EXPECT_EQ(pane->ChildWindow(), nullptr);
    DeferredDeletes();
    EXPECT_TRUE(pane.isNull());
}

TEST_F(GuiDocking, AttachingTwiceKeepsOnePane)
{
    int destroyed = 0;
    QPointer<zel::DockingPane> pane = new zel::DockingPane;
    auto* window = new Window(&destroyed);
    pane->Child(window);
    pane->Child(window);
    pane->Child(nullptr);  // ignored
    DeferredDeletes();
    ASSERT_FALSE(pane.isNull());
    // Attaching the same window again must not be taken for a move, which would schedule this very
    // pane for deletion.
    EXPECT_EQ(window->DockablePane(), pane.data());
    delete pane.data();  // a pane without a frame: deleting it takes its window along
    EXPECT_EQ(destroyed, 1);
}

TEST_F(GuiDocking, MovingToAnotherPaneDeletesTheOldOne)
{
    QPointer<zel::DockingPane> first = new zel::DockingPane;
    QPointer<zel::DockingPane> second = new zel::DockingPane;
    auto* window = new Window;
    first->Child(window);
    second->Child(window);
    EXPECT_EQ(window->DockablePane(), second.data());
    // The window has to leave the first pane before that one is deleted, or it would be destroyed
    // with it as its child.
    EXPECT_EQ(window->parentWidget(), second.data());
    DeferredDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    delete second.data();
}

TEST_F(GuiDocking, WindowNeverAttachedFreesOnlyItself)
{
    QPointer<zel::DockingPane> pane = new zel::DockingPane;
    {
        Window alone;
        alone.FontSize(11);
    }
    DeferredDeletes();
    EXPECT_FALSE(pane.isNull());
    delete pane.data();
}

}  // namespace
