#pragma once

// A one-pane status bar that shows a message with a system icon on yellow, and tells its
// owner when the user clicks it. GUI thread only.

#include <QStatusBar>

class QLabel;

namespace zel::control::custom {
class Event;
}

namespace zel::control::window {

class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    // The owner is kept by reference, not owned.
    explicit StatusBar(custom::Event& owner, QWidget* parent = nullptr);
    ~StatusBar() override;

    // Puts the bar at the bottom of `parent` (the main window's status bar when it is one).
    void CreateStausBar(QWidget* parent);
    // The icon by name: "IDI_WARNING", "IDI_ERROR", "IDI_INFORMATION", "IDI_QUESTION" (and
    // their older names) or an icon-theme name; an unknown name shows no icon.
    void Message(const wchar_t* iconName, const wchar_t* text);

    QLabel* IconLabel() const { return mIcon; }
    QLabel* TextLabel() const { return mText; }

    static QIcon SystemIcon(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    custom::Event& mOwner;
    QLabel* mIcon;
    QLabel* mText;
};

}  // namespace zel::control::window
