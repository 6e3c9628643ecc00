/*
 * Shows the categories as tabs and keeps their elements in step with the command target. A timer
 * that runs between the show and hide events calls Update, which walks categories, panels and
 * elements and lets UpdateElement descend into children. User choices arrive in RunCommand, which
 * emits the signal, calls the target and refreshes at once. Wheel turns either move a slider and
 * queue its command or change the current tab.
 */
#include "control/custom/RibbonBar.h"

#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "control/custom/CommandTarget.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"

namespace zel::control::custom {

namespace {

// An unhandled command only disables its widget; the text and check mark stay. Children are
// visited either way, so menu items and group members get their own state even under an element
// with no command.
void UpdateElement(CommandTarget& target, RibbonElement& element)
{
    if (element.IsCommand()) {
        CommandState state;
        if (target.OnUpdateCommand(element.Id(), state))
            element.ApplyState(state);
        else
            element.Widget()->setEnabled(false);
    }
    for (RibbonElement* child : element.Children())
        UpdateElement(target, *child);
}

}  // namespace

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("59398");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mTabs = new QTabWidget(this);
    mTabs->setDocumentMode(true);
    mTabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(mTabs);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mUpdate.setInterval(CommandUpdateMs);
    connect(&mUpdate, &QTimer::timeout, this, &RibbonBar::Update);
}

RibbonBar::~RibbonBar() = default;

RibbonCategory* RibbonBar::AddCategory(const QString& name)
{
    auto* category = new RibbonCategory(name);
    mCategories.append(category);
    mTabs->addTab(category, name);
    connect(category, &RibbonCategory::NameChanged, this, [this, category](const QString& text) {
        mTabs->setTabText(mTabs->indexOf(category), text);
    });
    return category;
}

int RibbonBar::ActiveCategoryIndex() const
{
    return mTabs->currentIndex();
}

void RibbonBar::SetActiveCategory(int index)
{
    if (index >= 0 && index < CategoryCount())
        mTabs->setCurrentIndex(index);
}

RibbonElement* RibbonBar::FindByID(unsigned id, bool shownOnly) const
{
    for (RibbonCategory* category : mCategories)
        if (RibbonElement* found = category->FindByID(id, shownOnly))
            return found;
    return nullptr;
}

void RibbonBar::SetCommandTarget(CommandTarget* target)
{
    mTarget = target;
    Update();
}

void RibbonBar::RunCommand(unsigned id)
{
    emit Command(id);
    if (mTarget) {
        mTarget->OnCommand(id);
        Update();
    }
}

void RibbonBar::Update()
{
    if (!mTarget)
        return;
    for (RibbonCategory* category : mCategories)
        for (int p = 0; p < category->PanelCount(); ++p) {
            RibbonPanel* panel = category->Panel(p);
            for (int e = 0; e < panel->Count(); ++e)
                UpdateElement(*mTarget, *panel->Element(e));
        }
}

void RibbonBar::_SliderWheel(RibbonSlider* slider, int delta)
{
    // A slider at 100 in a range of 0 to 100 and a delta of 120 give 101, clamped back to 100; the
    // command is still queued.
    int step = delta < 1 ? -1 : 1;
    int position = std::clamp(slider->GetPos() + step, slider->GetRangeMin(), slider->GetRangeMax());
    slider->SetPos(position, true);
    QPointer<RibbonBar> self(this);
    // The id is copied so that the queued call does not touch the slider, which may be gone by
    // then.
    unsigned id = slider->Id();
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (self)
                self->RunCommand(id);
        },
        Qt::QueuedConnection);
}

void RibbonBar::wheelEvent(QWheelEvent* event)
{
    int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0 || CategoryCount() == 0) {
        event->ignore();
        return;
    }
    // Turning away from the user goes to the previous tab, and the ends do not wrap: on the last
    // of 3, index 2 + 1 is clamped to 2.
    SetActiveCategory(std::clamp(ActiveCategoryIndex() + (delta > 0 ? -1 : 1), 0, CategoryCount() - 1));
    event->accept();
}

void RibbonBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer first fires after a full interval, so the state is fetched now.
    Update();
    mUpdate.start();
}

void RibbonBar::hideEvent(QHideEvent* event)
{
    mUpdate.stop();
    QWidget::hideEvent(event);
}

}  // namespace zel::control::custom
