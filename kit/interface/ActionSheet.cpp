#include "kit/interface/ActionSheet.h"

#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Log.h"
#include "kit/graphics/RoundedRect.h"
#include "kit/interface/Button.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>
#include <set>

namespace kit {

namespace {

constexpr double sideMargin = 20;
constexpr double buttonGap = 8;
/// The cancel button stands a little apart from the choices.
constexpr double cancelGap = 16;
constexpr double topPadding = 16;
constexpr double bottomPadding = 16;
constexpr double titleGap = 12;
constexpr double cornerRadius = 8;
/// Often enough that a sheet left behind by its screen goes soon, rarely enough to cost nothing.
constexpr double watchInterval = 0.25;

const Font& titleFont() {
    static const Font font = Font::system(13);
    return font;
}

TextStyle titleStyle() {
    TextStyle style;
    style.font = titleFont();
    style.alignment = TextAlignment::center;
    style.lineBreakMode = LineBreakMode::wordWrap;
    return style;
}

/// Sheets on screen, kept alive until they have gone.
std::set<std::shared_ptr<ActionSheet>>& shownSheets() {
    // Never destroyed: a sheet still up at exit must not be torn down after the run loop it uses.
    static auto* sheets = new std::set<std::shared_ptr<ActionSheet>>;
    return *sheets;
}

void addStop(cairo_pattern_t* pattern, double offset, const Color& color) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.red, color.green, color.blue, color.alpha);
}

/// A sheet button: a rounded gradient of its kind's colours behind a centred title.
class SheetButton : public Button {
public:
    enum class Kind { plain, destructive, cancel };

    SheetButton(const std::string& title, Kind kind) : m_kind(kind) {
        setTitle(title, ControlState::normal);
        setFont(Font::boldSystem(19));
        setTitleColor(kind == Kind::plain ? Color{0.1, 0.1, 0.1, 1} : Color{1, 1, 1, 1},
                      ControlState::normal);
        setTitleColor(Color{1, 1, 1, 1}, ControlState::highlighted);
        if (kind != Kind::plain)
            setTitleShadowColor(Color{0, 0, 0, 0.5}, ControlState::normal);
        setContentEdgeInsets(EdgeInsets{0, 8, 0, 8});
        setNeedsDisplay();
    }

protected:
    void draw(cairo_t* cairo, const Rect& rect) override {
        Rect box = bounds();
        Rect inner(box.minX() + 0.5, box.minY() + 0.5, box.size.width - 1, box.size.height - 1);
        auto [top, bottom] = colours();
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, inner.minY(), 0, inner.maxY());
        addStop(gradient, 0, top);
        addStop(gradient, 1, bottom);
        addRoundedRect(cairo, inner, cornerRadius);
        cairo_set_source(cairo, gradient);
        cairo_fill_preserve(cairo);
        cairo_pattern_destroy(gradient);
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.6);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
        Button::draw(cairo, rect);
    }

private:
    std::pair<Color, Color> colours() const {
        if (isHighlighted())
            return {Color{0.35, 0.55, 0.95, 1}, Color{0.1, 0.3, 0.8, 1}};
        switch (m_kind) {
        case Kind::destructive:
            return {Color{0.95, 0.4, 0.4, 1}, Color{0.75, 0.08, 0.08, 1}};
        case Kind::cancel:
            return {Color{0.4, 0.42, 0.46, 1}, Color{0.16, 0.17, 0.2, 1}};
        case Kind::plain:
            break;
        }
        return {Color{1, 1, 1, 1}, Color{0.82, 0.83, 0.85, 1}};
    }

    Kind m_kind;
};

/// The dimmed cover under a sheet: it swallows the touches that miss the sheet and takes the keys,
/// so Escape can cancel.
class Overlay : public View {
public:
    Overlay(const Rect& frame, std::function<void()> escape) : View(frame), m_escape(std::move(escape)) {
        setBackgroundColor(Color{0, 0, 0, 0.4});
    }

    bool canBecomeFirstResponder() const override { return true; }
    void keyDown(const std::string& name) override {
        if (name == "escape")
            m_escape();
    }
    void touchesBegan(const TouchSet&, const TouchEvent&) override {}
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {}

private:
    std::function<void()> m_escape;
};

/// Where a sheet resting at shown hides: just below it, past the bottom of the view it was shown in.
Rect hiddenFrame(const Rect& shown) {
    return Rect(shown.minX(), shown.maxY(), shown.size.width, shown.size.height);
}

void tellCancelled(ActionSheet& sheet) {
    if (sheet.delegate())
        sheet.delegate()->actionSheetCancel(sheet);
}

/// The view that stands for the whole screen view is on: the topmost one below the window (the
/// landscape view, or a portrait screen added to the window directly), or the root itself.
View& screenOf(View& view) {
    View* screen = &view;
    while (screen->superview() && screen->superview()->superview())
        screen = screen->superview();
    return *screen;
}

} // namespace

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_delegate(delegate) {
    std::vector<SheetButton::Kind> kinds;
    if (!destructiveButtonTitle.empty()) {
        m_destructiveButtonIndex = int(m_buttonTitles.size());
        m_buttonTitles.push_back(std::move(destructiveButtonTitle));
        kinds.push_back(SheetButton::Kind::destructive);
    }
    for (std::string& other : otherButtonTitles) {
        m_buttonTitles.push_back(std::move(other));
        kinds.push_back(SheetButton::Kind::plain);
    }
    if (!cancelButtonTitle.empty()) {
        m_cancelButtonIndex = int(m_buttonTitles.size());
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
        kinds.push_back(SheetButton::Kind::cancel);
    }

    m_titleLabel->setText(m_title);
    m_titleLabel->setFont(titleFont());
    m_titleLabel->setTextColor(Color{1, 1, 1, 0.85});
    m_titleLabel->setTextAlignment(TextAlignment::center);
    m_titleLabel->setLineBreakMode(LineBreakMode::wordWrap);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setHidden(m_title.empty());
    addSubview(m_titleLabel);

    for (std::size_t index = 0; index < m_buttonTitles.size(); ++index) {
        auto button = std::make_shared<SheetButton>(m_buttonTitles[index], kinds[index]);
        // Buttons hold their targets weakly, so the sheet keeps the actions that call back into it.
        auto action = ClosureTarget::make("tapped", [this, index] { buttonTapped(int(index)); });
        button->addTarget(action, "tapped", ControlEvent::touchUpInside);
        addSubview(button);
        m_buttons.push_back(std::move(button));
        m_buttonActions.push_back(std::move(action));
    }
    setNeedsDisplay();
}

ActionSheet::~ActionSheet() = default;

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[std::size_t(index)];
}

void ActionSheet::showInView(View& view) {
    if (isVisible())
        return;
    View& screen = screenOf(view);
    Rect area = view.convertRect(view.bounds(), &screen);
    double height = placement(area.size.width).height;
    Rect shown(area.minX(), area.maxY() - height, area.size.width, height);

    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    std::weak_ptr<ActionSheet> weakSelf = self;
    m_overlay = std::make_shared<Overlay>(screen.bounds(), [weakSelf] {
        if (auto sheet = weakSelf.lock())
            sheet->cancel();
    });
    m_shownIn = view.weak_from_this();
    setFrame(hiddenFrame(shown));
    layoutIfNeeded();
    m_overlay->setAlpha(0);
    m_overlay->addSubview(self);
    screen.addSubview(m_overlay);
    m_overlay->becomeFirstResponder();
    shownSheets().insert(self);
    m_watch = RunLoop::main().scheduleTimer(watchInterval, true, [weakSelf] {
        if (auto sheet = weakSelf.lock())
            sheet->checkStillShown();
    });
    View::animate(slideDuration, [&] {
        setFrame(shown);
        m_overlay->setAlpha(1);
    });
}

void ActionSheet::dismissWithClickedButtonIndex(int, bool animated) {
    dismiss(animated, nullptr);
}

Size ActionSheet::sizeThatFits(Size size) const {
    return Size{size.width, placement(size.width).height};
}

void ActionSheet::draw(cairo_t* cairo, const Rect&) {
    Rect box = bounds();
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, box.minY(), 0, box.maxY());
    addStop(gradient, 0, Color{0.36, 0.4, 0.47, 0.95});
    addStop(gradient, 1, Color{0.16, 0.19, 0.25, 0.95});
    cairo_set_source(cairo, gradient);
    cairo_rectangle(cairo, box.minX(), box.minY(), box.size.width, box.size.height);
    cairo_fill(cairo);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.35);
    cairo_rectangle(cairo, box.minX(), box.minY(), box.size.width, 1);
    cairo_fill(cairo);
}

void ActionSheet::layoutSubviews() {
    Rect box = bounds();
    Placement placed = placement(box.size.width);
    m_titleLabel->setFrame(placed.title);
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        m_buttons[index]->setFrame(placed.buttons[index]);
}

ActionSheet::Placement ActionSheet::placement(double width) const {
    Placement placed;
    double inner = std::max(0.0, width - 2 * sideMargin);
    double y = topPadding;
    if (!m_title.empty()) {
        Size titleSize =
            textSize(m_title, Size{inner, std::numeric_limits<double>::infinity()}, titleStyle());
        placed.title = Rect(sideMargin, y, inner, std::ceil(titleSize.height));
        y = placed.title.maxY() + titleGap;
    }
    for (int index = 0; index < numberOfButtons(); ++index) {
        if (index > 0)
            y += index == m_cancelButtonIndex ? cancelGap : buttonGap;
        placed.buttons.emplace_back(sideMargin, y, inner, buttonHeight);
        y += buttonHeight;
    }
    placed.height = y + bottomPadding;
    return placed;
}

void ActionSheet::buttonTapped(int index) {
    dismiss(true, [index](ActionSheet& sheet) {
        if (sheet.m_delegate)
            sheet.m_delegate->clickedButtonAtIndex(sheet, index);
    });
}

void ActionSheet::cancel() {
    dismiss(true, tellCancelled);
}

void ActionSheet::dismiss(bool animated, std::function<void(ActionSheet&)> then) {
    if (!isVisible() || m_dismissing)
        return;
    m_dismissing = true;
    m_watch.invalidate();
    // Held until the delegate has been told, whoever else lets go of the sheet meanwhile.
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto finish = [self, then = std::move(then)] {
        self->remove();
        if (then)
            then(*self);
    };
    if (!animated) {
        finish();
        return;
    }
    View::animate(
        slideDuration,
        [&] {
            setFrame(hiddenFrame(frame()));
            m_overlay->setAlpha(0);
        },
        [finish](bool) { finish(); });
}

void ActionSheet::remove() {
    if (!m_overlay)
        return;
    m_watch.invalidate();
    removeFromSuperview();
    m_overlay->removeFromSuperview();
    m_overlay.reset();
    m_shownIn.reset();
    m_dismissing = false;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    shownSheets().erase(self);
}

void ActionSheet::checkStillShown() {
    auto shownIn = m_shownIn.lock();
    Window* window = m_overlay ? m_overlay->window() : nullptr;
    if (window && shownIn && shownIn->window() == window)
        return;
    log("ActionSheet: the view it was shown in left the window; cancelled \"" + m_title + "\"");
    dismiss(false, tellCancelled);
}

} // namespace kit
