#include "control/window/StatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>

#include "control/custom/Event.h"
#include "control/custom/QtText.h"

namespace zel::control::window {

StatusBar::StatusBar(custom::Event& owner, QWidget* parent) : QStatusBar(parent), mOwner(owner)
{
    setObjectName("59393");
    setSizeGripEnabled(false);
    mIcon = new QLabel(this);
    mIcon->setFixedSize(16, 16);
    mText = new QLabel(this);
    addWidget(mIcon);
    addWidget(mText, 1);
}

StatusBar::~StatusBar() = default;

void StatusBar::CreateStausBar(QWidget* parent)
{
    if (auto* window = qobject_cast<QMainWindow*>(parent)) {
        window->setStatusBar(this);
        return;
    }
    setParent(parent);
    show();
}

QIcon StatusBar::SystemIcon(const QString& name)
{
    struct entry {
        const char* name;
        const char* theme;
        QStyle::StandardPixmap pixmap;
    };
    static const entry Table[] = {
        {"IDI_WARNING", "dialog-warning", QStyle::SP_MessageBoxWarning},
        {"IDI_EXCLAMATION", "dialog-warning", QStyle::SP_MessageBoxWarning},
        {"IDI_ERROR", "dialog-error", QStyle::SP_MessageBoxCritical},
        {"IDI_HAND", "dialog-error", QStyle::SP_MessageBoxCritical},
        {"IDI_INFORMATION", "dialog-information", QStyle::SP_MessageBoxInformation},
        {"IDI_ASTERISK", "dialog-information", QStyle::SP_MessageBoxInformation},
        {"IDI_QUESTION", "dialog-question", QStyle::SP_MessageBoxQuestion},
    };
    for (const entry& e : Table)
        if (name == QLatin1String(e.name))
            return QIcon::fromTheme(QString::fromLatin1(e.theme), QApplication::style()->standardIcon(e.pixmap));
    return QIcon::fromTheme(name);
}

void StatusBar::Message(const wchar_t* iconName, const wchar_t* text)
{
    mText->setText(ToQString(text));
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    yellow.setColor(QPalette::WindowText, Qt::black);
    setPalette(yellow);
    setAutoFillBackground(true);
    QIcon icon = SystemIcon(ToQString(iconName));
    mIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

void StatusBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        mOwner.OnChangeControlValue(this);
        event->accept();
        return;
    }
    QStatusBar::mousePressEvent(event);
}

}  // namespace zel::control::window
