#pragma once

#include "EditScreenTestSupport.h"

#include "net/vlDownloadManager.h"
#include "net/vlUploadManager.h"
#include "tests/ui/RecordedSendScreens.h"

#include <cstdlib>

namespace send_testing {

/// The application on the edit screen's first photo, with a pictures folder of its own (where the
/// saved photos go) and the send targets answered by the screens, recorded. Each test ends with the
/// queues drained.
class SendingEditScreenTest : public edit_testing::EditScreenTest {
protected:
    void SetUp() override {
        EditScreenTest::SetUp();
        ::setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
        vltSendTarget::setDelegate(screens);
    }
    void TearDown() override {
        EXPECT_TRUE(testing_support::runUntil([] {
            return vlDownloadManager::manager().transfers().empty() &&
                   vlUploadManager::manager().transfers().empty();
        })) << "the queues never drained";
        ::unsetenv("XDG_PICTURES_DIR");
        EditScreenTest::TearDown();
    }

    testing_support::TemporaryFolder pictures;
    std::shared_ptr<RecordedSendScreens> screens = std::make_shared<RecordedSendScreens>();
};

} // namespace send_testing
