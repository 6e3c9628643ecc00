#pragma once

#include "shape/comment/Square.h"
#include "tools/string.h"

namespace zel::shape::comment {

// The comment text box: a framed, filled box with the user's text written in it with the
// record's font, clipped to the box. Made like the other boxes but ended without selection
// (the image view then opens the text dialog); fitted to its text when the option asks.
// The option record refers to the text, so the shape cannot be copied. Coordinates: view
// pixels.
class Text : public Square {
public:
    explicit Text(const IPlot::Param& param);
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() override = default;

    // The box ending of the boxes; a box under 5 px either way becomes the default box
    // centred on the first click. Returns null: the new text box is not selected.
    base::Shape* EndCreate() override;
    // As the boxes, but a box that would be under 5 px either way is refused.
    void Transform(const IDrag::Param& param) override;
    void Render(IPainter* painter) override;
    // The line fields, then the text.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    // The box grown by half the line width and 5.
    base::Shape* HitTest(const pointd& p) override;

    // Fits the box to the text in the view (nothing for no text): only grows it when
    // growOnly, else takes the text's extent; never past the view.
    virtual void UpdateSize(bool growOnly);

    tools::string& Content() noexcept { return mText; }
    const tools::direct2d::rectf& TextRect() const noexcept { return mTextRect; }

private:
    void _UpdateTextRect();

    tools::direct2d::rectf mTextRect;
    int mWrapping = 1;  // no wrapping
    tools::string mText;
};

}  // namespace zel::shape::comment
