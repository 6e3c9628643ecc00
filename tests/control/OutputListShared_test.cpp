// One context menu serves the lists of every open picture: a command chosen in it is carried
// out by the list it was opened in, once. The copy key copies the rows the user selected.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>

#include "control/custom/OutputListCtrl.h"
#include "tests/control/control_fixture.h"

namespace zel::test {
namespace {

using control::custom::OutputListCtrl;

struct Table {
    explicit Table(std::initializer_list<const char*> lengths)
    {
        model.setHorizontalHeaderLabels({"No.", "Length"});
        int n = 0;
        for (const char* length : lengths)
            model.appendRow({new QStandardItem(QString::number(++n)), new QStandardItem(QString::fromUtf8(length))});
        list.setModel(&model);
    }
    QStandardItemModel model;
    OutputListCtrl list;
};

QString Clipboard() { return QGuiApplication::clipboard()->text(); }

struct GuiOutputListShared : ::testing::Test {
    QApplication& app = App();
};

TEST_F(GuiOutputListShared, TheMenusCommandIsCarriedOutByTheListItWasOpenedIn)
{
    QMenu menu;
    QAction* copy = menu.addAction("Copy");
    copy->setData(OutputListCtrl::kEditCopy);
    Table first({"12.5", "3.0"});
    Table second({"99.0"});
    first.list.Menu(&menu);
    second.list.Menu(&menu);
    // The second picture's list was made last and the user works in the first.
    for (Table* table : {&first, &second}) {
        QGuiApplication::clipboard()->setText("untouched");
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QApplication::sendEvent(table->list.viewport(), &open);
        menu.hide();
        copy->trigger();
        EXPECT_EQ(table->list.ToString(u'\t'), Clipboard());
    }
    EXPECT_EQ(QString("No.\tLength\t\n1\t99.0\n"), Clipboard());
}

TEST_F(GuiOutputListShared, TheCopyKeyCopiesTheSelectedRowsOrAllWithTheTitles)
{
    Table table({"12.5", "3.0", "7.25"});
    table.list.resize(300, 200);
    table.list.show();
    const auto press = [&] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(&table.list, &override);
        EXPECT_TRUE(override.isAccepted()) << "the frame would take the key";
        QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(&table.list, &key);
    };
    QGuiApplication::clipboard()->setText("untouched");
    press();
    EXPECT_EQ(QString("No.\tLength\t\n1\t12.5\n2\t3.0\n3\t7.25\n"), Clipboard());
    table.list.selectRow(2);
    table.list.selectionModel()->select(table.model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    press();
    EXPECT_EQ(QString("No.\tLength\t\n1\t12.5\n3\t7.25\n"), Clipboard());
}

}  // namespace
}  // namespace zel::test
