#include "control/custom/RibbonCategory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonPanel.h"

namespace zel::control::custom {

RibbonCategory::RibbonCategory(const QString& name, QWidget* parent) : QWidget(parent), mName(name)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mScroll = new QScrollArea(this);
    mScroll->setFrameShape(QFrame::NoFrame);
    mScroll->setWidgetResizable(true);
    mScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bar: it would make the ribbon higher, or higher only while a wide tool panel
    // shows, and either moves the picture below it. The arrows lie over the panels instead.
    mScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(mScroll);
    mStrip = new QWidget();
    mStrip->installEventFilter(this);
    mStrip->setAutoFillBackground(false);
    mLayout = new QHBoxLayout(mStrip);
    // The strip's minimum is set to its whole width (_FitStrip), not to the layout's minimum.
    mLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mLayout->setContentsMargins(2, 0, 2, 0);
    mLayout->setSpacing(0);
    mLayout->addStretch(1);
    mScroll->setWidget(mStrip);
    mScroll->viewport()->setAutoFillBackground(false);

    const auto arrow = [this](Qt::ArrowType type, int direction) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        button->setAutoRaise(false);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, direction] { _Scroll(direction); });
        return button;
    };
    mBack = arrow(Qt::LeftArrow, -1);
    mForward = arrow(Qt::RightArrow, 1);
    QScrollBar* bar = mScroll->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &RibbonCategory::_PlaceArrows);
    connect(bar, &QScrollBar::valueChanged, this, &RibbonCategory::_PlaceArrows);
}

QSize RibbonCategory::sizeHint() const
{
    return mStrip->sizeHint();
}

QSize RibbonCategory::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void RibbonCategory::_FitStrip()
{
    // A layout's own minimum would let the panels shrink below what their texts need, and the
    // buttons would show their names cut in the middle. Also reached for a category not shown
    // when its font changed.
    const int width = mLayout->sizeHint().width();
    if (mStrip->minimumWidth() != width)
        mStrip->setMinimumWidth(width);
}

void RibbonCategory::showEvent(QShowEvent* event)
{
    // A hidden widget keeps its layout's old sizes when its font or contents change: the
    // panels are measured afresh as the category comes to the front.
    for (QLayout* layout : mStrip->findChildren<QLayout*>())
        layout->invalidate();
    mLayout->invalidate();
    _FitStrip();
    QWidget::showEvent(event);
}

bool RibbonCategory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mStrip && event->type() == QEvent::LayoutRequest)
        _FitStrip();
    return QWidget::eventFilter(watched, event);
}

void RibbonCategory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _PlaceArrows();
}

void RibbonCategory::_Scroll(int direction)
{
    // Most of a window's width at a time, so a panel cut at one end comes whole into view.
    QScrollBar* bar = mScroll->horizontalScrollBar();
    const int step = std::max(40, mScroll->viewport()->width() * 2 / 3);
    bar->setValue(bar->value() + direction * step);
}

void RibbonCategory::_PlaceArrows()
{
    const QScrollBar* bar = mScroll->horizontalScrollBar();
    const int width = std::max(mForward->sizeHint().width(), 16);
    mBack->setGeometry(0, 0, width, height());
    mForward->setGeometry(this->width() - width, 0, width, height());
    mBack->setVisible(bar->value() > bar->minimum());
    mForward->setVisible(bar->value() < bar->maximum());
    mBack->raise();
    mForward->raise();
}

RibbonCategory::~RibbonCategory() = default;

void RibbonCategory::SetName(const QString& name)
{
    mName = name;
    emit NameChanged(name);
}

RibbonPanel* RibbonCategory::AddPanel(const QString& name)
{
    auto* panel = new RibbonPanel(name);
    InsertPanel(panel, -1);
    return panel;
}

void RibbonCategory::InsertPanel(RibbonPanel* panel, int index)
{
    if (!panel)
        return;
    panel->setParent(mStrip);
    if (index < 0 || index > PanelCount())
        index = PanelCount();
    mPanels.insert(index, panel);
    _Relayout();
    panel->show();
}

void RibbonCategory::RemovePanel(int index)
{
    if (index < 0 || index >= PanelCount())
        return;
    delete mPanels.takeAt(index);
    _Relayout();
}

void RibbonCategory::MovePanel(int from, int to)
{
    if (from < 0 || from >= PanelCount() || to < 0 || to >= PanelCount() || from == to)
        return;
    mPanels.move(from, to);
    _Relayout();
}

int RibbonCategory::IndexOf(const RibbonPanel* panel) const
{
    return static_cast<int>(mPanels.indexOf(const_cast<RibbonPanel*>(panel)));
}

RibbonElement* RibbonCategory::FindByID(unsigned id, bool shownOnly) const
{
    for (RibbonPanel* panel : mPanels)
        if (RibbonElement* found = panel->FindByID(id, shownOnly))
            return found;
    return nullptr;
}

RibbonBar* RibbonCategory::Ribbon() const
{
    return Ancestor<RibbonBar>(this);
}

void RibbonCategory::_Relayout()
{
    while (mLayout->count() > 0)
        delete mLayout->takeAt(0);
    for (RibbonPanel* panel : mPanels)
        mLayout->addWidget(panel);
    mLayout->addStretch(1);
    _FitStrip();
}

}  // namespace zel::control::custom
