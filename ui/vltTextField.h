#pragma once

#include "kit/interface/TextField.h"

#include <memory>

/// The text field of editable rows and forms: white text over a dark box with a faint rule.
class vltTextField : public kit::TextField {
public:
    /// A new field of 200 x 30 points.
    static std::shared_ptr<vltTextField> textField();
    /// Makes every text field give up the keyboard.
    static void resignFirstResponder() { kit::TextField::resignAll(); }

    explicit vltTextField(const kit::Rect& frame);

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;
    /// The text sits on the rule, inset from the left edge.
    kit::Rect textRect() const override;
};
