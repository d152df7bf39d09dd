#pragma once

#include "kit/compositing/Layer.h"
#include "kit/display/Frame.h"
#include "kit/interface/ActionSheet.h"
#include "kit/interface/Button.h"
#include "kit/interface/Touch.h"
#include "kit/interface/Window.h"
#include "tests/sharing/SharingSupport.h"
#include "tests/ui/RecordedSendScreens.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlAuthorizeController.h"
#include "ui/vlNavigation.h"
#include "ui/vltTumblerSigninController.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace signin_testing {

/// The real application in a headless window on the real clock, whose web services are fakes on
/// 127.0.0.1, with the sign-in screens answering the send targets.
class SignInScreensTest : public testing_support::SharingTest {
protected:
    void SetUp() override {
        SharingTest::SetUp();
        screens = underTest;
        vltSendTarget::setDelegate(underTest);
        application.applicationDidFinishLaunching();
        ASSERT_TRUE(settle());
    }

    std::shared_ptr<vlNavigation> navigation() const { return application.navigationController(); }

    /// Runs the loop until the navigation is idle, the window has stopped sliding and nothing is left
    /// to run.
    bool settle() {
        bool idle = testing_support::runUntil(
            [&] { return navigation()->canDoSomething() && window.layer()->animationKeys().empty(); });
        while (kit::RunLoop::main().runOnce(0)) {
        }
        return idle;
    }

    /// A finger down and up on the view's centre, as the screen shows it now.
    void tap(const kit::View& view) {
        kit::Point centre{view.bounds().midX(), view.bounds().midY()};
        const kit::View* screen = window.orientation() == kit::Window::Orientation::portrait
                                      ? static_cast<const kit::View*>(&window)
                                      : window.landscapeView().get();
        kit::Point point = view.convertPoint(centre, screen);
        window.handleFinger(kit::Touch::Phase::began, 0, point);
        window.handleFinger(kit::Touch::Phase::ended, 0, point);
    }

    /// The button titled title among the bar's, or none.
    static std::shared_ptr<kit::Button> barButton(kit::NavigationBar& bar, const std::string& title) {
        bar.layoutIfNeeded();
        for (const auto& view : bar.subviews())
            if (auto button = std::dynamic_pointer_cast<kit::Button>(view);
                button && button->currentTitle() == title)
                return button;
        return nullptr;
    }

    /// The action sheet shown anywhere in the window, or none.
    std::shared_ptr<kit::ActionSheet> shownSheet() const { return findActionSheet(window); }

    /// The screen as the desktop shows it, at two pixels per point; written to $VELARIN_TEST_SHOTS/name.png
    /// when that folder is set, for a person to look at.
    kit::Frame shot(const std::string& name) {
        window.layoutIfNeeded();
        kit::Size size = window.screenSize();
        kit::Frame frame = kit::Frame::create(int(size.width * 2), int(size.height * 2)).value();
        cairo_t* cairo = cairo_create(frame.surface());
        window.composite(cairo, 2);
        cairo_destroy(cairo);
        if (const char* folder = std::getenv("VELARIN_TEST_SHOTS")) {
            EXPECT_TRUE(frame.writePng(std::string(folder) + "/" + name + ".png"));
        }
        return frame;
    }

    kit::Window window;
    VelarinRozovAppDelegate application{window};
    std::shared_ptr<RecordedSendScreens> underTest = std::make_shared<RecordedSendScreens>();
};

} // namespace signin_testing
