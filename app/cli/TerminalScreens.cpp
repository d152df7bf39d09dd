/*
 * TerminalScreens is the send targets' delegate on a terminal, turning their screens into state
 * that the commands poll. It keeps a sign-in page only when a target asks for one, records alerts
 * as it prints them, and counts each photo's outcome and failure. install registers a transfer
 * observer that redraws one progress line with carriage returns. Any other output first calls
 * endProgressLine, so that its text starts on a fresh line. The destructor removes the observers
 * again.
 */
#include "app/cli/TerminalScreens.h"

#include "app/cli/Commands.h"
#include "kit/foundation/RunLoop.h"
#include "net/vlTransferDisplay.h"

#include <cstdio>
#include <limits>
#include <unistd.h>

std::shared_ptr<TerminalScreens> TerminalScreens::install() {
    auto screens = std::make_shared<TerminalScreens>();
    vltSendTarget::setDelegate(screens);
    if (::isatty(STDERR_FILENO)) {
        // A weak pointer keeps the observer from holding the screens alive; once they are gone,
        // lock fails and the observer does nothing.
        std::weak_ptr<TerminalScreens> weak = screens;
        auto showProgress = [weak](const vlTransferDisplay::Status& status) {
            auto shown = weak.lock();
            // Skips statuses with no uploads or no bytes, which also avoids dividing by zero. For
            // example, uploadsCompleted 1, uploadCount 3 and 512 of 2048 bytes print "Sending
            // photo 2 of 3:  25%".
            if (!shown || !status.uploadCount || !status.bytesUploadable)
                return;
            std::fprintf(stderr, "\rSending photo %zu of %zu: %3d%%", status.uploadsCompleted + 1,
                         status.uploadCount, int(100 * status.bytesUploaded / status.bytesUploadable));
            shown->m_progressShown = true;
        };
        // Registered only when stderr is a terminal, so redirected error output gets no
        // carriage-return lines.
        vlTransferDisplay::setObservers({}, showProgress);
    }
    return screens;
}

TerminalScreens::~TerminalScreens() {
    vlTransferDisplay::setObservers({}, {});
    endProgressLine();
}

void TerminalScreens::runUntil(const std::function<bool()>& done) {
    // Every transfer ends by itself: libcurl gives up on a silent server.
    kit::RunLoop::main().runUntil(done, std::numeric_limits<double>::infinity());
}

void TerminalScreens::endProgressLine() {
    // Adds the newline only when a progress line is open, then marks it closed.
    if (m_progressShown)
        std::fputc('\n', stderr);
    m_progressShown = false;
}

void TerminalScreens::showAuthorizationPage(const std::string& URL, vltSendTarget* target) {
    // A page from a target is kept for the sign-in commands; a page without a target is printed
    // for the user to visit.
    if (target) {
        m_signInPage = URL;
        return;
    }
    endProgressLine();
    std::printf("See also: %s\n", URL.c_str());
}

void TerminalScreens::alert(const std::string& message) {
    endProgressLine();
    reportError(message);
    // Recorded as well as printed, so wait conditions see that an alert arrived.
    m_alerts.push_back(message);
}

void TerminalScreens::itemWasSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item) {
    endProgressLine();
    // Counted for runSend's wait, which ends when the outcomes equal the number of items sent.
    ++m_outcomeCount;
    std::printf("Sent %s to %s\n", vltSendTarget::photoName(item).c_str(), target.name().c_str());
}

void TerminalScreens::itemWasNotSent(vltSendTarget& target, const std::shared_ptr<vltEditableItem>& item,
                                     const std::string& reason) {
    endProgressLine();
    ++m_outcomeCount;
    ++m_failureCount;
    reportError(target.notSentMessage(item, reason));
}
