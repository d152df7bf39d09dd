#pragma once

#include <cstddef>
#include <string>

namespace kit {

class TextField;

/// A stretch of a text field's text, in bytes of its UTF-8.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

/// Hears what a text field's user does, and may refuse some of it. Every answer is yes unless overridden.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    /// Asked before the field takes the keyboard.
    virtual bool textFieldShouldBeginEditing(const TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    /// Asked before typing replaces range of the text with replacement; no stops the change.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string&) { return true; }
    /// Told after every change the user made to the text.
    virtual void textFieldDidChange(TextField&) {}
    /// Asked when the return key is pressed; yes makes the field give up the keyboard.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
};

} // namespace kit
