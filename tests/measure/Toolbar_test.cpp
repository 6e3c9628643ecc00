/*
 * Checks the main window's toolbars against the ribbon, and the toolbar tables of the two
 * languages against each other. The first two tests build the window through the fixture, then ask
 * it for toolbars, tooltips and ribbon elements. The last one reads the text files in the source
 * tree and needs no window, so it stands outside the fixture.
 */
#include <QAction>
#include <QFile>
#include <QToolBar>

#include "control/custom/CommandIds.h"
#include "control/custom/RibbonBar.h"
#include "tests/measure/MainFrameFixture.h"

namespace zel::test {
namespace {

using namespace control::command;

class GuiToolbar : public FrameWorld {};

TEST_F(GuiToolbar, EachToolbarHasItsButtonsAndEveryButtonARibbonCommand)
{
    ASSERT_TRUE(Make());
    struct Bar {
        unsigned id;
        int buttons;
    };
    for (const Bar& bar : {Bar{594, 7}, {592, 18}, {597, 3}, {593, 10}, {595, 7}, {596, 8}}) {
        SCOPED_TRACE(bar.id);
        QToolBar* toolbar = mFrame->ToolBarFromId(bar.id);
        ASSERT_NE(nullptr, toolbar);
        int buttons = 0;
        for (QAction* action : toolbar->actions()) {
            // Separators are actions of the toolbar too, so they are left out of the count and
            // have no command to look up.
            if (action->isSeparator())
                continue;
            ++buttons;
            // An action without this property reads as command 0.
            const unsigned command = action->property("commandId").toUInt();
            // Capture alone is offered on the toolbar and not on the ribbon.
            EXPECT_EQ(command != 541, mFrame->Ribbon()->FindByID(command, false) != nullptr) << command;
            EXPECT_FALSE(action->icon().isNull()) << command;
        }
        EXPECT_EQ(bar.buttons, buttons);
    }
}

TEST_F(GuiToolbar, AButtonShowsItsRibbonElementsTextOrNothing)
{
    ASSERT_TRUE(Make());
    // With the desktop's key of the command.
    EXPECT_EQ(Q("開く") + QStringLiteral(" (Ctrl+O)"), mFrame->ToolTipFor(kCmdFileOpen));
    EXPECT_EQ(Q("長さ"), mFrame->ToolTipFor(kCmdMeasureLength));
    // The capture command has a toolbar button but no ribbon element.
    EXPECT_EQ(QString(), mFrame->ToolTipFor(kCmdCapture));
    // The connect button follows its element's text.
    mFrame->Ribbon()->Update();
    // The tooltip is read after a second Update, so that the ribbon element has had its chance to
    // take up the state the command changed.
    mFrame->OnCommand(kCmdConnect);
    mFrame->Ribbon()->Update();
    EXPECT_EQ(Q("切断"), mFrame->ToolTipFor(kCmdConnect));
}

TEST(Toolbar, BothLanguagesHaveTheSameButtons)
{
    for (int id : {333, 335, 336, 337, 338, 339}) {
        SCOPED_TRACE(id);
        std::vector<std::string> ids[2];
        int k = 0;
        for (const char* language : {"jpn", "eng"}) {
            QFile file(QString::fromStdString((SourceRoot() / "language" / language / "toolbar" / (std::to_string(id) + ".txt")).string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty() && !line.startsWith('#')) {
                    const QList<QByteArray> cells = line.split('\t');
                    // The first two cells identify a button and must agree in both languages, in
                    // the same order. The third cell is the text, which may differ, so it is kept
                    // out of the comparison.
                    ids[k].push_back((cells.value(0) + " " + cells.value(1)).toStdString());
                    // A row whose first cell is 0 may go without a text.
                    if (cells.value(0) != "0") {
                        EXPECT_FALSE(cells.value(2).trimmed().isEmpty()) << line.toStdString();
                    }
                }
            ++k;
        }
        EXPECT_EQ(ids[0], ids[1]);
    }
}

}  // namespace
}  // namespace zel::test
