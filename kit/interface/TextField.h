#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Text.h"
#include "kit/interface/TextFieldDelegate.h"
#include "kit/interface/View.h"

#include <memory>
#include <string>

namespace kit {

/// One line of editable text. A tap gives it the keyboard; typing goes in at the end, where a blinking
/// caret stands while it is edited. Text too wide for the field shows its end while it is edited and
/// is cut off with "…" otherwise.
class TextField : public View {
public:
    enum class BorderStyle { none, roundedRect };

    /// Posted to make every text field give up the keyboard.
    static constexpr const char* resignAllNotification = "vlTextFieldResignFirstResponder";
    /// The caret shows and hides this often while the field is edited.
    static constexpr double caretBlinkInterval = 0.5;

    /// Makes whichever text field has the keyboard give it up.
    static void resignAll();

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    const std::string& text() const { return m_text; }
    /// Replaces the text without asking or telling the delegate.
    void setText(const std::string& text);
    /// Shown in grey while the text is empty.
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    /// Whether the text is emptied each time the field takes the keyboard.
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }
    /// The label of the keyboard's return key ("default", "done", "go", ...), for the display to show.
    const std::string& returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(const std::string& type) { m_returnKeyType = type; }
    /// Whether the text is shown as one bullet per character, as a password is.
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool secure);
    /// Not retained; none by default.
    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    /// Whether the field has the keyboard.
    bool isEditing() const { return isFirstResponder(); }
    /// The caret's layer, shown only while editing.
    const std::shared_ptr<Layer>& caretLayer() const { return m_caret; }

    bool canBecomeFirstResponder() const override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    /// Appends typed UTF-8 text, when the delegate allows it.
    void insertText(const std::string& text) override;
    /// Removes the last character (all bytes of it), when the delegate allows it.
    void deleteBackward() override;
    /// "return" asks the delegate whether to give up the keyboard; "escape" gives it up.
    void keyDown(const std::string& name) override;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;
    void layoutSubviews() override;
    /// Where the text goes: the bounds less the border's margin. Subclasses that draw around the text
    /// move it here; the caret follows.
    virtual Rect textRect() const;

private:
    /// Replaces range with replacement if the delegate agrees, and tells it.
    void replace(TextRange range, const std::string& replacement);
    void textChanged();
    bool showsTextEnd() const;
    /// The text as drawn: bullets in its place for secure entry.
    std::string displayedText() const;
    TextStyle textStyle(const Color& color) const;
    void placeCaret();
    void blink();

    std::string m_text;
    std::string m_placeholder;
    Font m_font = Font::system(17);
    Color m_textColor{0, 0, 0, 1};
    TextAlignment m_alignment = TextAlignment::left;
    BorderStyle m_borderStyle = BorderStyle::none;
    bool m_clearsOnBeginEditing = false;
    bool m_secureTextEntry = false;
    std::string m_returnKeyType = "default";
    TextFieldDelegate* m_delegate = nullptr;
    std::shared_ptr<Layer> m_caret;
    TimerHandle m_blinkTimer;
    ScopedObserver m_resignObserver;
};

} // namespace kit
