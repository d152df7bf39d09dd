#pragma once

#include "kit/compositing/Layer.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Button.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/Touch.h"
#include "kit/interface/Window.h"
#include "ui/vlNavigation.h"
#include "ui/vlSplitViewController.h"
#include "ui/vlTransitionView.h"
#include "ui/vlViewController.h"

#include "RunLoopSteps.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui_testing {

/// Life-cycle messages as "name message animated|still", in the order they came.
using Journal = std::vector<std::string>;

/// A screen that notes its life-cycle messages in a journal. Its view is width points wide, filled
/// with colour.
template <typename Base> class Recording : public Base {
public:
    Recording(std::string name, Journal& journal, double width, kit::Color colour = {0.5, 0.5, 0.5, 1})
        : m_name(std::move(name)), m_journal(journal), m_width(width), m_colour(colour) {
        this->setTitle(m_name);
    }

    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }

protected:
    void loadView() override {
        auto view = std::make_shared<kit::View>(kit::Rect(0, 0, m_width, 320));
        view->setBackgroundColor(m_colour);
        this->setView(view);
    }

private:
    void note(const char* message, bool animated) {
        m_journal.push_back(m_name + " " + message + (animated ? " animated" : " still"));
    }

    std::string m_name;
    Journal& m_journal;
    double m_width;
    kit::Color m_colour;
};

using Screen = Recording<vlViewController>;
using SplitScreen = Recording<vlSplitViewController>;

/// The application's navigation installed in a headless window, on a virtual clock.
class NavigationTest : public testing::Test {
protected:
    void SetUp() override {
        kit::setClock(clock);
        runDueWork();
        navigation = vlNavigation::create();
        navigation->installInWindow(*window);
    }
    void TearDown() override {
        runDueWork();
        navigation.reset();
        kit::setClock(nullptr);
    }

    std::shared_ptr<Screen> screen(const std::string& name, kit::Color colour = {0.5, 0.5, 0.5, 1}) {
        return std::make_shared<Screen>(name, journal, 480, colour);
    }
    std::shared_ptr<SplitScreen> splitScreen(const std::string& name) {
        return std::make_shared<SplitScreen>(name, journal, 240);
    }

    static void advance(double seconds) { ui_testing::advance(seconds); }
    static void runDueWork() { ui_testing::runDueWork(); }
    double now() const { return clock->now(); }

    /// Where a view's layer shows its centre at time.
    static kit::Point positionAt(const kit::View& view, double time) {
        return std::get<kit::Point>(*view.layer()->presentationValue("position", time));
    }

    /// Taps the bar button with the title, as a finger would; false when the bar shows none.
    bool tapBarButton(const std::string& title) {
        window->layoutIfNeeded();
        for (const auto& view : navigation->navigationBar()->subviews()) {
            auto button = std::dynamic_pointer_cast<kit::Button>(view);
            if (!button || button->isHidden() || button->currentTitle() != title)
                continue;
            kit::Point centre = button->convertPoint(
                kit::Point{button->bounds().midX(), button->bounds().midY()}, window->landscapeView().get());
            window->handleFinger(kit::Touch::Phase::began, 0, centre);
            window->handleFinger(kit::Touch::Phase::ended, 0, centre);
            return true;
        }
        return false;
    }

    std::vector<std::string> stackTitles() const {
        std::vector<std::string> titles;
        for (const auto& controller : navigation->viewControllers())
            titles.push_back(controller->title());
        return titles;
    }
    std::vector<std::string> barTitles() {
        std::vector<std::string> titles;
        for (const auto& item : navigation->navigationBar()->items())
            titles.push_back(item->title());
        return titles;
    }

    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(100);
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<vlNavigation> navigation;
    Journal journal;
};

} // namespace ui_testing
