#pragma once

// What the docking windows with report lists share about column widths: the widths kept in
// local.xml as "w0,w1,...," (a width of 0 or a token that is no number reads as 100), and the
// end of a user's column resize (HDN_ENDTRACK): the button's release after a drag on a header
// that changed a section's size. GUI thread only.

#include <functional>
#include <vector>

#include <QObject>

class QHeaderView;

namespace zel::application::window {

// More tokens than this are not column widths of ours.
constexpr int kMostColumns = 32;

// The widths stored under key; empty without an environment.
std::vector<int> LoadColumnWidths(const wchar_t* key);
// Writes the widths under key, each followed by ",".
void SaveColumnWidths(const wchar_t* key, const std::vector<int>& widths);

// Watches headers and calls ended when the user let go of a section he resized.
class HeaderTrack : public QObject {
public:
    HeaderTrack(std::function<void()> ended, QObject* parent);
    void Watch(QHeaderView* header);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> mEnded;
    bool mDragging = false;  // a button is down on a header
    bool mResized = false;   // and a section changed size meanwhile
};

}  // namespace zel::application::window
