/*
 * Draws and edits one line of UTF-8 text, with an optional rounded border, a placeholder, bullet
 * masking and a caret layer. Each edit goes through replace, which lets the delegate veto it;
 * textChanged then redraws and moves the caret to the end of the shown text. Taking the keyboard
 * starts a repeating timer that toggles the caret, and giving it up stops the timer and hides the
 * caret. Drawing and caret placement both work inside textRect.
 */
#include "kit/interface/TextField.h"

#include "kit/graphics/RoundedRect.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"
#include "kit/interface/Touch.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace kit {

namespace {

const Color placeholderColor{0.7, 0.7, 0.7, 1};
const Color caretColor{0.26, 0.42, 0.95, 1};
const Color borderFillColor{1, 1, 1, 1};
const Color borderLineColor{0.6, 0.6, 0.6, 1};
constexpr double borderMargin = 8;
constexpr double borderRadius = 6;
constexpr double caretWidth = 2;

// UTF-8 continuation bytes have the form 10xxxxxx: for "é" (C3 A9), A9 & C0 gives 80, so A9 is one
// and C3 is not.
bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

void setColor(cairo_t* cairo, const Color& color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

} // namespace

void TextField::resignAll() {
    NotificationCenter::defaultCenter().post(resignAllNotification);
}

TextField::TextField() : TextField(Rect(0, 0, 200, 30)) {}

// The observer calls resignFirstResponder on this field whenever resignAllNotification is posted,
// which is how resignAll reaches every field.
TextField::TextField(const Rect& frame)
    : View(frame), m_caret(std::make_shared<Layer>()),
      m_resignObserver(resignAllNotification, [this](const Notification&) { resignFirstResponder(); }) {
    m_caret->setBackgroundColor(caretColor);
    m_caret->setHidden(true);
    layer()->addSublayer(m_caret);
    setNeedsDisplay();
}

// The blink timer's callback captures this, so the timer is stopped before the field goes.
TextField::~TextField() {
    m_blinkTimer.invalidate();
}

void TextField::setText(const std::string& text) {
    m_text = text;
    textChanged();
}

void TextField::setSecureTextEntry(bool secure) {
    if (secure == m_secureTextEntry)
        return;
    m_secureTextEntry = secure;
    textChanged();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    m_font = font;
    textChanged();
}

void TextField::setTextColor(const Color& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    textChanged();
}

void TextField::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    textChanged();
}

// Editing

bool TextField::canBecomeFirstResponder() const {
    return !m_delegate || m_delegate->textFieldShouldBeginEditing(*this);
}

void TextField::didBecomeFirstResponder() {
    // Clearing before textChanged puts the caret at the start of the now empty text.
    if (m_clearsOnBeginEditing)
        m_text.clear();
    textChanged();
    m_caret->setHidden(false);
    m_blinkTimer = RunLoop::main().scheduleTimer(caretBlinkInterval, true, [this] { blink(); });
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    m_blinkTimer.invalidate();
    m_caret->setHidden(true);
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
}

// A zero-length range at the end appends: for "ab", the range is {2, 0}.
void TextField::insertText(const std::string& text) {
    replace(TextRange{m_text.size(), 0}, text);
}

void TextField::deleteBackward() {
    if (m_text.empty())
        return;
    // Steps back from the last byte to its lead byte; for "aé" (61 C3 A9), start goes from 2 to 1,
    // and {1, 2} removes both bytes of "é".
    std::size_t start = m_text.size() - 1;
    while (start > 0 && isContinuationByte(m_text[start]))
        --start;
    replace(TextRange{start, m_text.size() - start}, "");
}

void TextField::keyDown(const std::string& name) {
    if (name == "return") {
        if (!m_delegate || m_delegate->textFieldShouldReturn(*this))
            resignFirstResponder();
    } else if (name == "escape") {
        resignFirstResponder();
    }
}

// The delegate is asked before the text changes and told only after it changed; a refusal leaves
// the text, drawing and caret as they were.
void TextField::replace(TextRange range, const std::string& replacement) {
    if (m_delegate && !m_delegate->textFieldShouldChangeCharacters(*this, range, replacement))
        return;
    m_text.replace(range.location, range.length, replacement);
    textChanged();
    if (m_delegate)
        m_delegate->textFieldDidChange(*this);
}

void TextField::textChanged() {
    setNeedsDisplay();
    placeCaret();
}

void TextField::blink() {
    m_caret->setHidden(!m_caret->isHidden());
}

// Touches: a tap gives the field the keyboard; nothing goes on to the views beneath.

void TextField::touchesBegan(const TouchSet&, const TouchEvent&) {}

void TextField::touchesMoved(const TouchSet&, const TouchEvent&) {}

void TextField::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    // Only the first touch counts, and only when it is lifted inside the bounds.
    if (pointInside(touches.front()->locationInView(this)))
        becomeFirstResponder();
}

void TextField::touchesCancelled(const TouchSet&, const TouchEvent&) {}

// Drawing

Rect TextField::textRect() const {
    Rect rect = bounds();
    // With the rounded border and a 200-wide field, the text rect starts at 8 and is 200 - 16 - 2
    // = 182 wide; narrow fields clamp the width to 0.
    double margin = m_borderStyle == BorderStyle::roundedRect ? borderMargin : 0;
    // Room for the caret after text that fills the field.
    return Rect(rect.minX() + margin, rect.minY(), std::max(0.0, rect.size.width - 2 * margin - caretWidth),
                rect.size.height);
}

bool TextField::showsTextEnd() const {
    return isEditing() && textSize(displayedText(), m_font).width > textRect().size.width;
}

std::string TextField::displayedText() const {
    if (!m_secureTextEntry)
        return m_text;
    std::string bullets;
    // Skipping continuation bytes gives one bullet per code point, so "aé" shows two bullets
    // though it is three bytes.
    for (char byte : m_text)
        if (!isContinuationByte(byte))
            bullets += "\u2022";
    return bullets;
}

TextStyle TextField::textStyle(const Color& color) const {
    TextStyle style;
    style.font = m_font;
    style.color = color;
    style.alignment = m_alignment;
    style.verticalAlignment = VerticalAlignment::center;
    style.lineBreakMode = LineBreakMode::truncateTail;
    style.maximumLines = 1;
    return style;
}

void TextField::draw(cairo_t* cairo, const Rect&) {
    if (m_borderStyle == BorderStyle::roundedRect) {
        Rect rect = bounds();
        addRoundedRect(cairo,
                       Rect(rect.minX() + 0.5, rect.minY() + 0.5, rect.size.width - 1, rect.size.height - 1),
                       borderRadius);
        setColor(cairo, borderFillColor);
        cairo_fill_preserve(cairo);
        setColor(cairo, borderLineColor);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
    }
    Rect rect = textRect();
    std::string text = displayedText();
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_clip(cairo);
    if (m_text.empty()) {
        drawText(cairo, m_placeholder, rect, textStyle(placeholderColor));
    } else if (showsTextEnd()) {
        // Set whole in a box as wide as the text that ends where the field's does; the clip cuts its head.
        TextStyle style = textStyle(m_textColor);
        style.lineBreakMode = LineBreakMode::clip;
        // With a text rect from 8 to 190 and text 250 wide, the box runs from -60 to 190, and the
        // clip keeps the last 182 points.
        double width = textSize(text, m_font).width;
        drawText(cairo, text, Rect(rect.maxX() - width, rect.minY(), width, rect.size.height), style);
    } else {
        drawText(cairo, text, rect, textStyle(m_textColor));
    }
    cairo_restore(cairo);
}

void TextField::layoutSubviews() {
    placeCaret();
}

void TextField::placeCaret() {
    Rect rect = textRect();
    // Capping at the rect's width keeps the caret inside the field for long text; with the rect at
    // 8, 182 wide, and text 50 wide, x is 58 left-aligned, 99 + 25 = 124 centred and 190
    // right-aligned.
    double width = std::min(textSize(displayedText(), m_font).width, rect.size.width);
    double x = rect.minX() + width;
    if (m_alignment == TextAlignment::center)
        x = rect.midX() + width / 2;
    else if (m_alignment == TextAlignment::right)
        x = rect.maxX();
    double height = m_font.lineHeight();
    // The frame change runs in its own transaction with actions disabled, so the caret moves with
    // no layer action.
    Transaction::begin();
    Transaction::setDisableActions(true);
    m_caret->setFrame(Rect(std::round(x), rect.midY() - height / 2, caretWidth, height));
    Transaction::commit();
}

} // namespace kit
