#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Picture.h"
#include "kit/graphics/Text.h"
#include "kit/interface/Control.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/StretchablePicture.h"

#include <map>
#include <optional>
#include <string>

namespace kit {

/// A control that shows a title and an image over a background picture, each set per state. A state
/// with nothing of its own shows what the normal state has. The image sits left of the title; both
/// are centred, as one, in the bounds inset by the content edge insets.
class Button : public Control {
public:
    Button() = default;
    explicit Button(const Rect& frame) : Control(frame) {}

    /// The title for the state, or else the normal state's.
    std::string title(ControlState state) const;
    void setTitle(const std::string& title, ControlState state);
    /// The title shown now.
    std::string currentTitle() const { return title(state()); }
    /// White unless set.
    Color titleColor(ControlState state) const;
    void setTitleColor(const Color& color, ControlState state);
    /// The title has a shadow in states that have a shadow colour (or whose normal state has one).
    std::optional<Color> titleShadowColor(ControlState state) const;
    void setTitleShadowColor(const Color& color, ControlState state);
    Size titleShadowOffset() const { return m_titleShadowOffset; }
    void setTitleShadowOffset(Size offset);

    PicturePtr image(ControlState state) const;
    void setImage(PicturePtr image, ControlState state);
    std::optional<StretchablePicture> backgroundImage(ControlState state) const;
    /// The background, stretched over the bounds keeping its caps.
    void setBackgroundImage(const StretchablePicture& background, ControlState state);

    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const EdgeInsets& contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);

    /// The normal state's title and image side by side with the content edge insets around them, at
    /// least the normal background's size, rounded up to whole points.
    Size sizeThatFits(Size size) const override;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;
    void stateChanged() override { setNeedsDisplay(); }

private:
    /// The value for state, or else the normal state's; none when neither has one.
    template <typename T>
    static std::optional<T> lookUp(const std::map<ControlState, T>& values, ControlState state);
    template <typename T> void change(std::map<ControlState, T>& values, ControlState state, const T& value);
    TextStyle titleStyle(ControlState state) const;

    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color> m_titleColors;
    std::map<ControlState, Color> m_titleShadowColors;
    std::map<ControlState, PicturePtr> m_images;
    std::map<ControlState, StretchablePicture> m_backgroundImages;
    Size m_titleShadowOffset{0, -1};
    Font m_font = Font::boldSystem(15);
    EdgeInsets m_contentEdgeInsets;
};

} // namespace kit
