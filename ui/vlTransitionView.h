#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/interface/View.h"

#include <memory>
#include <optional>
#include <string>

/// A screen-sized area that shows one view at a time and changes it with a sideways slide. Views it
/// showed before stay in it, hidden, and come back by being shown again. Every change ends by telling
/// the shared navigation: at once without a slide, 0.33 s after a slide starts otherwise.
class vlTransitionView : public kit::View {
public:
    /// Place codes of the slide, in the 480-wide landscape space: one width off to the left, centred,
    /// one width off to the right.
    static constexpr int leftPlace = -240;
    static constexpr int centrePlace = 240;
    static constexpr int rightPlace = 720;

    /// The 480 x 320 landscape area.
    vlTransitionView();
    explicit vlTransitionView(const kit::Rect& frame);

    /// The view shown now; none before the first change.
    std::shared_ptr<kit::View> view() const { return m_view.lock(); }
    /// The view shown before the last change.
    std::shared_ptr<kit::View> oldView() const { return m_oldView.lock(); }
    /// Whether a slide has started and not yet finished.
    bool isSliding() const { return m_finishTimer.isValid(); }

    /// Shows view at the bottom of this area. Without a transition the change is immediate; with one
    /// (its name does not matter) the old view slides out and the new one in, from the left when
    /// fromLeft, else from the right. Showing the view already shown does nothing.
    void setView(const std::shared_ptr<kit::View>& view, const std::optional<std::string>& transition,
                 bool fromLeft);
    void setView(const std::shared_ptr<kit::View>& view) { setView(view, std::nullopt, false); }

    /// The x of view's centre that a place code stands for in area.
    static double replacePlace(int place, const kit::View& view, const kit::View& area);
    /// Slides view's layer from one place code to another along y = 160.
    static void transitionFrom(int from, int to, kit::View& view, const kit::View& area);

protected:
    /// Shows the view last changed to, the old one hidden; called when a slide is over.
    void finishAnimation();
    /// Puts a newly shown view beneath everything else here.
    virtual void insertAtBottom(const std::shared_ptr<kit::View>& view);
    /// Makes view the shown one without inserting it or telling the navigation.
    void adoptView(const std::shared_ptr<kit::View>& view) { m_view = view; }

private:
    std::weak_ptr<kit::View> m_view;
    std::weak_ptr<kit::View> m_oldView;
    kit::TimerHandle m_finishTimer;
};
