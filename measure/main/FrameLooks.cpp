/*
 * Turns a look's command id into a Qt style and a palette and installs both on the whole
 * application. Apply first filters the id through IsLook, then picks a style name and colours in
 * one switch, mostly with Tinted, which builds a full palette from three colours. DesktopStyle
 * holds the one piece of state, the name of the style found on its first call, so it has to be
 * called before any style is replaced.
 */
#include "measure/main/FrameLooks.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "control/custom/CommandIds.h"

namespace zel::measure::main {

using namespace control::command;

namespace {

// A palette from a window colour, its text colour and the selection colour; content areas
// (lists, edits) stay light so that pictures and numbers read as on paper.
QPalette Tinted(const QColor& window, const QColor& text, const QColor& highlight)
{
    // The one-colour constructor derives the roles that are not set below, such as the bevel
    // shades, from the window colour.
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Button, window.lighter(108));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::AlternateBase, QColor(244, 246, 248));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    // setColor without a group writes all groups, so the disabled colours have to come after the
    // general ones or they would be overwritten. White text has lightness 255 and takes the 150
    // grey, black text has 0 and takes 140.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, text.lightness() > 128 ? QColor(150, 150, 150) : QColor(140, 140, 140));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text.lightness() > 128 ? QColor(150, 150, 150) : QColor(140, 140, 140));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 140));
    return palette;
}

QString DesktopStyle()
{
    // The style the application started with, before any look replaced it.
    static const QString name = QApplication::style() ? QApplication::style()->name() : QStringLiteral("fusion");
    return name;
}

}  // namespace

bool FrameLooks::IsLook(unsigned id)
{
    // Both ranges include their ends. A new id inside them also needs a case in Apply, or it gets
    // Fusion with a default palette.
    return (id >= kCmdLookStandard && id <= kCmdLookSteel) || (id >= kCmdLookBlue && id <= kCmdLookModern);
}

void FrameLooks::Apply(unsigned id)
{
    // Styles and palettes belong to QApplication; with no application object, or one without
    // widgets, there is nothing to set.
    if (!IsLook(id) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Called for every look, not just the desktop one, so that the name is stored before the first
    // setStyle below.
    const QString desktop = DesktopStyle();
    QString style = QStringLiteral("Fusion");
    QPalette palette;
    switch (id) {
    case kCmdLookStandard: palette = QPalette(QColor(239, 239, 239)); break;
    case kCmdLookClassic: style = QStringLiteral("Windows"); palette = QPalette(QColor(212, 208, 200)); break;
    case kCmdLookDesktop: style = desktop; palette = QApplication::style()->standardPalette(); break;
    case kCmdLookLight: palette = Tinted(QColor(246, 246, 246), QColor(0, 0, 0), QColor(48, 140, 198)); break;
    case kCmdLookGrey: palette = Tinted(QColor(212, 212, 212), QColor(0, 0, 0), QColor(80, 110, 150)); break;
    case kCmdLookSteel: palette = Tinted(QColor(200, 210, 222), QColor(0, 0, 0), QColor(51, 102, 153)); break;
    case kCmdLookBlue: palette = Tinted(QColor(219, 230, 244), QColor(21, 66, 139), QColor(58, 110, 165)); break;
    case kCmdLookDark: palette = Tinted(QColor(83, 83, 83), QColor(255, 255, 255), QColor(61, 122, 184)); break;
    case kCmdLookSilver: palette = Tinted(QColor(232, 233, 237), QColor(0, 0, 0), QColor(100, 110, 130)); break;
    case kCmdLookAqua: palette = Tinted(QColor(214, 240, 240), QColor(0, 50, 60), QColor(0, 128, 140)); break;
    case kCmdLookModern: palette = Tinted(QColor(240, 244, 249), QColor(30, 57, 91), QColor(51, 153, 255)); break;
    default: break;
    }
    // The factory returns null for a style this Qt build does not have; the current style then
    // stays and just the palette changes. QApplication takes ownership of the new style.
    if (QStyle* made = QStyleFactory::create(style))
        QApplication::setStyle(made);
    QApplication::setPalette(palette);
}

}  // namespace zel::measure::main
